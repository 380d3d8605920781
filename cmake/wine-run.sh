#!/usr/bin/env bash
# Runs a program of the cross build under Wine: `wine-run.sh <wine> <program> [args...]`.
#
# Wine 8.0 sometimes dies itself while a process exits: its main thread ends
# the process while the process's second, Wine-made thread takes a signal,
# and the Linux process is killed by SIGSEGV (status 139) after the program
# has done all its work. A fault of the program is reported differently: Wine
# catches it, prints its "Unhandled exception" dump and ends the process with
# the exception code (an access violation gives status 5). So status 139, and
# only that, is run again, at most twice, and each rerun is said on stderr.
# Only the output of the last run is passed on, so a listing of the tests
# read at build time never holds two copies.
set -u

wine=$1
shift

out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT

attempts=3
for ((attempt = 1; ; ++attempt)); do
  "$wine" "$@" >"$out" 2>"$err"
  status=$?
  if ((status != 139 || attempt == attempts)); then
    break
  fi
  echo "wine-run: Wine itself was killed by SIGSEGV (status 139) in run $attempt of $*; running it again" >&2
done

cat "$out"
cat "$err" >&2
exit "$status"
