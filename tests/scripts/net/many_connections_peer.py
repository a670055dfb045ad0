#!/usr/bin/env python3
"""Opens COUNT connections to 127.0.0.1:PORT at once, sends a line on each and checks that each answers it back.

Prints "echoed COUNT" when all did, or what went wrong, and closes every connection at the end.
"""
import selectors
import socket
import sys


def main(port, count):
    selector = selectors.DefaultSelector()
    waiting = {}
    for index in range(count):
        connection = socket.create_connection(("127.0.0.1", port), timeout=30)
        connection.setblocking(False)
        line = b"line %d\n" % index
        waiting[connection] = [line, b""]
        selector.register(connection, selectors.EVENT_READ)
    for connection, (line, _) in waiting.items():
        connection.setblocking(True)
        connection.sendall(line)
        connection.setblocking(False)
    echoed = 0
    while echoed < count:
        events = selector.select(timeout=30)
        if not events:
            print("no answer from %d connections" % (count - echoed))
            return 1
        for key, _ in events:
            connection = key.fileobj
            entry = waiting[connection]
            received = connection.recv(4096)
            if not received:
                print("a connection closed early")
                return 1
            entry[1] += received
            if entry[1].endswith(b"\n"):
                if entry[1] != entry[0]:
                    print("wrong answer %r for %r" % (entry[1], entry[0]))
                    return 1
                selector.unregister(connection)
                echoed += 1
    for connection in waiting:
        connection.close()
    print("echoed %d" % echoed)
    return 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), int(sys.argv[2])))
