"""Rewrites every track header of a QuickTime or MP4 movie as a version 1 header, whose times and duration are 64
bits wide, and gives the tracks the durations named.

    long_track_headers.py FILE DURATION...    the first track gets the first duration, and so on

The movie box must come after the media data, so that no chunk offset moves when the headers grow.
"""
import struct
import sys

CONTAINERS = {b"moov", b"trak"}


def boxes(data, start, end):
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack_from(">I4s", data, at)
        header = 8
        if size == 1:
            size = struct.unpack_from(">Q", data, at + 8)[0]
            header = 16
        elif size == 0:
            size = end - at
        yield kind, data[at:at + header], data[at + header:at + size]
        at += size


def long_track_header(payload, duration):
    version, flags = payload[0], payload[1:4]
    if version != 0:
        sys.exit("the track header is not version 0")
    created, modified, track, reserved, _ = struct.unpack_from(">5I", payload, 4)
    return bytes([1]) + flags + struct.pack(">QQIIQ", created, modified, track, reserved, duration) + payload[24:]


def rebuild(data, durations):
    out = b""
    for kind, header, payload in boxes(data, 0, len(data)):
        if kind in CONTAINERS:
            payload = rebuild(payload, durations)
        elif kind == b"tkhd":
            payload = long_track_header(payload, durations.pop(0))
        # A box keeps the width of its size, so that the media data does not move.
        if len(header) == 16:
            out += struct.pack(">I4sQ", 1, kind, 16 + len(payload)) + payload
        else:
            out += struct.pack(">I4s", 8 + len(payload), kind) + payload
    return out


data = open(sys.argv[1], "rb").read()
kinds = [kind for kind, _, _ in boxes(data, 0, len(data))]
if b"mdat" in kinds[kinds.index(b"moov"):]:
    sys.exit("the media data follows the movie box")
durations = [int(word) for word in sys.argv[2:]]
open(sys.argv[1], "wb").write(rebuild(data, durations))
