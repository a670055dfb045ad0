"""Small 32-bit Mach-O engines of either byte order, for the writer's PowerPC path, which no linker here makes.

    macho_engines.py ppc FILE      a big-endian PowerPC engine
    macho_engines.py i386 FILE     a little-endian i386 engine
    macho_engines.py installer FILE  the i386 engine with a "__PAYLOAD" segment before "__PROJECT"
    macho_engines.py word FILE     turns the big-endian size word at the start of a project section's bytes around

Each has "__TEXT", "__PROJECT" with one section, "__LINKEDIT" with a symbol table and a code signature of 16 bytes at
its end, a load command for Cocoa and a minimum macOS version of 10.4.
"""
import struct
import sys

LC_SEGMENT, LC_SYMTAB, LC_LOAD_DYLIB, LC_CODE_SIGNATURE, LC_VERSION_MIN_MACOSX = 0x1, 0x2, 0xC, 0x1D, 0x24
COCOA = b"/System/Library/Frameworks/Cocoa.framework/Versions/A/Cocoa\0"
PAGE = 0x1000


def engine(order, cputype, cpusubtype, installer=False):
    def segment(name, fileoff, filesize, sections=()):
        command = struct.pack(order + "II16sIIIIIIII", LC_SEGMENT, 56 + 68 * len(sections), name,
                              0x1000 + fileoff, max(filesize, PAGE), fileoff, filesize, 7, 5, len(sections), 0)
        for section, offset, size in sections:
            command += struct.pack(order + "16s16sIIIIIIIII", section, name, 0x1000 + offset, size, offset, 0, 0,
                                   0, 0, 0, 0)
        return command
    strings = b"\0\0\0\0_main\0"
    symbols = struct.pack(order + "IBBHI", 4, 0x0F, 1, 0, 0x1000)
    signature = b"\xfa\xde\x0c\xc0".ljust(16, b"\0")
    linkedit = symbols + strings + signature
    dylib_name = COCOA + b"\0" * ((-len(COCOA)) % 4)
    reserved = 2 if installer else 1
    linkedit_at = (1 + reserved) * PAGE
    commands = segment(b"__TEXT", 0, PAGE)
    if installer:
        commands += segment(b"__PAYLOAD", PAGE, PAGE, [(b"__payload", PAGE, PAGE)])
    commands += segment(b"__PROJECT", reserved * PAGE, PAGE, [(b"__project", reserved * PAGE, PAGE)])
    commands += segment(b"__LINKEDIT", linkedit_at, len(linkedit))
    commands += struct.pack(order + "6I", LC_SYMTAB, 24, linkedit_at, 1, linkedit_at + len(symbols), len(strings))
    commands += struct.pack(order + "6I", LC_LOAD_DYLIB, 24 + len(dylib_name), 24, 0, 0, 0) + dylib_name
    commands += struct.pack(order + "4I", LC_CODE_SIGNATURE, 16, linkedit_at + len(linkedit) - len(signature),
                            len(signature))
    commands += struct.pack(order + "4I", LC_VERSION_MIN_MACOSX, 16, 0x000A0400, 0x000A0400)
    header = struct.pack(order + "7I", 0xFEEDFACE, cputype, cpusubtype, 2, 7 + installer, len(commands), 0)
    return (header + commands).ljust(linkedit_at, b"\0") + linkedit


if sys.argv[1] == "word":
    data = bytearray(open(sys.argv[2], "rb").read())
    data[0:4] = data[3::-1]
    open(sys.argv[2], "wb").write(bytes(data))
else:
    made = engine(">", 18, 10) if sys.argv[1] == "ppc" else engine("<", 7, 3, sys.argv[1] == "installer")
    open(sys.argv[2], "wb").write(made)
