#!/usr/bin/env bash
# Runs the real binary on one end-to-end case and compares the whole stdout and
# the exit status with the expected ones:
#   tests/e2e/run_case.sh BINARY CASE_DIR
# With --record first, it writes the case's expected_stdout and expected_status
# from the run instead of comparing (see new_case.sh):
#   tests/e2e/run_case.sh --record BINARY CASE_DIR
#
# A case is a folder holding:
#   args             the arguments, one per line (an empty line is an empty
#                    argument); no arguments when absent
#   expected_stdout  the exact bytes the run must write to standard output,
#                    where a line holding only @@usage_banner@@ stands for the
#                    bytes of defaults/usage_banner (the usage text with its
#                    closing blank line): that line, newline included, is
#                    replaced by them before the bytes are compared
#   expected_status  the exit status
#   skip_defaults    optional; names of default inputs (one a line) the case
#                    must run without, for example TopDownPTMs.txt where the
#                    file has to be missing
#   setup.sh         optional; run in the scratch directory once the inputs
#                    are there (to make directories, huge files and the like)
#   anything else    input files, copied into the scratch directory
#
# The run starts in an empty scratch directory. It first receives the default
# inputs defaults/peaks.txt, defaults/seq.txt and defaults/TopDownPTMs.txt,
# except those named in skip_defaults; the case's own files are copied next and
# replace a default of the same name. A case thus holds only the inputs that
# differ from the defaults.
set -u
e2e_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
defaults_dir=$e2e_dir/defaults
default_inputs=(peaks.txt seq.txt TopDownPTMs.txt)
banner=$defaults_dir/usage_banner
placeholder=@@usage_banner@@

record=0
if [ "${1-}" = --record ]; then
  record=1
  shift
fi
if [ $# != 2 ]; then
  echo "usage: $0 [--record] BINARY CASE_DIR"
  exit 2
fi
binary=$(realpath "$1")
case_dir=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# expand_banner FILE: the bytes of FILE with each placeholder line replaced by
# the banner.
expand_banner() {
  local file=$1 from=1 line
  while IFS=: read -r line _; do
    tail -n +"$from" "$file" | head -n $((line - from))
    cat "$banner"
    from=$((line + 1))
  done < <(grep -a -n -x -F -e "$placeholder" "$file")
  tail -n +"$from" "$file"
}

# fold_banner FILE: the bytes of FILE with each copy of the banner that fills
# whole lines written as the placeholder line; expand_banner undoes it.
fold_banner() {
  local file=$1 from=1 line lines first
  lines=$(wc -l < "$banner")
  first=$(head -n 1 "$banner")
  while IFS=: read -r line _; do
    [ "$line" -ge "$from" ] || continue
    tail -n +"$line" "$file" | head -n "$lines" | cmp -s - "$banner" || continue
    tail -n +"$from" "$file" | head -n $((line - from))
    printf '%s\n' "$placeholder"
    from=$((line + lines))
  done < <(grep -a -n -x -F -e "$first" "$file")
  tail -n +"$from" "$file"
}

# The inputs: the defaults the case does not skip, then the case's own files.
skipped=()
if [ -f "$case_dir/skip_defaults" ]; then
  mapfile -t skipped < "$case_dir/skip_defaults"
fi
for name in "${skipped[@]}"; do
  if [[ " ${default_inputs[*]} " != *" $name "* ]]; then
    echo "skip_defaults names $name, which is not a default input"
    exit 1
  fi
  if [ -e "$case_dir/$name" ]; then
    echo "skip_defaults names $name, which the case brings itself"
    exit 1
  fi
done
for name in "${default_inputs[@]}"; do
  [[ " ${skipped[*]} " == *" $name "* ]] || cp "$defaults_dir/$name" "$scratch/"
done
shopt -s nullglob
for entry in "$case_dir"/*; do
  name=$(basename "$entry")
  case "$name" in
    args | expected_stdout | expected_status | skip_defaults | setup.sh) ;;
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

actual=$scratch/.actual_stdout
(cd "$scratch" && "$binary" "${args[@]}" < /dev/null > "$actual")
status=$?

if [ $record = 1 ]; then
  # Fold the banner only where that reads back to the very same bytes.
  fold_banner "$actual" > "$scratch/.folded"
  expand_banner "$scratch/.folded" > "$scratch/.unfolded"
  if cmp -s "$scratch/.unfolded" "$actual"; then
    cp "$scratch/.folded" "$case_dir/expected_stdout"
  else
    cp "$actual" "$case_dir/expected_stdout"
  fi
  echo "$status" > "$case_dir/expected_status"
  echo "status $status"
  exit 0
fi

expected=$scratch/.expected_stdout
expand_banner "$case_dir/expected_stdout" > "$expected"
expected_status=$(cat "$case_dir/expected_status")

failed=0
if ! cmp -s "$actual" "$expected"; then
  echo "stdout differs from $case_dir/expected_stdout (banner expanded):"
  diff <(cat -A "$expected") <(cat -A "$actual") | head -40
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
exit $failed
