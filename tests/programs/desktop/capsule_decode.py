"""Reads the capsule of a standalone application back, independently of the program that wrote it.

    capsule_decode.py program [stackfile]
    capsule_decode.py --section BYTES [stackfile]

Finds the ".project" section of the ELF or PE file (or takes the bytes of a project section from a file of their
own), unscrambles and inflates the capsule, checks both digests and the
layout of its sections, and prints one line for each section: its type and length. With a stack file, the main stack
section must hold exactly its bytes. Exits with 1 on any fault.
"""
import hashlib
import struct
import sys
import zlib

SPILLED = 0x80000000
GOLDEN = 0x9E3779B9
MASK = 0xFFFFFFFF
MAIN_STACK, DIGEST, PROLOGUE, END = 3, 2, 1, 0


def fail(message):
    print(message)
    sys.exit(1)


def pe_project_section(image):
    header, = struct.unpack_from("<I", image, 60)
    count, = struct.unpack_from("<H", image, header + 6)
    optional_size, = struct.unpack_from("<H", image, header + 20)
    table = header + 24 + optional_size
    for index in range(count):
        name, _, _, raw_size, raw_offset = struct.unpack_from("<8sIIII", image, table + 40 * index)
        if name == b".project":
            return raw_offset, raw_size
    fail("no .project section")


def project_section(elf):
    if elf[:2] == b"MZ":
        return pe_project_section(elf)
    if elf[:4] != b"\x7fELF":
        fail("not an ELF or PE file")
    wide = elf[4] == 2
    if wide:
        shoff, = struct.unpack_from("<Q", elf, 0x28)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 0x3A)
        layout, offset_at = "<IIQQQQIIQQ", (4, 5)
    else:
        shoff, = struct.unpack_from("<I", elf, 0x20)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", elf, 0x2E)
        layout, offset_at = "<IIIIIIIIII", (4, 5)
    sections = [struct.unpack_from(layout, elf, shoff + i * shentsize) for i in range(shnum)]
    names = sections[shstrndx]
    for section in sections:
        start = names[offset_at[0]] + section[0]
        name = elf[start:elf.index(b"\0", start)]
        if name == b".project":
            return section[offset_at[0]], section[offset_at[1]]
    fail("no .project section")


def keystream(word, index):
    mixed = (word ^ (index * GOLDEN)) & MASK
    mixed ^= mixed >> 16
    mixed = (mixed * 0x85EBCA6B) & MASK
    mixed ^= mixed >> 13
    mixed = (mixed * 0xC2B2AE35) & MASK
    mixed ^= mixed >> 16
    return mixed


def fold(digest):
    word = 0
    for (part,) in struct.iter_unpack("<I", digest):
        word ^= part
    return word


def unscramble(capsule):
    word, = struct.unpack(">I", capsule[-4:])
    body = capsule[:-4]
    count = len(body) // 4
    words = struct.unpack("<%dI" % count, body[:count * 4])
    plain = struct.pack("<%dI" % count, *(w ^ keystream(word, i) for i, w in enumerate(words)))
    return word, plain + body[count * 4:]


def header(stream, at):
    first, = struct.unpack_from(">I", stream, at)
    kind, length = (first >> 24) & 0x7F, first & 0xFFFFFF
    if not first & 0x80000000:
        return kind, length, 4
    second, = struct.unpack_from(">I", stream, at + 4)
    return kind | ((second >> 8) << 7), length | ((second & 0xFF) << 24), 8


def sections(stream):
    at, found = 0, []
    while True:
        kind, length, size = header(stream, at)
        body = stream[at + size:at + size + length]
        if kind == DIGEST and body != hashlib.md5(stream[:at]).digest():
            fail("the digest section does not match")
        found.append((kind, body))
        at += size + length
        at = (at + 3) // 4 * 4
        if kind == END:
            if at != len(stream):
                fail("bytes after the end section")
            return found


def main():
    if sys.argv[1] == "--section":
        del sys.argv[1]
        elf = open(sys.argv[1], "rb").read()
        offset, size = 0, len(elf)
    else:
        elf = open(sys.argv[1], "rb").read()
        offset, size = project_section(elf)
    word_size, = struct.unpack_from("<I", elf, offset)
    if word_size & SPILLED or word_size > size:
        fail("the size word %#x does not fit the section of %d bytes" % (word_size, size))
    word, plain = unscramble(elf[offset + 4:offset + word_size])
    inflater = zlib.decompressobj(-15)
    stream = inflater.decompress(plain)
    if not inflater.eof:
        fail("the deflate stream does not end")
    if len(inflater.unused_data) > 3 or inflater.unused_data.strip(b"\0"):
        fail("the padding before the scrambler word is %r" % inflater.unused_data)
    if fold(hashlib.md5(stream).digest()) != word:
        fail("the scrambler word is not the digest's")
    found = sections(stream)
    kinds = [kind for kind, _ in found]
    if kinds[0] != PROLOGUE or found[0][1] != bytes(8) or kinds[-2:] != [DIGEST, END]:
        fail("sections out of order: %s" % kinds)
    for kind, body in found:
        print(kind, len(body))
    if len(sys.argv) > 2:
        main_stack = [body for kind, body in found if kind == MAIN_STACK]
        if main_stack != [open(sys.argv[2], "rb").read()]:
            fail("the main stack is not the stack file")


main()
