#!/usr/bin/env bash
# Runs tessaline-search (or tessaline-merge) on one end-to-end case and
# compares what it wrote.
#
#   run_search_case.sh BINARY CASE_DIR [--record]
#
# A case is a folder holding:
#   args                   the arguments, one per line
#   expected_status        the exit status
#   expected_stdout        optional; the exact standard output (none: must be empty)
#   expected_stderr        optional; the exact standard error
#   expected_stderr_lines  optional; lines that must each appear whole in standard error
#                          (for runs whose log holds times)
#   expected/              optional; files that the run must write into out/, byte for byte
#   absent_outputs         optional; paths (one per line) that must not exist after the run
#   present_outputs        optional; paths (one per line) that must exist after the run
#   setup.sh               optional; run in the scratch directory before the binary
#                          ($TESSALINE_SEARCH names tessaline-search, to make shards)
#   tool                   optional; the tool to run when not tessaline-search (CTest reads it)
#   anything else          input files, copied into the scratch directory
# The files of ../data/ are copied into the scratch directory first, so a case
# names them (mini.msalign, mini.fasta) without a copy of its own.
# With --record, expected_stdout and every file under expected/ are rewritten
# from this run (read them before committing: they become the contract).
set -u
binary=$(realpath "$1")
case_dir=$(realpath "$2")
record=${3:-}
data_dir=$(dirname "$case_dir")/data
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cp -R "$data_dir"/. "$scratch/"
for entry in "$case_dir"/*; do
  name=$(basename "$entry")
  case "$name" in
    args | expected_* | expected | absent_outputs | present_outputs | setup.sh | tool) ;;
    *) cp -R "$entry" "$scratch/" ;;
  esac
done
if [ -f "$case_dir/setup.sh" ]; then
  (cd "$scratch" && bash "$case_dir/setup.sh") || { echo "setup.sh failed"; exit 1; }
fi
args=()
if [ -f "$case_dir/args" ]; then mapfile -t args < "$case_dir/args"; fi

(cd "$scratch" && "$binary" "${args[@]}" < /dev/null > "$scratch/.stdout" 2> "$scratch/.stderr")
status=$?

if [ "$record" = "--record" ]; then
  echo "$status" > "$case_dir/expected_status"
  if [ -s "$scratch/.stdout" ]; then cp "$scratch/.stdout" "$case_dir/expected_stdout"; fi
  if [ -f "$case_dir/expected_stderr" ]; then cp "$scratch/.stderr" "$case_dir/expected_stderr"; fi
  if [ -d "$case_dir/expected" ]; then
    for file in "$case_dir"/expected/*; do cp "$scratch/out/$(basename "$file")" "$file"; done
  fi
  echo "status $status; stderr:"
  cat "$scratch/.stderr"
  exit 0
fi

failed=0
compare() {  # expected actual what
  if ! cmp -s "$1" "$2"; then
    echo "$3 differs from $1:"
    diff <(cat -A "$1") <(cat -A "$2") | head -20
    failed=1
  fi
}
expected_status=$(cat "$case_dir/expected_status")
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ -f "$case_dir/expected_stdout" ]; then
  compare "$case_dir/expected_stdout" "$scratch/.stdout" "standard output"
elif [ -s "$scratch/.stdout" ]; then
  echo "unexpected standard output:"
  head -5 "$scratch/.stdout"
  failed=1
fi
if [ -f "$case_dir/expected_stderr" ]; then
  compare "$case_dir/expected_stderr" "$scratch/.stderr" "standard error"
fi
if [ -f "$case_dir/expected_stderr_lines" ]; then
  while IFS= read -r line; do
    if ! grep -q -x -F -- "$line" "$scratch/.stderr"; then
      echo "standard error lacks the line: $line"
      failed=1
    fi
  done < "$case_dir/expected_stderr_lines"
fi
if [ -d "$case_dir/expected" ]; then
  for file in "$case_dir"/expected/*; do
    name=$(basename "$file")
    if [ ! -f "$scratch/out/$name" ]; then
      echo "out/$name was not written"
      failed=1
    else
      compare "$file" "$scratch/out/$name" "out/$name"
    fi
  done
fi
if [ -f "$case_dir/absent_outputs" ]; then
  while IFS= read -r path; do
    if [ -e "$scratch/$path" ]; then
      echo "$path exists but should not"
      failed=1
    fi
  done < "$case_dir/absent_outputs"
fi
if [ -f "$case_dir/present_outputs" ]; then
  while IFS= read -r path; do
    if [ ! -e "$scratch/$path" ]; then
      echo "$path does not exist"
      failed=1
    fi
  done < "$case_dir/present_outputs"
fi
if [ "$failed" != 0 ]; then
  echo "standard error of the run:"
  head -20 "$scratch/.stderr"
fi
exit $failed
