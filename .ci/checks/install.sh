#!/usr/bin/env bash
# Installs build/ into a fresh prefix, checks the installed files, and runs the
# installed tool on a copy of the installed histone H4 example.
set -euo pipefail

prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

cmake --install build --prefix "$prefix" > /dev/null

for file in bin/tessaline bin/tessaline-msalign share/man/man1/tessaline.1 share/man/man1/tessaline-msalign.1 \
            share/tessaline/TopDownPTMs.txt share/tessaline/histone-h4/TopDownPTMs.txt \
            share/tessaline/histone-h4/histone_h4_etd_scan1164.peaks.txt \
            share/tessaline/histone-h4/histone_h4_etd_scan1164.seq.txt; do
  if [ ! -f "$prefix/$file" ]; then
    echo "not installed: $file"
    exit 1
  fi
done
for program in bin/tessaline bin/tessaline-msalign; do
  [ -x "$prefix/$program" ] || { echo "not executable: $program"; exit 1; }
done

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
echo "install: ok"
