#!/usr/bin/env bash
# Compares what two builds of the library let a caller see, byte for byte,
# over the fuzz corpora, the examples and two generated texts of 1 MB: each
# build's kest_parse_dump writes out, for every text, the answers, counters,
# reports, traces, components with their stamps and comments, the records
# and the checks (see kest_parse_dump.cpp), and the two outputs must be
# the same. Prints one line per batch of texts and fails on the first
# difference, leaving both outputs in the output folder.
# Usage: bench/compare-builds.sh OLD_DUMP NEW_DUMP [output folder]
set -euo pipefail
old=$1
new=$2
out=${3:-$(mktemp -d)}
top=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"

inputs=("$top"/examples/*.mhs "$top"/fuzz/corpus/populate/* "$top"/fuzz/corpus/inclusion/*
        gen:1:bench gen:1:one-sub)
batch=50
texts=0
for ((i = 0; i < ${#inputs[@]}; i += batch)); do
  part=("${inputs[@]:i:batch}")
  "$old" "${part[@]}" > "$out/old.txt"
  "$new" "${part[@]}" > "$out/new.txt"
  if ! cmp -s "$out/old.txt" "$out/new.txt"; then
    echo "texts $i to $((i + ${#part[@]} - 1)) differ: $out/old.txt $out/new.txt"
    exit 1
  fi
  texts=$((texts + ${#part[@]}))
  echo "texts $i to $((i + ${#part[@]} - 1)): the same, $(wc -c < "$out/new.txt") bytes"
done
echo "all $texts texts: the same"
