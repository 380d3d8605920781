#!/usr/bin/env bash
# Instructions of population and of the direct build at their steady state,
# counted by valgrind's callgrind in a fixed environment.
#
# build/bin/kest_instructions makes one callgrind dump per measured call
# (zeroed before the call, dumped after it): first a check that the direct
# build equals the population (MhsInclusion::Equals), then one population
# and one direct build not measured, so that both run on a heap already
# used, then CALLS pairs of them. This script reports the median of the
# populations and the median of the direct builds, their ratio, and for the
# median population where its instructions go: the calls of the library into
# other functions (calls and inclusive instructions, per statement) and the
# instructions spent in each library's own code.
#
# The environment: `env -i` with PATH, HOME and 50 further variables, as a
# CI job has them; the program sets the variable population reads after
# them, so every read scans them all.
#
# Usage: bench/instructions.sh [build/bin/kest_instructions] [output folder] [rows...]
# A row is SIZE:SHAPE, SIZE "small" or megabytes, SHAPE "bench" or "one-sub";
# by default small:bench 1:bench 16:bench 1:one-sub 16:one-sub.
set -euo pipefail
program=${1:-build/bin/kest_instructions}
out=${2:-$(mktemp -d)}
shift $(($# < 2 ? $# : 2))
rows=("$@")
[ ${#rows[@]} -eq 0 ] && rows=(small:bench 1:bench 16:bench 1:one-sub 16:one-sub)
calls=${CALLS:-5}
mkdir -p "$out"

fixed_env=(PATH="$PATH" HOME="$HOME")
for i in $(seq -w 1 50); do fixed_env+=("CI_VARIABLE_$i=value_of_variable_$i"); done

# The total of one dump and the trigger that made it.
total_of() { awk '/^desc: Trigger:/ { t = $NF } /^summary:/ { s = $2 } END { print t, s }' "$1"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Where the instructions of one dump go: the calls out of the library's own
# code (by callee, with their count and inclusive instructions) and the self
# cost of each object. Names and objects may be compressed to "(id)".
profile() { # dump, statements
  awk -v STATEMENTS="$2" '
    function name_of(text, table,   id, rest) {
      if (match(text, /^\([0-9]+\)/)) {
        id = substr(text, 2, RLENGTH - 2); rest = substr(text, RLENGTH + 1); sub(/^ /, "", rest)
        if (rest != "") table[id] = rest
        return table[id]
      }
      return text
    }
    function short(o) { sub(/.*\//, "", o); sub(/\.so.*/, "", o); return o }
    /^ob=/ { ob = name_of(substr($0, 4), objs); cob = ob; next }
    /^fn=/ { fn = name_of(substr($0, 4), fns); cob = ob; next }
    /^cob=/ { cob = name_of(substr($0, 5), objs); next }
    /^cfn=/ { cfn = name_of(substr($0, 5), fns); next }
    /^calls=/ { split(substr($0, 7), c, " "); pending = c[1]; next }
    /^[0-9+*-]/ {
      if (pending != "") {
        if (ob ~ /libKestHardwareTestUtils/ && cob !~ /libKestHardwareTestUtils/) {
          calls[cfn] += pending; incl[cfn] += $2
        }
        pending = ""; cob = ob
      } else {
        self[short(ob)] += $2
      }
      next
    }
    function category(f) {
      if (f ~ /GetWordTillChar|GetTokenTillChar/) return "the splitters"
      if (f ~ /StringBase<char>::StringBase\(Port::StringBase<char> const&\)/) return "by-value copies (the contexts of the splits)"
      if (f ~ /StringBase<char>::Compare/) return "Compare"
      if (f ~ /Port_Env::GetEnv/) return "the environment read"
      if (f ~ /SetFileInfo|AssociateComment|GetPsfCompByName|CheckAddGlobalComment|GetPropertyByName/)
        return "stamps, comments and look-ups"
      if (f ~ /operator=|memcpy|memchr|::Remove\(|::Trim\(|AddToComment/) return "statement copy, working string, end search"
      if (f ~ /GetString|GetLength|IsEmpty|~StringBase|GetName\(|GetValueStr|GetCharCount/)
        return "accessors and destructors"
      if (f ~ /debugStub|doFormat|PARSEERR/) return "traces and reports"
      return "the work of the model (entries made, set and added)"
    }
    END {
      for (f in incl) { k = category(f); by[k] += incl[f]; count[k] += calls[f] }
      for (o in self) if (o ~ /libKestHardwareTestUtils/) { by["the code of the library itself"] += self[o] }
      printf "   where the instructions of a statement go (calls out of the library, inclusive):\n"
      for (k in by) printf "%10.1f %6.2f  %s\n", by[k] / STATEMENTS, count[k] / STATEMENTS, k | "sort -rn"
      close("sort -rn")
      printf "   calls out of the library, per statement (calls, instructions):\n"
      for (f in incl) if (incl[f] / STATEMENTS >= 5)
        printf "%10.1f %6.2f  %s\n", incl[f] / STATEMENTS, calls[f] / STATEMENTS, substr(f, 1, 90) | "sort -rn"
      close("sort -rn")
      printf "   self cost by object, per statement:\n"
      for (o in self) if (self[o] / STATEMENTS >= 1)
        printf "%10.1f  %s\n", self[o] / STATEMENTS, o | "sort -rn"
      close("sort -rn")
    }
  ' "$1"
}

for row in "${rows[@]}"; do
  size=${row%%:*}
  shape=${row##*:}
  name="$size-$shape"
  rm -f "$out/$name.out"*
  env -i "${fixed_env[@]}" valgrind --tool=callgrind --compress-strings=no --compress-pos=no \
    --callgrind-out-file="$out/$name.out" \
    "$program" "$size" "$shape" "$calls" > "$out/$name.txt" 2> "$out/$name.log"
  read -r _ bytes _ statements _ instances < "$out/$name.txt"
  for dump in "$out/$name.out".*; do echo "$(total_of "$dump") $dump"; done > "$out/$name.totals"
  population=$(awk '$1 == "population" { print $2 }' "$out/$name.totals" | median)
  direct=$(awk '$1 == "direct" { print $2 }' "$out/$name.totals" | median)
  echo "== $name: $bytes bytes, $statements statements, $instances instances"
  awk -v P="$population" -v D="$direct" -v B="$bytes" -v S="$statements" 'BEGIN {
    printf "   population %d (%.2f a byte, %.1f a statement)\n", P, P / B, P / S
    printf "   direct build %d (%.2f a byte, %.1f a statement)\n", D, D / B, D / S
    printf "   population / direct build %.3f\n", P / D
  }'
  printf "   all populations: %s\n   all direct builds: %s\n" \
    "$(awk '$1 == "population" { printf "%s ", $2 }' "$out/$name.totals")" \
    "$(awk '$1 == "direct" { printf "%s ", $2 }' "$out/$name.totals")"
  median_dump=$(awk -v P="$population" '$1 == "population" && $2 == P { print $3; exit }' "$out/$name.totals")
  [ "$size" = small ] || profile "$median_dump" "$statements"
done
