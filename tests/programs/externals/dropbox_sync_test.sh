#!/usr/bin/env bash
# Runs dropbox_sync.kiv against dropbox_server.py on a loopback port: alone with no Secret Service, then as two
# engines, each with a mirror of its own, that share a keyring on a private session bus and see each other's files.
set -euo pipefail
program=$1
cd "$(dirname "$0")/../../.."
source tests/programs/externals/dropbox_fixture.sh
test=tests/programs/externals/dropbox_sync.kiv

env -u DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus \
    tests/harness/run-script-test "$program" "$test" testAlone

mkdir -p "$scratch/one" "$scratch/two"
cp -r "$scratch/data/applications" "$scratch/one/" && cp -r "$scratch/data/applications" "$scratch/two/"
dbus-run-session -- bash -c '
    set -euo pipefail
    source tests/programs/externals/keyring.sh
    # The alone tests wrote a file of theirs: the two engines begin from a service without it.
    XDG_DATA_HOME=$2/one tests/harness/run-script-test "$0" "$1" testEngineOneWritesAfterLinking
    XDG_DATA_HOME=$2/two tests/harness/run-script-test "$0" "$1" testEngineTwoSeesThemAndAnswers
    XDG_DATA_HOME=$2/one tests/harness/run-script-test "$0" "$1" testEngineOneSeesTheAnswer' \
    "$program" "$test" "$scratch"
