#!/usr/bin/env bash
# What the FTP server logs, heard in a system log of the test's own.
exec bash "$(dirname "$0")/with_system_log.sh" "$1" tests/programs/externals/ftpd_log.kiv
