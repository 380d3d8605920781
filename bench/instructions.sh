#!/usr/bin/env bash
# Instructions per call of population and of the direct build, counted by
# valgrind's callgrind: the inclusive cost of every call of
# MhsTestUtil::PopulateMhsFromString and of the benchmark's BuildDirect,
# summed over the call arcs into them, per caller (the direct build is
# called once to check it against the population and once timed).
# Usage: bench/instructions.sh [build/bin/kest_bench] [output folder]
set -euo pipefail
bench=${1:-build/bin/kest_bench}
out=${2:-$(mktemp -d)}
mkdir -p "$out"

count() {
  awk -v PATTERN="$2" '
    function name_of(spec,   id, rest) {
      if (match(spec, /^\([0-9]+\)/)) {
        id = substr(spec, 2, RLENGTH - 2); rest = substr(spec, RLENGTH + 1); sub(/^ /, "", rest)
        if (rest != "") names[id] = rest
        return names[id]
      }
      return spec
    }
    /^fn=/ { caller = name_of(substr($0, 4)); next }
    /^cfn=/ { callee = name_of(substr($0, 5)); next }
    /^calls=/ { split(substr($0, 7), c, " "); pending = c[1]; next }
    pending != "" {
      if (callee ~ PATTERN && caller !~ PATTERN) { calls[caller] += pending; ir[caller] += $2 }
      pending = ""; next
    }
    END { for (k in calls) printf "%12.0f per call (%d calls) from %s\n", ir[k] / calls[k], calls[k], substr(k, 1, 60) }
  ' "$1"
}

run() { # name, filter, minimum time
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" "$bench" --benchmark_filter="$2" \
    --benchmark_min_time="$3" > "$out/$1.txt" 2>/dev/null
  echo "== $1"
  grep -h '^BM_' "$out/$1.txt" | sed 's/  */ /g' | cut -c1-100
  count "$out/$1.out" 'MhsTestUtil::PopulateMhsFromString|BuildDirect'
}

run small 'BM_PopulateSmallText$|BM_DirectBuildSmallText$' 0.05
run 1MB 'BM_PopulateGenerated/1$|BM_DirectBuildGenerated/1$' 0.0001
run 16MB 'BM_PopulateGenerated/16$|BM_DirectBuildGenerated/16$' 0.0001
