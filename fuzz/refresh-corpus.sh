#!/usr/bin/env bash
# Rebuilds the seed corpus in fuzz/corpus/ from the example descriptions and
# the statement texts written in the tests. Each seed is a flag byte (0: the
# variable that admits any sub-property unset, 1: set) and a text; the
# inclusion seeds hold two texts separated by a NUL byte.
#
#   fuzz/refresh-corpus.sh [BUILD_DIR]
#
# Given the build folder of the fuzz targets, the seeds are merged into the
# corpus (libFuzzer -merge=1 keeps only the seeds that add coverage), which
# keeps the committed corpus small; without one they are copied as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
texts=$work/texts
out=$work/seeds
mkdir -p "$texts" "$out/populate" "$out/inclusion"

add_text() {  # one text from stdin; runs in pipelines, so no counter
  cat >"$(mktemp "$texts/text.XXXXXX")"
}

# The examples, a line break made a semicolon as the tool reads them.
for f in examples/*.mhs; do
  [[ -f $f ]] || continue
  tr '\n' ';' <"$f" | add_text
done

# String literals of the tests that hold a statement keyword. Escapes are
# undone as far as the tests use them (\" \t \n \r \\ and \xHH).
grep -ho '"\([^"\\]\|\\.\)*"' tests/*.cpp |
  grep -E 'BEGIN|END|PARAMETER|PORT|INTERFACE' |
  sed -e 's/^"//' -e 's/"$//' | sort -u |
  while IFS= read -r literal; do
    literal=${literal//\\\"/\"}
    printf '%b' "$literal" | add_text
  done

# A few of our own, one for each statement kind and block state.
while IFS= read -r text; do
  printf '%s' "$text" | add_text
done <<'SEEDS'
PARAMETER VERSION = 2.1.0; PORT clk = sys_clk, DIR = I; IO_INTERFACE io = v, IO_IF = u
BEGIN cpu; PARAMETER INSTANCE = cpu_0; PARAMETER C_WIDTH = 32, X = 1; PORT clk = sys_clk, DIR = I; BUS_INTERFACE DBUS = b, POSITION = 0; IO_INTERFACE i = g; END
BEGIN a; PARAMETER INSTANCE = a1; BEGIN b; PARAMETER INSTANCE = b1; END; END; ENDIAN = 1
BEGIN a; PARAMETER INSTANCE = a 1; PORT p = q; PORT p = r; BUS_INTERFACE s = t, P = 1; END here
begin x; parameter instance = x1; port "p" = "q" # note; end; # tail
SEEDS

i=0
for t in "$texts"/*; do
  i=$((i + 1))
  for flag in 0 1; do
    { printf "\\x0$flag"; cat "$t"; } >"$out/populate/seed-$(printf '%04d' "$i")-$flag"
  done
done

# Pairs: each text with itself and with its neighbour, and the examples
# with each other.
files=("$texts"/*)
pair() {  # flag, container text file, contained text file, seed name
  { printf "\\x0$1"; cat "$2"; printf '\0'; cat "$3"; } >"$out/inclusion/$4"
}
for ((k = 0; k < ${#files[@]}; ++k)); do
  next=${files[$(((k + 1) % ${#files[@]}))]}
  for flag in 0 1; do
    pair "$flag" "${files[$k]}" "${files[$k]}" "seed-$(printf '%04d' "$k")-self$flag"
    pair "$flag" "${files[$k]}" "$next" "seed-$(printf '%04d' "$k")-next$flag"
  done
done
examples=(examples/*.mhs)
for a in "${examples[@]}"; do
  for b in "${examples[@]}"; do
    [[ -f $a && -f $b ]] || continue
    tr '\n' ';' <"$a" >"$work/a"
    tr '\n' ';' <"$b" >"$work/b"
    for flag in 0 1; do pair "$flag" "$work/a" "$work/b" "example-$(basename "$a" .mhs)-$(basename "$b" .mhs)-$flag"; done
  done
done

for target in populate inclusion; do
  rm -rf "fuzz/corpus/$target"
  mkdir -p "fuzz/corpus/$target"
  if [[ -n $build_dir ]]; then
    "$build_dir/bin/kest_fuzz_$target" -merge=1 "fuzz/corpus/$target" "$out/$target" 2>/dev/null
  else
    cp "$out/$target"/* "fuzz/corpus/$target/"
  fi
  echo "$target: $(ls "$out/$target" | wc -l) seeds, $(ls "fuzz/corpus/$target" | wc -l) kept"
done
