# Sourced by the test scripts that need a tool the machine may lack.
#
#   missing "what is missing (the package that brings it)"
#
# skips the test (exit status 77, which CTest reports as skipped), except
# under CI=true, where everything the tests need is installed
# (scripts/setup.sh --tests) and a missing tool is a failure.
missing() {
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $1 (required under CI=true; scripts/setup.sh --tests installs it)"
    exit 1
  fi
  echo "$1; skipping"
  exit 77
}
