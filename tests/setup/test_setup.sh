#!/usr/bin/env bash
# scripts/setup against lists of installed packages that lack some, never
# touching the machine: what it says, what it would run and its exit status,
# as root and as another user.
#   bash test_setup.sh SOURCE_DIR
set -uo pipefail
setup=$1/scripts/setup
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kest-setup.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# An installed list: every package of PARTS but those named after `--`.
installed_without() {
  local parts=() drop=()
  while (($#)) && [[ $1 != -- ]]; do parts+=("$1"); shift; done
  (($#)) && shift
  drop=("$@")
  "$setup" --list "${parts[@]}" | while read -r package; do
    [[ " ${drop[*]} " == *" $package "* ]] || echo "$package"
  done
}

# expect NAME EUID STATUS EXPECTED_OUTPUT -- ARGUMENTS...: standard output
# and standard error together, in order.
expect() {
  local name=$1 euid=$2 status=$3 expected=$4
  shift 5
  local output actual
  output=$(KEST_SETUP_EUID=$euid "$setup" "$@" 2>&1)
  actual=$?
  if [[ $actual != "$status" || $output != "$expected" ]]; then
    printf 'FAIL %s: status %s (expected %s)\n--- output\n%s\n--- expected\n%s\n' \
      "$name" "$actual" "$status" "$output" "$expected"
    failures=$((failures + 1))
  fi
}

installed_without build > "$scratch/all"
installed_without build -- git python3-jsonschema > "$scratch/build-lacks-two"
installed_without build windows -- wine32:i386 > "$scratch/windows-lacks-wine32"
installed_without build ci windows -- googletest > "$scratch/lacks-shared"
: > "$scratch/none"
first_build=$("$setup" --list build | head -n 1)
[[ $first_build == cmake ]] || { echo "FAIL: the build part does not start with cmake"; failures=$((failures + 1)); }

install_two="apt-get install -y --no-install-recommends git python3-jsonschema"
expect "all there: nothing said, nothing done" 0 0 "" -- --installed="$scratch/all"
expect "all there, another user" 1000 0 "" -- --installed="$scratch/all" build
expect "two missing, root" 0 0 "scripts/setup: installing git python3-jsonschema
apt-get update
$install_two" -- --dry-run --installed="$scratch/build-lacks-two"
expect "two missing, another user: the one line, and failure" 1000 1 "scripts/setup: missing packages: git python3-jsonschema
scripts/setup: run as root:
  apt-get update && $install_two" -- --installed="$scratch/build-lacks-two"
expect "the i386 architecture before a package of it" 0 0 "scripts/setup: installing wine32:i386
dpkg --add-architecture i386
apt-get update
apt-get install -y --no-install-recommends wine32:i386" -- --dry-run --installed="$scratch/windows-lacks-wine32" build windows
expect "a package of two parts installed once" 0 0 "scripts/setup: installing googletest
apt-get update
apt-get install -y --no-install-recommends googletest" -- --dry-run --installed="$scratch/lacks-shared" ci windows build
expect "a part asks only for its own packages" 0 0 "" -- --installed="$scratch/windows-lacks-wine32" build
expect "a list of installed packages never drives an install" 0 0 "scripts/setup: installing git python3-jsonschema
apt-get update
$install_two" -- --installed="$scratch/build-lacks-two"
expect "an unknown part" 0 2 "scripts/setup: unknown argument 'linux' (parts: build, ci, windows)" -- linux
all_build=$("$setup" --list build | tr '\n' ' ')
expect "a fresh machine, another user" 1000 1 "scripts/setup: missing packages: ${all_build% }
scripts/setup: run as root:
  apt-get update && apt-get install -y --no-install-recommends ${all_build% }" -- --installed="$scratch/none"

((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
