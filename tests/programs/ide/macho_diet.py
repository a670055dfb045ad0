"""A small i386 Mach-O program with debugging symbols, for the slimming test, and the check of what slimming made.

    macho_diet.py make FILE       writes the program
    macho_diet.py check FILE      checks the slimmed program and prints its symbols' names in order
    macho_diet.py make-defined FILE, check-defined FILE   the same for a program without undefined symbols, whose
                                  last symbol range begins at the end of the table
"""
import struct
import sys

LC_SEGMENT, LC_SYMTAB, LC_DYSYMTAB = 0x1, 0x2, 0xB
# The program has no sections, so its symbols are absolute.
N_EXT, N_ABS, N_UNDF, N_SO, N_FUN = 0x01, 0x02, 0x00, 0x64, 0x24
LINKEDIT = 0x1000
EXTERNAL = 0x08000000

# In the order of the symbol table: locals, defined externals, undefined externals, with stabs among them.
SYMBOLS = [("_foo", N_ABS), ("main.c", N_SO), ("foo", N_ABS), ("_bar", N_ABS | N_EXT), ("_bar", N_FUN),
           ("_undef", N_UNDF | N_EXT)]


def segment(name, fileoff, filesize):
    return struct.pack("<II16sIIIIIIII", LC_SEGMENT, 56, name, 0x1000 if name == b"__TEXT" else 0x2000,
                       0x1000, fileoff, filesize, 7, 5, 0, 0)


def make(path, defined=False):
    symbols = SYMBOLS[:-1] if defined else SYMBOLS
    # The relocation and the indirect entry name the last external symbol.
    last = len(symbols) - (2 if defined else 1)
    strings = b"\0\0\0\0"
    entries = b""
    for name, kind in symbols:
        entries += struct.pack("<IBBHI", len(strings), kind, 0, 0, 0x1000)
        strings += name.encode() + b"\0"
    relocation = struct.pack("<II", 0x10, EXTERNAL | last)
    indirect = struct.pack("<II", last, 0x80000000)
    data = relocation + entries + indirect + strings
    symoff = LINKEDIT + 8
    stroff = symoff + len(entries) + len(indirect)
    commands = segment(b"__TEXT", 0, LINKEDIT) + segment(b"__LINKEDIT", LINKEDIT, len(data))
    commands += struct.pack("<6I", LC_SYMTAB, 24, symoff, len(symbols), stroff, len(strings))
    commands += struct.pack("<20I", LC_DYSYMTAB, 80, 0, 3, 3, 2, 5, 0 if defined else 1, 0, 0, 0, 0, 0, 0,
                            symoff + len(entries), 2, LINKEDIT, 1, 0, 0)
    header = struct.pack("<7I", 0xFEEDFACE, 7, 3, 2, 4, len(commands), 0)
    image = (header + commands).ljust(LINKEDIT, b"\0") + data
    open(path, "wb").write(image)


def fail(message):
    print(message)
    sys.exit(1)


def check(path, defined=False):
    image = open(path, "rb").read()
    magic, cpu, _, _, ncmds, _, _ = struct.unpack_from("<7I", image, 0)
    if magic != 0xFEEDFACE or cpu != 7 or ncmds != 4:
        fail("not the thin i386 program it was")
    at, commands = 28, {}
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", image, at)
        commands.setdefault(cmd, []).append(at)
        at += size
    symoff, nsyms, stroff, strsize = struct.unpack_from("<4I", image, commands[LC_SYMTAB][0] + 8)
    dysymtab = struct.unpack_from("<18I", image, commands[LC_DYSYMTAB][0] + 8)
    linkedit = struct.unpack_from("<II16sIIII", image, commands[LC_SEGMENT][1])
    strings = image[stroff:stroff + strsize]
    names = []
    for index in range(nsyms):
        strx, kind = struct.unpack_from("<IB", image, symoff + 12 * index)
        if kind > 0x1F:
            fail("a debugging symbol is left")
        names.append(strings[strx:strings.index(b"\0", strx)].decode())
    ilocal, nlocal, iextdef, nextdef, iundef, nundef = dysymtab[:6]
    if (ilocal, nlocal, iextdef, nextdef, iundef, nundef) != (0, 2, 2, 1, 3, 0 if defined else 1):
        fail("symbol ranges %s" % (dysymtab[:6],))
    indirectoff, nindirect, extreloff, nextrel = dysymtab[12:16]
    last = 2 if defined else 3
    if struct.unpack_from("<2I", image, indirectoff) != (last, 0x80000000):
        fail("indirect symbols %s" % (struct.unpack_from("<2I", image, indirectoff),))
    if struct.unpack_from("<II", image, extreloff) != (0x10, EXTERNAL | last):
        fail("the external relocation was not renumbered")
    if linkedit[2].rstrip(b"\0") != b"__LINKEDIT" or linkedit[6] != len(image) - LINKEDIT:
        fail("__LINKEDIT does not hold the new link-edit data")
    # "foo" is the tail of "_foo", and shares its bytes.
    foo = [struct.unpack_from("<I", image, symoff + 12 * i)[0] for i in range(2)]
    if foo[1] != foo[0] + 1:
        fail("foo does not reuse the tail of _foo")
    print(" ".join(names))


{"make": make, "check": check, "make-defined": lambda path: make(path, True),
 "check-defined": lambda path: check(path, True)}[sys.argv[1]](sys.argv[2])
