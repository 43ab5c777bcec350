#!/usr/bin/env bash
# Runs tessaline-msalign on one case folder and compares the whole stdout, the
# whole stderr, the exit status and the files the run leaves behind.
#
# A case folder holds:
#   args             the arguments, one per line
#   expected_status  the exit status
#   expected_stdout  optional; the exact stdout (empty when absent)
#   expected_stderr  optional; the exact stderr (empty when absent)
#   expected_files/  optional; every file the run must create, with its exact
#                    bytes; the run may create nothing else (no stray
#                    temporary files)
#   stdin            optional; fed to standard input (else /dev/null)
#   anything else    input files, copied into the scratch directory first
set -u
binary=$(realpath "$1")
case_dir=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/work"

for entry in "$case_dir"/*; do
  name=$(basename "$entry")
  case "$name" in
    args | expected_status | expected_stdout | expected_stderr | expected_files | stdin) ;;
    *) cp -R "$entry" "$scratch/work/" ;;
  esac
done
(cd "$scratch/work" && find . -mindepth 1 | sort) > "$scratch/before"

args=()
[ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
input=/dev/null
[ -f "$case_dir/stdin" ] && input="$case_dir/stdin"
(cd "$scratch/work" && "$binary" "${args[@]}" < "$input" > "$scratch/stdout" 2> "$scratch/stderr")
status=$?

failed=0
compare() {  # label, expected file (may be missing), actual file
  local expected=$2
  [ -f "$expected" ] || expected=/dev/null
  if ! cmp -s "$expected" "$3"; then
    echo "$1 differs:"
    diff <(cat -A "$expected") <(cat -A "$3") | head -40
    failed=1
  fi
}
compare stdout "$case_dir/expected_stdout" "$scratch/stdout"
compare stderr "$case_dir/expected_stderr" "$scratch/stderr"
if [ "$status" != "$(cat "$case_dir/expected_status")" ]; then
  echo "exit status $status, expected $(cat "$case_dir/expected_status")"
  failed=1
fi

# Every file of expected_files/ must be there with exactly its bytes (an input
# file may be listed, when the run replaces it); any other file the run made is
# an error.
expected=""
if [ -d "$case_dir/expected_files" ]; then
  expected=$(cd "$case_dir/expected_files" && find . -type f | sort)
fi
for file in $expected; do
  if [ -f "$scratch/work/$file" ]; then
    compare "$file" "$case_dir/expected_files/$file" "$scratch/work/$file"
  else
    echo "missing file $file"
    failed=1
  fi
done
(cd "$scratch/work" && find . -mindepth 1 -type f | sort) > "$scratch/after"
stray=$(comm -13 "$scratch/before" "$scratch/after" | comm -23 - <(printf '%s\n' $expected | sort))
if [ -n "$stray" ]; then
  echo "unexpected files: $stray"
  failed=1
fi
exit $failed
