#!/usr/bin/env bash
# Runs workflow/scripts/tessaline_study.py on the small study in
# tests/workflow/data/study-basic (copied to OUT_DIR), then opens its
# study.html in headless Chromium (study_browser_check.py) and keeps the
# screenshots in OUT_DIR/screenshots.
#
#   run_study_browser_check.sh SOURCE_DIR OUT_DIR
#
# Exits 77 (skipped) without SciPy, Selenium or Chromium, except under
# CI=true, where that fails.
set -u
source_dir=$(cd "$1" && pwd)
out_dir=$2
rm -rf "$out_dir"
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
# Debian's Python, which has Debian's SciPy and Selenium.
python=/usr/bin/python3
# shellcheck source=../support/missing.sh
. "$source_dir/tests/support/missing.sh"
"$python" -c 'import scipy.stats' 2> /dev/null || missing "/usr/bin/python3 has no SciPy (python3-scipy)"
cp -r "$source_dir/tests/workflow/data/study-basic" "$out_dir/study-basic"
if ! (cd "$out_dir/study-basic" && "$python" "$source_dir/workflow/scripts/tessaline_study.py" --study study \
    --design design.tsv < /dev/null > "$out_dir/study.log" 2>&1); then
  echo "FAILED: tessaline_study.py failed:"
  cat "$out_dir/study.log"
  exit 1
fi
exec "$python" "$source_dir/tests/workflow/study_browser_check.py" "$out_dir/study-basic/study" "$out_dir/screenshots"
