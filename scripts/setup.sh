#!/usr/bin/env bash
# Installs the Debian packages needed to build Tessaline, and with --tests
# those its tests need as well (with --bench the benchmarks', with --workflow
# the Snakemake workflow's), when any is missing. Safe to run again and
# again: when everything is there it prints one line and changes nothing. Runs
# apt-get as root, or through sudo.
#
#   scripts/setup.sh [--tests | --bench | --workflow]
set -euo pipefail

# The Debian packages to build and test. New build dependencies go here, one
# per line, under their real package names (not virtual ones, which dpkg never
# reports as installed).
PACKAGES=(
  cmake
  g++
  make
  libgtest-dev
  libcli11-dev
  zlib1g-dev
)

# What the tests need besides: the report's check in a real browser (headless
# Chromium driven through Selenium, with Debian's own Python), and what the
# workflow of many runs needs to run on small simulated studies: Snakemake,
# TopFD (in toppic) for mzML runs and SciPy for the comparison of two groups.
TEST_PACKAGES=(
  chromium
  chromium-driver
  python3-selenium
  snakemake
  toppic
  python3-scipy
)

# What the workflow in workflow/ needs to run, and no more: the same three as
# the tests' (keep both lists in step).
WORKFLOW_PACKAGES=(
  snakemake
  toppic
  python3-scipy
)

# What the benchmarks in bench/ need besides: TopPIC and TopFD, the peers they
# are compared with, Debian's matplotlib for their plots, and perf for
# bench/profile_stages.py.
BENCH_PACKAGES=(
  toppic
  python3-matplotlib
  linux-perf
)

case "${1:-}" in
  --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  --bench) PACKAGES+=("${BENCH_PACKAGES[@]}") ;;
  --workflow) PACKAGES+=("${WORKFLOW_PACKAGES[@]}") ;;
  "") ;;
  *)
    echo "usage: scripts/setup.sh [--tests | --bench | --workflow]" >&2
    exit 2
    ;;
esac

fail() {
  echo "setup: $*" >&2
  exit 1
}

if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
  fail "needs dpkg and apt-get (Debian or Ubuntu); install these packages yourself: ${PACKAGES[*]}"
fi

missing=()
for package in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages are installed (${PACKAGES[*]})"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo > /dev/null; then
  as_root=(sudo)
else
  fail "missing packages: ${missing[*]}; run this script as root, or install sudo, or install them yourself"
fi

echo "setup: installing ${missing[*]}"
# No questions asked, also with no terminal (CI): apt-get -y and a
# non-interactive debconf front end; stdin is not read.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q < /dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}" < /dev/null

for package in "${missing[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2> /dev/null || true)
  [ "$status" = "install ok installed" ] || fail "$package is still not installed"
done
echo "setup: done"
