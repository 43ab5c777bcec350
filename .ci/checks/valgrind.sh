#!/usr/bin/env bash
# valgrind memcheck on the bundled example, in form mode and in table mode:
# no error and no leak.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R examples/histone-h4 "$work/"
binary=$(realpath build/tessaline)
cd "$work/histone-h4"
for mode in "-specific 2 -general 1 -print" "-specific 2 -general 2 -num_forms 3"; do
  # shellcheck disable=SC2086
  valgrind --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all --error-exitcode=9 \
    "$binary" -peak_list histone_h4_etd_scan1164.peaks.txt -sequence histone_h4_etd_scan1164.seq.txt $mode \
    < /dev/null > /dev/null
  echo "valgrind clean: $mode"
done
