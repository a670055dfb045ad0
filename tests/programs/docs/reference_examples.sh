#!/usr/bin/env bash
# Runs the example of every entry of docs/reference/ in one process, and fails when one of them fails or shows
# other than its entry says.
#
#     reference_examples.sh vexel_reference program
set -u

scratch=$(mktemp -d)
trap 'chmod -R u+rwx "$scratch"; rm -rf "$scratch"' EXIT

"$1" --examples docs/reference "$scratch/examples" || exit 1
mkdir "$scratch/folders"
REFERENCE_EXAMPLES=$scratch/examples REFERENCE_SCRATCH=$scratch/folders \
    timeout --signal=KILL "${VEXEL_TEST_TIMEOUT-300}" "$2" -ui "$(dirname "$0")/reference_examples.kiv" </dev/null
