#!/usr/bin/env bash
# The script-test runner must fail a test stack, naming the file and the line, for each way in which a test can go
# wrong: a wrong value, a parse error, an uncaught error, a crash and a hang.
#
#     runner_test.sh program
set -u
cd "$(dirname "$0")/../../.."

program=$1
runner=tests/harness/run-script-test
fixtures=tests/harness/fixtures
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect_failure NAME PROGRAM FIXTURE TEXT...: the runner must exit non-zero and print every TEXT.
expect_failure() {
    local name=$1 under_test=$2 fixture=$3
    shift 3
    local output status before=$failures
    output=$("$runner" "$under_test" "$fixtures/$fixture" 2>&1)
    status=$?
    if ((status == 0)); then
        echo "$name: the runner passed $fixture"
        ((++failures))
    fi
    for text in "$@"; do
        if [[ $output != *"$text"* ]]; then
            echo "$name: the output lacks \"$text\""
            ((++failures))
        fi
    done
    ((failures == before)) || echo "$output"
}

expect_failure "wrong value" "$program" wrong_value.kiv \
    "wrong_value.kiv:3: expected \"3\", got \"2\"" "$fixtures/wrong_value.kiv:2: testSumIsWrong failed"
expect_failure "parse error" "$program" parse_error.kiv \
    "parse_error.kiv:3: parse error" "$fixtures/parse_error.kiv:2: testNeverRuns failed"
expect_failure "uncaught error" "$program" uncaught_error.kiv \
    "uncaught_error.kiv:4: uncaught error" "$fixtures/uncaught_error.kiv:2: testCallsNothing failed"
expect_failure "wrong case" "$program" wrong_case.kiv \
    "wrong_case.kiv:8: => 1 + 1: expected \"3\", got \"2\"" "$fixtures/wrong_case.kiv:2: testOneCaseIsWrong failed"
VEXEL_TEST_TIMEOUT=2 expect_failure "hang" "$program" hang.kiv \
    "$fixtures/hang.kiv:2: testNeverEnds did not end within 2 seconds"

# A program that dies of a signal stands for one that crashes.
cat >"$scratch/crashing-program" <<'PROGRAM'
#!/usr/bin/env bash
kill -SEGV $$
PROGRAM
chmod +x "$scratch/crashing-program"
expect_failure "crash" "$scratch/crashing-program" passes.kiv \
    "$fixtures/passes.kiv:2: testSumIsRight crashed with status 139"

# And a sound test passes, so that the failures above are not all there is.
if ! output=$("$runner" "$program" "$fixtures/passes.kiv" 2>&1); then
    echo "a passing test failed:"
    echo "$output"
    ((++failures))
fi

((failures == 0))
