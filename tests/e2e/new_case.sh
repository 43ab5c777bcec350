#!/usr/bin/env bash
# Records a new end-to-end case from the current behaviour of the binary:
#   tests/e2e/new_case.sh BINARY CASE_DIR
# CASE_DIR must already hold its args and the input files that differ from the
# defaults (and skip_defaults or setup.sh if it needs them); run_case.sh
# describes the layout. The run is the one run_case.sh makes; the usage banner
# in its output is recorded as the placeholder line. Read the recorded
# expected_stdout before committing it: it becomes the contract.
exec bash "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/run_case.sh" --record "$@"
