#!/usr/bin/env bash
# 32-bit Windows: cross-builds the four DLLs and the test programs with the
# mingw-w64 i686 compiler (preset `windows`) and runs the suite under Wine.
# KEST_BUILD_DIR overrides the build folder (default build-windows).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${KEST_BUILD_DIR:-build-windows}

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
# nlohmann-json3-dev: the header kest-mhs writes its JSON with, copied into
# the cross build.
if ! have_pkg g++-mingw-w64-i686 || ! have_pkg wine || ! have_pkg wine32:i386 || ! have_pkg googletest ||
  ! have_pkg nlohmann-json3-dev; then
  echo "Installing the cross compiler and Wine"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends g++-mingw-w64-i686 wine wine32:i386 googletest nlohmann-json3-dev
fi

# A Wine prefix of its own for every run, removed afterwards. The build runs
# the test programs too (to list their tests), so it needs the prefix as well.
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kest-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

echo "Preparing the Wine prefix"
timeout 180 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed or timed out" >&2; exit 1; }

cmake --preset windows -B "$build_dir"
timeout 900 cmake --build "$build_dir"

# Keep the Windows build honest: every library is a DLL with its import
# library, and the test programs are Windows programs.
for lib in KestPort KestBase KestHardware KestHardwareTestUtils; do
  test -f "$build_dir/bin/lib$lib.dll" || { echo "missing $build_dir/bin/lib$lib.dll" >&2; exit 1; }
  test -f "$build_dir/lib/lib$lib.dll.a" || { echo "missing $build_dir/lib/lib$lib.dll.a" >&2; exit 1; }
done
pe_machine() {  # the machine field of a PE file's header, in hex
  local offset
  offset=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j$((offset + 4)) -N2 "$1" | tr -d ' '
}
for program in kest_tests.exe kest_services_tests.exe kest-mhs.exe kest_tool_tests.exe libKestHardwareTestUtils.dll; do
  [[ $(pe_machine "$build_dir/bin/$program") == 014c ]] ||
    { echo "$program is not a 32-bit (i386) Windows file" >&2; exit 1; }
done

# The tool tests run kest-mhs.exe under Wine with the rest. The package tests
# install and build on the host, so they stay with the Linux stages: a cross
# build does not register them, and the filter keeps it so.
exclude='^Package'
(cd "$build_dir" && ctest -N -L tool | grep -q '^Total Tests: [1-9]') ||
  { echo "the tool tests are not registered in $build_dir" >&2; exit 1; }
(cd "$build_dir" && timeout 600 ctest --output-on-failure -j 8 --timeout 120 -E "$exclude")
