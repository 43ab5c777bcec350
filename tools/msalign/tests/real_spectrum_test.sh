#!/usr/bin/env bash
# Converts the real histone H4 ETD spectrum (scan 1164) and checks the result
# against the bundled example: four "#" lines naming the source, then exactly
# the example's peak list (precursor mass, then every peak as text, in order).
# Then runs tessaline on the converted file and on the example's own peak list:
# the whole output and the exit status must be the same, so the "#" lines are
# read as comments.
set -euo pipefail
converter=$1
msalign=$2
example_dir=$3   # examples/histone-h4: peak list, sequence and PTM file
tessaline=$4
reference=$example_dir/histone_h4_etd_scan1164.peaks.txt
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$converter" extract "$msalign" --scans 1164 -o "$scratch/by_scans.txt" < /dev/null 2> "$scratch/stderr"
"$converter" extract "$msalign" --id 922 -o "$scratch/by_id.txt" < /dev/null 2>> "$scratch/stderr"
cmp "$scratch/by_scans.txt" "$scratch/by_id.txt"
if [ -s "$scratch/stderr" ]; then
  echo "unexpected messages for an ETD spectrum:"
  cat "$scratch/stderr"
  exit 1
fi

printf '# source: %s\n# ID: 922\n# SCANS: 1164\n# ACTIVATION: ETD\n' "$msalign" > "$scratch/header"
if ! diff "$scratch/header" <(head -n 4 "$scratch/by_id.txt"); then
  echo "the source lines differ"
  exit 1
fi
if ! diff "$reference" <(tail -n +5 "$scratch/by_id.txt") > "$scratch/diff"; then
  echo "precursor or peaks differ from $reference:"
  head -20 "$scratch/diff"
  exit 1
fi

# tessaline reads TopDownPTMs.txt from the working directory.
cp -R "$example_dir" "$scratch/example"
cp "$scratch/by_id.txt" "$scratch/example/converted.peaks.txt"
run() {  # peak list, output file; prints the exit status
  local status=0
  (cd "$scratch/example" && "$tessaline" -peak_list "$1" -sequence histone_h4_etd_scan1164.seq.txt \
    -specific 2 -general 1 -print < /dev/null > "$2") || status=$?
  echo "$status"
}
status_example=$(run histone_h4_etd_scan1164.peaks.txt "$scratch/example.out")
status_converted=$(run converted.peaks.txt "$scratch/converted.out")
if [ "$status_converted" != "$status_example" ] || ! cmp -s "$scratch/example.out" "$scratch/converted.out"; then
  echo "tessaline on the converted file: status $status_converted, on the example: $status_example; output:"
  diff "$scratch/example.out" "$scratch/converted.out" | head -20
  exit 1
fi
expected="Form 1  (score 45)"
if [ "$status_converted" != 0 ] || [ "$(head -c ${#expected} "$scratch/converted.out")" != "$expected" ]; then
  echo "tessaline on the converted file: status $status_converted, output begins:"
  head -3 "$scratch/converted.out"
  exit 1
fi
echo "ok: 189 peaks, precursor $(sed -n 5p "$scratch/by_id.txt"), tessaline: $expected"
