#!/usr/bin/env bash
# No machine's paths in the committed benchmark results: paths there are
# relative to the repository or placeholders ($TMPDIR, ~, $BENCH_WORK, ...),
# as bench/portable_paths.py writes them.
set -euo pipefail
cd "$(dirname "$0")/../.."
if found=$(git grep -nE '(^|[^A-Za-z0-9_.$~-])/(tmp|work|root|home|var|scratch|mnt|Users)/' -- bench/results); then
  echo "portable-results: machine paths in bench/results (write them relative to the repository or as placeholders):" >&2
  echo "$found" >&2
  exit 1
fi
echo "portable-results: no machine paths in bench/results"
