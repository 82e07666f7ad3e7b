#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build (or those named) for SECONDS each.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]
# Each starts from its kept inputs (tests/fuzz/corpus/<target>/, never written to) and grows a
# working corpus in BUILD_DIR/fuzz-corpus/<target>/. An input that crashes, hangs or leaks is
# written to BUILD_DIR/findings/<target>/; copy it into tests/fuzz/corpus/<target>/ with its fix,
# so that the normal test run replays it. Exits non-zero when any program found something.
set -uo pipefail

build="${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]}"
seconds="${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS [TARGET...]}"
shift 2
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/bin/fuzz_*; do
    targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi

failed=()
for target in "${targets[@]}"; do
  program="$build/bin/fuzz_$target"
  [ -x "$program" ] || { echo "no fuzz program $program" >&2; failed+=("$target"); continue; }
  work="$build/fuzz-corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  echo "== $target: $seconds s"
  # Larger inputs than libFuzzer's default for the formats that need them (packages, pictures);
  # a run of more than 10 s on one input, or more than 2 GB, is a finding.
  if ! "$program" -max_total_time="$seconds" -max_len=262144 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$root/tests/fuzz/corpus/$target" \
      >"$build/fuzz-$target.log" 2>&1; then
    failed+=("$target")
    tail -n 30 "$build/fuzz-$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done|^#[0-9]+.*DONE' "$build/fuzz-$target.log" | tail -n 2
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (see $build/findings/)" >&2
  exit 1
fi
echo "no findings"
