"""Judges a Windows application that the builder wrote, with pefile.

    pe_judge.py icon FILE COUNT          writes an icon file of COUNT images
    pe_judge.py check OUTPUT ENGINE [resources-only]
                                         checks the output against what the PE writer promises, and prints its resources

Exits with 1 and says why when a promise is broken.
"""
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def fail(message):
    print(message)
    sys.exit(1)


def write_icon(path, count):
    images = [bytes([index + 1]) * (40 + 8 * index) for index in range(count)]
    header = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * count
    entries = b""
    for index, image in enumerate(images):
        entries += struct.pack("<BBBBHHII", 16 * (index + 1), 16 * (index + 1), 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    open(path, "wb").write(header + entries + b"".join(images))


def check_sorted(directory, where):
    names = [entry.name.string for entry in directory.entries if entry.name is not None]
    ids = [entry.id for entry in directory.entries if entry.name is None]
    if names != sorted(names) or ids != sorted(ids):
        fail("entries of %s are not sorted: %s %s" % (where, names, ids))
    if directory.struct.NumberOfNamedEntries != len(names) or directory.struct.NumberOfIdEntries != len(ids):
        fail("the counts of %s are wrong" % where)
    for entry in directory.entries:
        if hasattr(entry, "directory"):
            check_sorted(entry.directory, "%s/%s" % (where, entry.name or entry.id))


def check(output, engine, resources_only):
    pe = pefile.PE(output)
    # A small engine is mostly the zeros that pad its sections to a page, which pefile takes for a sign of damage.
    warnings = [w for w in pe.get_warnings() if not w.startswith("Byte 0x00 makes up")]
    if warnings:
        fail("pefile warns: %s" % warnings)
    sections = pe.sections
    names = [s.Name.rstrip(b"\0") for s in sections]
    if names[-2:] != [b".project", b".rsrc"]:
        fail("sections: %s" % names)
    project, resources = sections[-2], sections[-1]
    original = pefile.PE(engine).sections[-1]
    kept = (resources.VirtualAddress, resources.PointerToRawData) == (original.VirtualAddress, original.PointerToRawData)
    follows = resources.VirtualAddress == project.VirtualAddress + project.SizeOfRawData and \
        resources.PointerToRawData == project.PointerToRawData + project.SizeOfRawData
    # Without a stack file the project is not written, and the resources stay where they were.
    if not (kept if resources_only else follows):
        fail("the resources are not where they belong")
    # An installer's payload comes first: its size word, then as many bytes, and the project follows it.
    if len(sections) > 2 and names[-3] == b".payload":
        payload = sections[-3]
        if (project.VirtualAddress, project.PointerToRawData) != \
                (payload.VirtualAddress + payload.SizeOfRawData, payload.PointerToRawData + payload.SizeOfRawData):
            fail("the project does not follow the payload")
        word, = struct.unpack_from("<I", pe.get_data(payload.VirtualAddress, 4))
        print("payload", word - 4)
    if pe.OPTIONAL_HEADER.SizeOfImage != resources.VirtualAddress + resources.SizeOfRawData:
        fail("SizeOfImage is %#x" % pe.OPTIONAL_HEADER.SizeOfImage)
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[2]
    if (directory.VirtualAddress, directory.Size) != (resources.VirtualAddress, resources.SizeOfRawData):
        fail("the resource directory is not the section")
    if len(open(output, "rb").read()) != resources.PointerToRawData + resources.SizeOfRawData:
        fail("the file does not end with the resource section")
    check_sorted(pe.DIRECTORY_ENTRY_RESOURCE, "root")
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for item in kind.directory.entries:
            for language in item.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                found.setdefault(kind.id, {})[item.id] = data
    for kind in sorted(found):
        print(kind, " ".join(str(key) for key in sorted(found[kind])))
    if RT_VERSION in found:
        info = pe.FileInfo[0] if hasattr(pe, "FileInfo") else []
        for block in info:
            if block.Key == b"StringFileInfo":
                for table in block.StringTable:
                    for key, value in sorted(table.entries.items()):
                        print("string", key.decode(), value.decode())
        fixed = pe.VS_FIXEDFILEINFO[0]
        print("fixed", "%08x%08x" % (fixed.FileVersionMS, fixed.FileVersionLS),
              "%08x%08x" % (fixed.ProductVersionMS, fixed.ProductVersionLS))
    if RT_MANIFEST in found:
        print("manifest", found[RT_MANIFEST][1].decode())
    if RT_GROUP_ICON in found:
        for group in sorted(found[RT_GROUP_ICON]):
            data = found[RT_GROUP_ICON][group]
            count, = struct.unpack_from("<H", data, 4)
            ids = [struct.unpack_from("<H", data, 6 + 14 * i + 12)[0] for i in range(count)]
            print("group", group, " ".join(map(str, ids)))


if sys.argv[1] == "icon":
    write_icon(sys.argv[2], int(sys.argv[3]))
else:
    check(sys.argv[2], sys.argv[3], len(sys.argv) > 4)
