#!/usr/bin/env bash
# Converts the real histone H4 ETD spectrum (scan 1164) and checks the result
# against the example peak list: the same precursor mass and the same peak
# masses in the same order, as text.
set -euo pipefail
binary=$1
msalign=$2
reference=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$binary" extract "$msalign" --scans 1164 -o "$scratch/by_scans.txt" < /dev/null
"$binary" extract "$msalign" --id 922 -o "$scratch/by_id.txt" < /dev/null
cmp "$scratch/by_scans.txt" "$scratch/by_id.txt"

masses() { cut -d' ' -f1 "$1"; }
if ! diff <(masses "$reference") <(masses "$scratch/by_id.txt"); then
  echo "precursor or peak masses differ from $reference"
  exit 1
fi
[ "$(wc -l < "$scratch/by_id.txt")" -eq 190 ] || { echo "expected 190 lines"; exit 1; }
echo "ok: 189 peaks, precursor $(head -1 "$scratch/by_id.txt")"
