#!/usr/bin/env bash
# Runs every benchmark program bench_* in a folder, one after the other, each to its end; fails
# (exit 1, naming them) when any of them failed.
#   scripts/run-benchmarks.sh <folder> [benchmark arguments...]
set -uo pipefail
folder="${1:?folder of bench_* programs}"
shift
failed=()
found=0
for program in "$folder"/bench_*; do
    [ -x "$program" ] || continue
    found=1
    "$program" "$@" || failed+=("$(basename "$program")")
done
if [ "$found" = 0 ]; then
    echo "run-benchmarks: no bench_* programs in $folder" >&2
    exit 1
fi
if [ "${#failed[@]}" -gt 0 ]; then
    echo "run-benchmarks: failed: ${failed[*]}" >&2
    exit 1
fi
