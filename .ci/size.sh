#!/usr/bin/env bash
# Sizes a reader can hold: no file of src/ or tools/ over 500 lines, and no
# function over 60 lines outside the tests, services/tests among them (clang-tidy's
# readability-function-size, which counts a body's lines, blank and comment
# lines included). Each source is checked on its own, with the include
# folders of the stand-ins; the version header comes from a build folder's
# configure step, made here in a folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KEST_BUILD_DIR:-build-size}
status=0

for file in $(git ls-files 'src/*' 'tools/*.cpp' 'tools/*.h'); do
  lines=$(wc -l <"$file")
  if ((lines > 500)); then
    echo "$file: $lines lines (at most 500)" >&2
    status=1
  fi
done

cmake -S . -B "$build_dir" -G Ninja -DKEST_BUILD_TESTS=OFF -DKEST_BUILD_BENCH=OFF -DKEST_BUILD_EXAMPLES=OFF \
  -DKEST_INSTALL=OFF >/dev/null
includes=(-Iinclude "-I$build_dir/include" -Iservices/port/include -Iservices/base/include
          -Iservices/hardware/include)
config='{CheckOptions: [{key: readability-function-size.LineThreshold, value: 60}]}'
# The library's parts (src/*.ipp) are checked through the two units that
# include them, as they are compiled: the header filter reports what is found
# in them.
for file in $(git ls-files 'src/*.cpp' 'tools/*.cpp' 'services/*.cpp' ':!:services/tests/*'); do
  if ! clang-tidy -quiet --checks='-*,readability-function-size' --config="$config" --warnings-as-errors='*' \
    --header-filter='(^|/)src/' \
    "$file" -- -std=c++17 -DKEST_MHS_VERSION='"0"' "${includes[@]}" 2>/dev/null >"$build_dir/tidy.log"; then
    cat "$build_dir/tidy.log" >&2
    status=1
  fi
done
if ((status == 0)); then echo "no file over 500 lines, no function over 60 lines"; fi
exit $status
