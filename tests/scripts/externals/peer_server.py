#!/usr/bin/env python3
"""A peer for the socket external's tests: listens on 127.0.0.1, on a port that the system chooses, and runs the shell
command for each connection with the connection as its standard input and output.

    peer_server.py PORT-FILE COMMAND

The port is written to PORT-FILE once the server listens; the file appears whole, so that a test that sees it can
read it at once. The server ends when the process that started it goes.
"""
import os
import signal
import socket
import subprocess
import sys
import threading
import time


def exit_when_orphaned(parent):
    while os.getppid() == parent:
        time.sleep(1)
    os._exit(0)


def main():
    port_file, command = sys.argv[1], sys.argv[2]
    # The commands end on their own; nothing waits for them.
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(port_file + ".part", "w") as out:
        out.write("%d\n" % listener.getsockname()[1])
    os.rename(port_file + ".part", port_file)
    threading.Thread(target=exit_when_orphaned, args=(os.getppid(),), daemon=True).start()
    while True:
        connection, _ = listener.accept()
        with connection:
            subprocess.Popen(["sh", "-c", command], stdin=connection, stdout=connection)


if __name__ == "__main__":
    main()
