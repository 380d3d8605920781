#!/usr/bin/env bash
# The whole suite under valgrind memcheck with full leak checking: a build of
# its own without sanitizers (RelWithDebInfo), and any error or leak fails.
# KEST_BUILD_DIR overrides the build folder (default build-valgrind).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KEST_BUILD_DIR:-build-valgrind}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEST_WERROR=ON \
  -DKEST_BUILD_BENCH=OFF -DKEST_BUILD_EXAMPLES=OFF -DKEST_BUILD_TOOLS=OFF -DKEST_INSTALL=OFF
cmake --build "$build_dir" --target kest_tests kest_services_tests

# One process for each test program. The environment variable that the parser
# reads is removed so that the tests start from a clean process.
unset QOR_VANT_ALLOW_ANY_MHS_PROPERTY
memcheck() {
  timeout 900 valgrind --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --error-exitcode=1 --track-origins=yes --num-callers=30 "$@"
}
memcheck "$build_dir/bin/kest_tests" --gtest_brief=1
memcheck "$build_dir/bin/kest_services_tests" --gtest_brief=1
