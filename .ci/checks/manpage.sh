#!/usr/bin/env bash
# The manual pages must format without a single groff warning. tessaline.1 is
# written from doc/tessaline.1.in when installing; it is checked here as
# written for the default prefix /usr/local.
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v groff > /dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq groff-base > /dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -DTESSALINE_MAN_TEMPLATE=doc/tessaline.1.in -DTESSALINE_MAN_OUTPUT="$work/tessaline.1" \
  -DTESSALINE_DATADIR=share -DCMAKE_INSTALL_PREFIX=/usr/local -P doc/man_page.cmake

status=0
for page in "$work/tessaline.1" doc/tessaline-msalign.1 doc/tessaline-search.1 doc/tessaline-merge.1; do
  name=$(basename "$page")
  if grep -n '@[A-Z_]*@' "$page"; then
    echo "$name: placeholders left unreplaced"
    status=1
  fi
  warnings=$(groff -t -man -Tutf8 -ww "$page" 2>&1 > /dev/null) || warnings+=$'\n'"groff failed"
  if [ -n "$warnings" ]; then
    echo "$name: groff warnings:"
    echo "$warnings"
    status=1
  fi
done
if ! grep -qF '/usr/local/share/tessaline/TopDownPTMs.txt' "$work/tessaline.1"; then
  echo "tessaline.1: the installed PTM file /usr/local/share/tessaline/TopDownPTMs.txt is not named"
  status=1
fi
[ "$status" -eq 0 ] && echo "manual pages: no warnings"
exit "$status"
