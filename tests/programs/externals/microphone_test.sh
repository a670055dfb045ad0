#!/usr/bin/env bash
# Runs microphone.kiv with no sound server, and then with a PulseAudio server of its own whose default input is the
# monitor of a null sink that plays a 440 Hz tone.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
command -v pulseaudio >/dev/null && command -v pactl >/dev/null && command -v sox >/dev/null || exit 77
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR=$scratch PULSE_RUNTIME_PATH=$scratch/pulse HOME=$scratch
test=tests/programs/externals/microphone.kiv
tests/harness/run-script-test "$program" "$test" testNo
# A recorder that cannot be made (no encoder for the format) is written to the log with its reason; one that is made
# but does not start (no input) is not.
log_of() {
    mkdir -p "$scratch/log"
    TEST_FILE=$(realpath "$test") TEST_HANDLER=$1 TEST_FOLDER=$scratch/log TEST_PROGRAM=$(realpath "$program") \
        "$program" -ui tests/harness/runner.kiv 2>&1 </dev/null
}
# Each log is taken whole before it is searched, and a negated search would not stop the script, so each says so.
refused=$(log_of testNoServerAFormatWithoutEncoderIsRefused)
if ! grep -q '^AVAudioRecorder Error: .* (-\?[0-9]\+)$' <<<"$refused"; then
    echo "a recorder that could not be made was not logged: $refused"
    exit 1
fi
unstarted=$(log_of testNoServerNoInputAndNoRecording)
if grep -q 'AVAudioRecorder Error' <<<"$unstarted"; then
    echo "a recording that did not start was logged: $unstarted"
    exit 1
fi
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit=no --log-target=stderr --log-level=error \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=tone" 2>"$scratch/pulse.log" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 600); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl load-module module-sine sink=tone frequency=440 >/dev/null
pactl set-default-source tone.monitor
# The server is frozen and thawed by one of the tests.
MICROPHONE_SERVER=$server tests/harness/run-script-test "$program" "$test" testServer
