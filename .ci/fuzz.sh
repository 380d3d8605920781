#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, the libraries
# instrumented as well) in a folder of their own and runs each for a bounded
# time from the committed seed corpus. Any finding (crash, property
# violation, leak, timeout, memory blow-up) fails the stage and leaves the
# input in <build>/fuzz-artifacts.
# KEST_BUILD_DIR overrides the build folder (default build-fuzz);
# KEST_FUZZ_SECONDS the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KEST_BUILD_DIR:-build-fuzz}
seconds=${KEST_FUZZ_SECONDS:-60}
sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKEST_WERROR=ON -DKEST_BUILD_FUZZ=ON -DKEST_BUILD_TESTS=OFF -DKEST_BUILD_TOOLS=OFF \
  -DKEST_BUILD_EXAMPLES=OFF -DKEST_BUILD_BENCH=OFF -DKEST_INSTALL=OFF \
  "-DCMAKE_CXX_FLAGS=$sanitize -fsanitize=fuzzer-no-link" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
cmake --build "$build_dir"

artifacts=$build_dir/fuzz-artifacts
rm -rf "$artifacts" "$build_dir/fuzz-corpus"
mkdir -p "$artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset QOR_VANT_ALLOW_ANY_MHS_PROPERTY

# The targets at once; each grows a corpus of its own in the build folder
# and only reads the committed seeds.
pids=()
# check_rules reads the inputs of inclusion, and its seeds.
for target in populate inclusion format check_rules; do
  corpus=$build_dir/fuzz-corpus/$target
  seeds=fuzz/corpus/$target
  [ -d "$seeds" ] || seeds=fuzz/corpus/inclusion
  mkdir -p "$corpus"
  "$build_dir/bin/kest_fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -max_len=8192 -dict=fuzz/kest_mhs.dict -print_final_stats=1 \
    -artifact_prefix="$artifacts/$target-" "$corpus" "$seeds" \
    >"$build_dir/fuzz-$target.log" 2>&1 &
  pids+=($!)
done

status=0
targets=(populate inclusion format check_rules)
for i in "${!pids[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build_dir/fuzz-$target.log" | grep -o '[0-9]*$' || true)
    echo "kest_fuzz_$target: no finding in ${runs:-?} executions (${seconds} s)"
  else
    echo "kest_fuzz_$target: FINDING, log follows" >&2
    tail -n 60 "$build_dir/fuzz-$target.log" >&2
    status=1
  fi
done
if compgen -G "$artifacts/*" >/dev/null; then
  echo "inputs left by the fuzzers:" >&2
  ls -l "$artifacts" >&2
  status=1
fi
exit $status
