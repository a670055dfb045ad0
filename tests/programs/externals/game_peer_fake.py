"""Peers of a game session that misbehave, for game_peers.kiv.

    game_peer_fake.py silent PORT            accepts connections on PORT and never answers
    game_peer_fake.py oversized HOST PORT    connects to the session at HOST:PORT and announces a large frame at once,
                                             then says nothing, then says hello with an identifier that is no number,
                                             then as 777, and announces a frame of 4 GB
"""
import socket
import struct
import sys
import time

HELLO, ACCEPT, DATA = 1, 2, 3


def frame(kind, payload):
    return struct.pack(">BI", kind, len(payload)) + payload


def silent(port):
    listener = socket.create_server(("0.0.0.0", port))
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def closed_within(connection, seconds):
    connection.settimeout(seconds)
    try:
        return connection.recv(5) == b""
    except socket.timeout:
        return False


def oversized(host, port):
    # Before the hello only small frames are taken, and a connection that says nothing is let go.
    early = socket.create_connection((host, port))
    early.sendall(struct.pack(">BI", HELLO, 1024 * 1024))
    assert closed_within(early, 5), "a large frame before the hello was waited for"
    silent = socket.create_connection((host, port))
    assert closed_within(silent, 30), "a connection that said nothing was kept"
    # A hello whose identifier would break a list of peers is not answered.
    stranger = socket.create_connection((host, port))
    stranger.sendall(frame(HELLO, b"7\n8\0stranger"))
    assert closed_within(stranger, 30), "a bad hello was answered"
    connection = socket.create_connection((host, port))
    connection.sendall(frame(HELLO, b"777\0stranger"))
    answer = connection.recv(5)
    assert answer[0] == ACCEPT, answer
    connection.sendall(struct.pack(">BI", DATA, 0xFFFFFFF0) + b"x" * 100)
    # The session cuts the link off: the read ends.
    connection.settimeout(30)
    while connection.recv(65536):
        pass
    print("cut off")


if __name__ == "__main__":
    if sys.argv[1] == "silent":
        silent(int(sys.argv[2]))
    else:
        oversized(sys.argv[2], int(sys.argv[3]))
