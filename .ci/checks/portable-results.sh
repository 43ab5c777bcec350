#!/usr/bin/env bash
# No machine's paths in the committed benchmark results: paths there are
# relative to the repository or placeholders ($TMPDIR, ~, $BENCH_WORK, ...),
# as bench/portable_paths.py writes them. A machine folder's name is caught
# anywhere in a path, bench/work/ too: the bench's work folder is not
# committed, so a reader has it only as $BENCH_WORK.
set -euo pipefail
cd "$(dirname "$0")/../.."
if found=$(git grep -nE '/(tmp|work|root|home|var|scratch|mnt|Users)/' -- bench/results); then
  echo "portable-results: machine paths in bench/results (write them relative to the repository or as placeholders):" >&2
  echo "$found" >&2
  exit 1
fi
echo "portable-results: no machine paths in bench/results"
