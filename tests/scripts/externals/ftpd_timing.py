#!/usr/bin/python3
"""Times the FTP server's answer to PASS with the right password and with wrong ones, each on a fresh connection.

    ftpd_timing.py PORT USER PASSWORD
Prints "ok" when the quickest answers to the right and to the wrong passwords lie within a bound, or those times when
they do not. Load only ever adds to a time, so the quickest of each side is the one that a busy machine moves least. A coarse check of a comparison that does not stop at the first
difference, not a proof against timing attacks.
"""
import ftplib
import sys
import time

port, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3]
ROUNDS = 15
# Loopback answers take well under a millisecond; a server that slept on a failure, or stopped comparing at the
# first wrong byte of a long password, would be far outside this.
BOUND_SECONDS = 0.025


def time_pass(given):
    client = ftplib.FTP()
    client.connect("127.0.0.1", port, timeout=20)
    client.sendcmd("USER " + user)
    start = time.perf_counter()
    try:
        client.sendcmd("PASS " + given)
    except ftplib.error_perm:
        pass
    elapsed = time.perf_counter() - start
    client.close()
    return elapsed


# Wrong in the first byte, in the last, and in its length; rounds alternate so that load falls on both alike.
wrong = ["X" + password[1:], password[:-1] + "X", password + "X"]
right_times, wrong_times = [], []
for round_number in range(ROUNDS):
    right_times.append(time_pass(password))
    wrong_times.append(time_pass(wrong[round_number % len(wrong)]))

right, wrong_quickest = min(right_times), min(wrong_times)
if abs(right - wrong_quickest) > BOUND_SECONDS:
    print("failed: right %.4f s, wrong %.4f s" % (right, wrong_quickest))
    sys.exit(1)
print("ok")
