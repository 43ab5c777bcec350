#!/usr/bin/env bash
# The unit tests of workflow/scripts/tessaline_study.py (study_*_test.py beside
# this script), run with a Python that has SciPy: Debian's /usr/bin/python3
# first, then the python3 on PATH. Exits 77 (skipped) when neither has it,
# except under CI=true, where that fails.
#
#   study_tables_check.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
python=
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" > /dev/null && "$candidate" -c 'import scipy.stats' 2> /dev/null; then
    python=$candidate
    break
  fi
done
# shellcheck source=../support/missing.sh
. "$here/../support/missing.sh"
[ -n "$python" ] || missing "no python3 with SciPy (python3-scipy)"
exec "$python" -m unittest discover -s "$here" -p 'study_*_test.py' -v
