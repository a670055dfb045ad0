"""Pairs of files for the binary patch test, and the rewrapping of our patches into the classic container.

    patch_pairs.py FOLDER                 writes NAME.old and NAME.new pairs into FOLDER
    patch_pairs.py --rewrap PATCH OUT     writes PATCH again as a bzip2-compressed "BSDIFF40" patch
"""
import bz2
import os
import random
import struct
import sys


def pairs():
    rng = random.Random(1234)
    base = bytes(rng.randrange(256) for _ in range(30000))
    text = b"".join(b"line %d of a text file\n" % i for i in range(2000))
    edited = bytearray(base)
    for i in range(50, len(edited), 613):
        edited[i] ^= 0x5A
    yield "equal", base, base
    yield "empty_old", b"", text[:5000]
    yield "empty_new", base, b""
    yield "edited", base, bytes(edited)
    yield "moved", base, base[20000:] + b"inserted" + base[:20000]
    yield "text", text, text.replace(b"1", b"one")


def offtout(value):
    return struct.pack("<Q", (-value) | (1 << 63) if value < 0 else value)


def rewrap(source, target):
    patch = open(source, "rb").read()
    control, differences, extra, new_size = struct.unpack(">4i", patch[:16])
    entries = struct.unpack(">%di" % (control // 4), patch[16:16 + control])
    blocks = [bz2.compress(b"".join(offtout(value) for value in entries)),
              bz2.compress(patch[16 + control:16 + control + differences]),
              bz2.compress(patch[16 + control + differences:16 + control + differences + extra])]
    if 16 + control + differences + extra != len(patch):
        sys.exit("the patch's lengths do not add up to its size")
    with open(target, "wb") as out:
        out.write(b"BSDIFF40" + offtout(len(blocks[0])) + offtout(len(blocks[1])) + offtout(new_size))
        for block in blocks:
            out.write(block)


if sys.argv[1] == "--rewrap":
    rewrap(sys.argv[2], sys.argv[3])
else:
    for name, old, new in pairs():
        open(os.path.join(sys.argv[1], name + ".old"), "wb").write(old)
        open(os.path.join(sys.argv[1], name + ".new"), "wb").write(new)
