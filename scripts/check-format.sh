#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what the repository's .clang-format makes of it, or
# when a header documents a public declaration with `//` instead of `///` (scripts/doc-comments.py).
# `make format` (this script with --fix) rewrites them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
list() { git ls-files -z '*.cpp' '*.h' '*.cc' '*.hpp'; }
if [ "${1:-}" = "--fix" ]; then
  python3 scripts/doc-comments.py --fix
  list | xargs -0 -P "$(nproc)" -n 16 clang-format -i
  exit 0
fi
python3 scripts/doc-comments.py --check
report=$(list | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u || true)
if [ -n "$report" ]; then
  printf 'Not formatted as .clang-format says (run `make format`):\n' >&2
  printf '  %s\n' $report >&2
  exit 1
fi
echo "format: $(list | tr -cd '\0' | wc -c) files as .clang-format says"
