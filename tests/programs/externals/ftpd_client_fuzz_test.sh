#!/usr/bin/env bash
# A short run of the FTP server's network fuzzer, with a seed of its own so that each run sends the same sessions.
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/../../.."
exec /usr/bin/python3 fuzz/ftpd_client.py "$program" --seconds 20 --seed 38 --clients 2
