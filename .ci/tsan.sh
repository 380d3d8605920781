#!/usr/bin/env bash
# The suite under ThreadSanitizer: a clang build of its own (the libraries
# instrumented too), and any data race fails. The thread tests
# (tests/test_threads.cpp) populate and check from eight threads at once;
# the rest of the suite runs as well, so that nothing single-threaded hides
# a race with the lock.
# KEST_BUILD_DIR overrides the build folder (default build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KEST_BUILD_DIR:-build-tsan}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKEST_WERROR=ON -DKEST_BUILD_BENCH=OFF -DKEST_BUILD_EXAMPLES=OFF -DKEST_BUILD_TOOLS=OFF -DKEST_INSTALL=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread"
cmake --build "$build_dir" --target kest_tests kest_services_tests

unset QOR_VANT_ALLOW_ANY_MHS_PROPERTY
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$build_dir/bin/kest_tests" --gtest_brief=1
"$build_dir/bin/kest_services_tests" --gtest_brief=1
