#!/usr/bin/env bash
# The manual pages must format without a single groff warning.
set -euo pipefail

if ! command -v groff > /dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq groff-base > /dev/null
fi

status=0
for page in doc/tessaline.1 doc/tessaline-msalign.1; do
  warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 > /dev/null) || warnings+=$'\n'"groff failed"
  if [ -n "$warnings" ]; then
    echo "$page: groff warnings:"
    echo "$warnings"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "manual pages: no warnings"
exit "$status"
