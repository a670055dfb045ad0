#!/usr/bin/env python3
"""An echo server on 127.0.0.1 for the socket tests: listens on a port that the system chooses, prints it once it
listens, and sends each connection back what it reads until killed."""
import socket
import threading
import parent_watch


def echo(connection):
    with connection:
        while data := connection.recv(65536):
            connection.sendall(data)


def main():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    parent_watch.start()
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=echo, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    main()
