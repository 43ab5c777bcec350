#!/usr/bin/env bash
# Runs the real binary on one end-to-end case and compares the whole stdout and
# the exit status with the expected ones.
#
# A case is a folder holding:
#   args             the arguments, one per line (an empty line is an empty argument)
#   expected_stdout  the exact bytes the run must write to standard output
#   expected_status  the exit status
#   setup.sh         optional; run in the scratch directory before the binary
#                    (to make directories, huge files and the like)
#   anything else    input files, copied into the scratch directory
set -u
binary=$1
case_dir=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for entry in "$case_dir"/*; do
  name=$(basename "$entry")
  case "$name" in
    args | expected_stdout | expected_status | setup.sh) ;;
    *) cp -R "$entry" "$scratch/" ;;
  esac
done
if [ -f "$case_dir/setup.sh" ]; then
  (cd "$scratch" && bash "$case_dir/setup.sh") || { echo "setup.sh failed"; exit 1; }
fi

args=()
if [ -f "$case_dir/args" ]; then
  mapfile -t args < "$case_dir/args"
fi

(cd "$scratch" && "$binary" "${args[@]}" < /dev/null > "$scratch/.actual_stdout")
status=$?
expected_status=$(cat "$case_dir/expected_status")

failed=0
if ! cmp -s "$scratch/.actual_stdout" "$case_dir/expected_stdout"; then
  echo "stdout differs from $case_dir/expected_stdout:"
  diff <(cat -A "$case_dir/expected_stdout") <(cat -A "$scratch/.actual_stdout") | head -40
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
exit $failed
