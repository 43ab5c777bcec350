#!/usr/bin/env bash
# tessaline-search under ThreadSanitizer: the small run of the end-to-end
# cases on four threads must raise no report and give the same tables as the
# recorded ones; and valgrind memcheck on two threads finds no error or leak.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSALINE_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" > /dev/null
cmake --build build-tsan -j "$(nproc)" --target tessaline-search > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=tests/e2e-search/data
expected=tests/e2e-search/search-mini-run/expected
TSAN_OPTIONS=halt_on_error=1:exitcode=66 build-tsan/tessaline-search "$data/mini.msalign" "$data/mini.fasta" \
  -o "$work/tsan" --threads 4 -q < /dev/null 2> "$work/tsan.log" || {
  echo "tessaline-search under ThreadSanitizer failed:"
  cat "$work/tsan.log"
  exit 1
}
for table in prsms.tsv proteoforms.tsv; do
  cmp "$expected/$table" "$work/tsan/$table" || { echo "four threads changed $table"; exit 1; }
done
echo "ThreadSanitizer clean, tables unchanged on four threads"

valgrind --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all --error-exitcode=9 \
  build/tessaline-search "$data/mini.msalign" "$data/mini.fasta" -o "$work/valgrind" --threads 2 -q \
  < /dev/null 2> "$work/valgrind.log" || {
  echo "valgrind found errors in tessaline-search:"
  cat "$work/valgrind.log"
  exit 1
}
echo "valgrind clean: tessaline-search on two threads"
