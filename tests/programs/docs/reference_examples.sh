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
    timeout --signal=KILL "${VEXEL_TEST_TIMEOUT-300}" "$2" -ui "$(dirname "$0")/reference_examples.kiv" </dev/null |
    tee "$scratch/output"
status=${PIPESTATUS[0]}
# An example that quits the program or crashes it ends the run before the count of examples.
if ! grep -aq '^[0-9]* examples, ' "$scratch/output"; then
    echo "the examples ended early, with status $status: one of them quit the program or crashed it"
    exit 1
fi
exit "$status"
