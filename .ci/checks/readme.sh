#!/usr/bin/env bash
# The README against the tree: the first Quick start command builds every tool
# that the README then runs from build/, and the README names every package
# scripts/setup.sh installs (with and without --tests or --bench). Nothing is built.
set -euo pipefail
cd "$(dirname "$0")/../.."

status=0

# The Quick start is one block of exactly two commands, one line each: one
# that sets up, builds and searches the example, one that runs every test.
commands=$(awk '/^## Quick start/ { in_section = 1; next } in_section && /^```/ { if (in_block) exit; in_block = 1; next } in_block' README.md)
count=$(grep -c . <<< "$commands" || true)
if [ "$count" -ne 2 ]; then
  echo "README: the Quick start block holds $count commands, not 2"
  status=1
elif ! head -1 <<< "$commands" | grep -q 'build/tessaline-search '; then
  echo "README: the first Quick start command does not run tessaline-search"
  status=1
elif ! tail -1 <<< "$commands" | grep -q 'ctest '; then
  echo "README: the second Quick start command does not run the tests"
  status=1
fi

# The first Quick start command, and the targets it builds (all when it names none).
first=$(awk '/^## Quick start/ { in_section = 1 } in_section && /^scripts\/setup\.sh / { print; exit }' README.md)
if [ -z "$first" ]; then
  echo "README: no Quick start command found"
  exit 1
fi
if [[ $first == *"--target "* ]]; then
  targets=" $(sed -n 's/.*--target \([a-z -]*[a-z]\) *&&.*/\1/p' <<< "$first") "
  for tool in $(grep -o 'build/tessaline[a-z-]*' README.md | sed 's|^build/||' | sort -u); do
    if [[ $targets != *" $tool "* ]]; then
      echo "README: the first Quick start command does not build $tool, which the README runs as build/$tool"
      status=1
    fi
  done
fi

# The packages of scripts/setup.sh, from its two lists, each named in the
# README's paragraph on the script.
packages=$(sed -n '/^\(TEST_\|BENCH_\)\?PACKAGES=(/,/^)/p' scripts/setup.sh | grep -v '^\(TEST_\|BENCH_\)\?PACKAGES=(\|^)\|^ *#' | tr -d ' ')
paragraph=$(sed -n '/^`scripts\/setup\.sh` installs/,/^$/p' README.md)
if [ -z "$packages" ] || [ -z "$paragraph" ]; then
  echo "README: the packages of scripts/setup.sh or the README's paragraph on them not found"
  exit 1
fi
for package in $packages; do
  if [[ $paragraph != *"\`$package\`"* ]]; then
    echo "README: scripts/setup.sh installs $package, which the README's paragraph on it does not name"
    status=1
  fi
done

[ "$status" -eq 0 ] && echo "README: the Quick start builds every tool it runs; every package of scripts/setup.sh is named"
exit "$status"
