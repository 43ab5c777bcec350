#!/usr/bin/env bash
# Installs a build folder (build/ unless named as the argument) into a fresh
# prefix, checks the installed files and the paths the manual names, and runs
# the installed tool on a copy of the installed histone H4 example.
set -euo pipefail

build=${1:-build}
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null

for file in bin/tessaline bin/tessaline-msalign bin/tessaline-search bin/tessaline-merge share/man/man1/tessaline.1 \
            share/man/man1/tessaline-msalign.1 share/man/man1/tessaline-search.1 share/man/man1/tessaline-merge.1 \
            share/tessaline/TopDownPTMs.txt share/tessaline/histone-h4/TopDownPTMs.txt \
            share/tessaline/histone-h4/histone_h4_etd_scan1164.peaks.txt \
            share/tessaline/histone-h4/histone_h4_etd_scan1164.seq.txt \
            share/tessaline/search-h4/histone_h4_etd_scan1164.msalign \
            share/tessaline/search-h4/human_sp_top1k_with_h4.fasta share/tessaline/search-h4/histone_h4_P62805.fasta \
            share/tessaline/search-h4/SOURCES.md; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    exit 1
  fi
done
for program in bin/tessaline bin/tessaline-msalign bin/tessaline-search bin/tessaline-merge; do
  [ -x "$prefix/$program" ] || { echo "not executable: $program"; exit 1; }
done

# The manual names the installed PTM file and example under this prefix (in
# roff, a hyphen in a path is written \-), and formats without a warning.
page=$prefix/share/man/man1/tessaline.1
for path in "$prefix/share/tessaline/TopDownPTMs.txt" "$prefix/share/tessaline/histone-h4"; do
  if ! grep -qF "${path//-/\\-}" "$page"; then
    echo "the installed tessaline.1 does not name $path"
    exit 1
  fi
done
if grep -n '@[A-Z_]*@\|/usr/local' "$page"; then
  echo "the installed tessaline.1 holds a placeholder or a fixed /usr/local path"
  exit 1
fi
if command -v groff > /dev/null; then
  warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 > /dev/null) || warnings+=$'\n'"groff failed"
  if [ -n "$warnings" ]; then
    echo "the installed tessaline.1: groff warnings:"
    echo "$warnings"
    exit 1
  fi
fi

cp -R "$prefix/share/tessaline/histone-h4" "$work/"
status=0
(cd "$work/histone-h4" && "$prefix/bin/tessaline" -peak_list histone_h4_etd_scan1164.peaks.txt \
  -sequence histone_h4_etd_scan1164.seq.txt -specific 2 -general 1 -print < /dev/null > "$work/stdout") || status=$?
if [ "$status" -ne 0 ]; then
  echo "installed tessaline exited with $status"
  head -20 "$work/stdout"
  exit 1
fi
expected="Form 1  (score 45)"
if [ "$(head -c ${#expected} "$work/stdout")" != "$expected" ]; then
  echo "installed tessaline's output does not begin with \"$expected\":"
  head -5 "$work/stdout"
  exit 1
fi
"$prefix/bin/tessaline-msalign" -h < /dev/null > /dev/null

# The installed search finds its installed PTM file by itself and identifies
# the histone H4 spectrum of the installed example among its proteins.
example=$prefix/share/tessaline/search-h4
"$prefix/bin/tessaline-search" "$example/histone_h4_etd_scan1164.msalign" \
  "$example/human_sp_top1k_with_h4.fasta" -o "$work/search" -q < /dev/null 2> "$work/search.log" || {
  echo "installed tessaline-search failed:"
  cat "$work/search.log"
  exit 1
}
if ! grep -q $'^922\t1164\tP62805\t' "$work/search/prsms.tsv"; then
  echo "installed tessaline-search did not identify histone H4 (P62805):"
  cat "$work/search/prsms.tsv"
  exit 1
fi
# The installed merge finds the same PTM file, and one shard merged gives
# the search's own tables.
"$prefix/bin/tessaline-search" "$example/histone_h4_etd_scan1164.msalign" \
  "$example/human_sp_top1k_with_h4.fasta" --blocks 1-1 --hits "$work/h4.hits" -q < /dev/null 2> "$work/shard.log" &&
  "$prefix/bin/tessaline-merge" -d "$example/human_sp_top1k_with_h4.fasta" -o "$work/merged" "$work/h4.hits" \
    < /dev/null 2> "$work/merge.log" || {
  echo "installed tessaline-search --hits or tessaline-merge failed:"
  cat "$work/shard.log" "$work/merge.log"
  exit 1
}
if ! cmp -s "$work/search/prsms.tsv" "$work/merged/prsms.tsv"; then
  echo "installed tessaline-merge: prsms.tsv differs from the search's"
  exit 1
fi
echo "install: ok"
