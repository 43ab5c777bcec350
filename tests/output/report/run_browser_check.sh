#!/usr/bin/env bash
# Searches the bundled histone H4 example (against 995 proteins and against
# histone H4 alone), the small simulated run, a small HCD run, a small run
# of ETD and HCD spectra and a small run whose modifications are localized,
# then opens each report.html in headless Chromium (browser_check.py) and
# keeps the screenshots in OUT_DIR/<run>/screenshots.
#
#   run_browser_check.sh TESSALINE_SEARCH SOURCE_DIR OUT_DIR
set -u
binary=$1
source_dir=$2
out_dir=$3
rm -rf "$out_dir"
mkdir -p "$out_dir"
status=0
# $browser_options, when set, goes to browser_check.py.
check() {  # name msalign fasta [options...]
  local name=$1 msalign=$2 fasta=$3
  shift 3
  if ! "$binary" "$msalign" "$fasta" -o "$out_dir/$name" -q --threads 2 "$@" < /dev/null 2> "$out_dir/$name.log"; then
    echo "tessaline-search failed on $name:"
    cat "$out_dir/$name.log"
    return 1
  fi
  # Debian's Python, which has Debian's Selenium.
  /usr/bin/python3 "$source_dir/tests/output/report/browser_check.py" "$out_dir/$name" "$msalign" "$out_dir/$name/screenshots" \
    ${browser_options:-}
}
check histone-h4 "$source_dir/examples/search-h4/histone_h4_etd_scan1164.msalign" \
  "$source_dir/examples/search-h4/human_sp_top1k_with_h4.fasta" || status=$?
[ "$status" = 77 ] && exit 77
# One spectrum against its one protein: how a scientist checks a spectrum by hand.
check one-protein "$source_dir/examples/search-h4/histone_h4_etd_scan1164.msalign" \
  "$source_dir/examples/search-h4/histone_h4_P62805.fasta" || status=$?
# Seven spectra: with --fdr 0.5 some are identified and form proteoforms.
check mini-run "$source_dir/tests/e2e-search/data/mini.msalign" "$source_dir/tests/e2e-search/data/mini.fasta" \
  --fdr 0.5 || status=$?
# HCD spectra (b and y ions), and a run that mixes ETD and HCD spectra.
check hcd-run "$source_dir/tests/output/report/hcd_run.msalign" "$source_dir/tests/e2e-search/data/mini.fasta" \
  || status=$?
check mixed-run "$source_dir/tests/e2e-search/search-mixed-activations/mixed.msalign" \
  "$source_dir/tests/e2e-search/data/mini.fasta" || status=$?
# Spectra simulated by bench/simulate_run.py (seed 16, 8 ETD spectra of
# mini.fasta) whose modifications are told apart by their fragments: a
# dimethyl on R14, a phosphate on T40, an unexplained shift split over three
# residues.
browser_options=--localized check sites-run "$source_dir/tests/output/report/sites_run.msalign" \
  "$source_dir/tests/e2e-search/data/mini.fasta" || status=$?
exit "$status"
