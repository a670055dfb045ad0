#!/usr/bin/python3
"""A name server on 127.0.0.1:53 that holds every answer until a file appears.

held_name_server.py READY RELEASE: writes READY once it listens; answers each query for an address with 127.0.0.1
only after RELEASE exists, and every other query with no answer at once. Queries for one name share the wait.
"""
import os
import socket
import struct
import sys
import time

ready, release = sys.argv[1], sys.argv[2]
TYPE_A = 1
CLASS_IN = 1

server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 53))
with open(ready, "w") as note:
    note.write("listening\n")


def question_end(query):
    at = 12
    while query[at] != 0:
        at += query[at] + 1
    return at + 5


def answer(query):
    ident, _flags, count = struct.unpack(">HHH", query[:6])
    end = question_end(query)
    kind = struct.unpack(">H", query[end - 4:end - 2])[0]
    header = struct.pack(">HHHHHH", ident, 0x8180, count, 1 if kind == TYPE_A else 0, 0, 0)
    record = b""
    if kind == TYPE_A:
        record = struct.pack(">HHHIH", 0xC00C, TYPE_A, CLASS_IN, 60, 4) + socket.inet_aton("127.0.0.1")
    return header + query[12:end] + record, kind == TYPE_A


while True:
    query, client = server.recvfrom(512)
    reply, held = answer(query)
    while held and not os.path.exists(release):
        time.sleep(0.02)
    server.sendto(reply, client)
