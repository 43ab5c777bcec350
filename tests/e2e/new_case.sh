#!/usr/bin/env bash
# Records a new end-to-end case from the current behaviour of the binary:
#   tests/e2e/new_case.sh BINARY CASE_DIR
# CASE_DIR must already hold its args and input files. Read the recorded
# expected_stdout before committing it: it becomes the contract.
set -u
binary=$(realpath "$1")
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
if [ -f "$case_dir/setup.sh" ]; then (cd "$scratch" && bash "$case_dir/setup.sh"); fi
args=()
if [ -f "$case_dir/args" ]; then mapfile -t args < "$case_dir/args"; fi
(cd "$scratch" && "$binary" "${args[@]}" < /dev/null > "$case_dir/expected_stdout")
echo $? > "$case_dir/expected_status"
echo "status $(cat "$case_dir/expected_status")"
