#!/usr/bin/env python3
"""Writes a small HyperCard stack, byte by byte, for the import tests.

    hypercard_stack.py FOLDER [NAME]

makes NAME.data (the data fork), NAME.rsrc (the resource fork) and NAME.info (the 128-byte header that macutils reads
beside them, so that `macstream NAME.info` and `binhex NAME.info` wrap both forks). NAME defaults to "stack".

The stack is in the second block layout, big-endian throughout:

- a stack block of 400 by 300 pixels whose script holds the Macintosh not-equal character;
- a master block (skipped by readers), the list block and one page block that orders the cards Two, Three, One and
  marks Three; a fourth card, Lost, is in no page and so is not imported;
- a font table (Courier and Geneva) and a style table: style 1 is Courier 14 bold, style 2 italic;
- two backgrounds: Plain, with a picture, a background field and a button with a script and an icon; and Notes, with
  a scrolling field whose text all cards share;
- the cards: One has a card button with a script, a card field whose text has two style runs, a popup button whose
  second item is chosen, and a check box, aligned right and checked on this card only; Two has its own text
  in Plain's field and a button whose hilite all cards share, on; Three has a painted card picture, a
  black-and-white checkerboard;
- a picture (3002) that no card or background shows;
- a tail block.

The resource fork holds two icons (ICON 2000 "Star", whose id is that of the background Plain, and ICON 4003 "Moon",
whose id is only that of the card that is not imported), a cursor (CURS 128 "Hand", hot spot v 3, h 5), a sound
('snd ' 5 "Boing": 100 samples at 22254 Hz, base note 72, one octave above middle C) and a resource that importers do
not convert ('STR ' 1 "Other").
"""
import struct
import sys
from pathlib import Path

LAYOUT = 2


def block(kind, block_id, body, size=None):
    """A block: its size, its type and its id, then the body, at least as long as `size` says."""
    data = struct.pack(">I4sI", 0, kind, block_id) + body
    if size is not None:
        data = data.ljust(size, b"\0")
    data = data.ljust((len(data) + 3) // 4 * 4, b"\0")
    return struct.pack(">I", len(data)) + data[4:]


def at(buffer, offset, fmt, *values):
    struct.pack_into(fmt, buffer, offset, *values)


def stack_block():
    body = bytearray(2048 - 12)
    at(body, 108 - 12, ">b", LAYOUT)
    at(body, 440 - 12, ">HH", 300, 400)
    script = b"on openStack\r  if 1 \xad 2 then beep\rend openStack"
    body[1536 - 12:1536 - 12 + len(script)] = script
    return block(b"STAK", 0xFFFFFFFF, bytes(body))


def list_block(entry_size):
    body = bytearray(32 - 12)
    at(body, 28 - 12, ">H", entry_size)
    return block(b"LIST", 1500, bytes(body))


def page_block(entries, entry_size):
    body = bytearray(24 - 12)
    for card_id, marked in entries:
        entry = bytearray(entry_size)
        at(entry, 0, ">IB", card_id, 0x10 if marked else 0)
        body += entry
    body += bytes(entry_size)  # A card id of 0 ends the page.
    return block(b"PAGE", 1600, bytes(body))


def font_table(fonts):
    body = bytearray(24 - 12)
    at(body, 18 - 12, ">H", len(fonts))
    for font_id, name in fonts:
        entry = struct.pack(">H", font_id) + name + b"\0"
        body += entry.ljust((len(entry) + 1) // 2 * 2, b"\0")
    return block(b"FTBL", 1700, bytes(body))


def style_table(styles):
    body = bytearray(24 - 12)
    at(body, 18 - 12, ">H", len(styles))
    for number, font_id, text_style, size in styles:
        entry = bytearray(24)
        at(entry, 0, ">I", number)
        at(entry, 12, ">hHh", font_id, text_style, size)
        body += entry
    return block(b"STBL", 1800, bytes(body))


def part(part_id, kind, rect, first_flags, second_flags, style, name, script=b"", icon=0, font=-1, size=12,
         text_style=0xFFFF, line_height=16, title_width=0, align=0):
    top, left, bottom, right = rect
    data = bytearray(30)
    at(data, 2, ">HBBhhhhBBhhhhhHh", part_id, kind, first_flags, top, left, bottom, right, second_flags, style,
       title_width, icon, align, font, size, text_style, line_height)
    data += name + b"\0\0" + script + b"\0"
    data = data.ljust((len(data) + 1) // 2 * 2, b"\0")
    at(data, 0, ">H", len(data))
    return bytes(data)


def content(part_id, text, runs=()):
    """A content of the second layout: a negative id for a card part, a positive one for a background part."""
    if runs:
        style = struct.pack(">H", 0x8000 + 2 + 4 * len(runs)) + b"".join(struct.pack(">HH", *run) for run in runs)
    else:
        style = b"\0"
    body = style + text
    data = struct.pack(">hH", part_id, len(body)) + body
    return data.ljust((len(data) + 1) // 2 * 2, b"\0")


def element(kind, element_id, bitmap_id, parts, contents, name, script, background_id=0, flags=0):
    card = kind == b"CARD"
    head = bytearray((54 if card else 50) - 12)
    at(head, 16 - 12, ">I", bitmap_id)
    at(head, 20 - 12, ">B", flags)
    if card:
        at(head, 36 - 12, ">I", background_id)
    at(head, (40 if card else 36) - 12, ">H", len(parts))
    at(head, (48 if card else 44) - 12, ">H", len(contents))
    body = bytes(head) + b"".join(parts) + b"".join(contents) + name + b"\0" + script + b"\0"
    return block(kind, element_id, body)


def bitmap(bitmap_id, rect, code, mask_rect=(0, 0, 0, 0), mask_code=b""):
    head = bytearray(64 - 12)
    at(head, 32 - 12, ">hhhh", *mask_rect)
    at(head, 40 - 12, ">hhhh", *rect)
    at(head, 56 - 12, ">I", len(mask_code))
    return block(b"BMAP", bitmap_id, bytes(head) + mask_code + code)


def data_fork():
    entry_size = 6
    plain_parts = [
        part(1, 2, (10, 10, 40, 380), 0x00, 0x20, 2, b"Title", font=22, size=14, text_style=0x0100),
        part(2, 1, (250, 300, 280, 380), 0x00, 0x80, 8, b"Next", b"on mouseUp\r  go next card\rend mouseUp",
             icon=2000),
    ]
    notes_parts = [part(1, 2, (60, 10, 200, 380), 0x08, 0x00, 7, b"Notes")]
    one_parts = [
        part(3, 1, (50, 20, 80, 120), 0x00, 0x80, 3, b"Hello", b"on mouseUp\r  beep\rend mouseUp", size=10),
        part(4, 2, (100, 20, 160, 300), 0x00, 0x00, 1, b"Body"),
        part(5, 1, (180, 20, 200, 200), 0x00, 0x80, 11, b"Choice", icon=2, title_width=40),
        part(6, 1, (210, 20, 230, 200), 0x00, 0x90, 5, b"Agree", align=255),
    ]
    # Four black rows and twelve white ones, 64 pixels wide.
    background_picture = bytes([0xA4, 0x82, 0xAC, 0x81])
    # A checkerboard of the two pattern bytes, every pixel inside the mask.
    checkerboard = bytes([0xBF, 0x84, 0x84])
    solid_mask = bytes([0xBF, 0x82, 0x82])
    blocks = [
        stack_block(),
        block(b"MAST", 0xFFFFFFFF, bytes(20)),
        list_block(entry_size),
        page_block([(4001, False), (4002, True), (4000, False)], entry_size),
        font_table([(22, b"Courier"), (3, b"Geneva")]),
        style_table([(1, 22, 0x0100, 14), (2, -1, 0x0200, -1)]),
        bitmap(3000, (0, 0, 16, 64), background_picture),
        bitmap(3001, (100, 64, 132, 128), checkerboard, (100, 64, 132, 128), solid_mask),
        bitmap(3002, (0, 0, 16, 64), background_picture),
        element(b"BKGD", 2000, 3000, plain_parts, [], b"Plain", b"on openCard\r  put empty\rend openCard"),
        element(b"BKGD", 2001, 0, notes_parts, [content(1, b"Shared\rnotes")], b"Notes", b""),
        element(b"CARD", 4000, 0, one_parts,
                [content(1, b"Welcome"), content(-4, b"Hello world\rSecond", [(0, 1), (6, 2)]),
                 content(-5, b"Red\rGreen\rBlue"), content(-6, b"1")],
                b"One", b"", background_id=2000),
        element(b"CARD", 4001, 0, [part(7, 1, (40, 20, 60, 120), 0x00, 0x40, 8, b"Lit")],
                [content(1, b"Page two")], b"Two", b"", background_id=2000),
        element(b"CARD", 4002, 3001, [], [], b"Three", b"", background_id=2001),
        element(b"CARD", 4003, 0, [], [], b"Lost", b"", background_id=2000),
        block(b"TAIL", 0xFFFFFFFF, bytes(20)),
    ]
    return b"".join(blocks)


def sound():
    header = bytearray(42)
    at(header, 0, ">HHHIHHHI", 1, 1, 5, 0, 1, 0x8051, 0, 20)
    at(header, 24, ">IHH", 100, 22254, 0)
    at(header, 40, ">BB", 0, 72)
    return bytes(header) + bytes((128 + i) % 256 for i in range(100))


def resource_fork():
    star = b"".join(((0x80 >> (row % 8)) * 0x01010101).to_bytes(4, "big") for row in range(32))
    hand = bytes([0x0F, 0xF0] * 16) + bytes([0xFF, 0xFF] * 16) + struct.pack(">hh", 3, 5)
    resources = [(b"ICON", [(2000, b"Star", star), (4003, b"Moon", star)]), (b"CURS", [(128, b"Hand", hand)]),
                 (b"snd ", [(5, b"Boing", sound())]), (b"STR ", [(1, b"Other", b"\x05Other")])]
    data = bytearray()
    names = bytearray()
    references = []
    for kind, items in resources:
        for resource_id, name, payload in items:
            references.append((resource_id, len(names), len(data)))
            names += bytes([len(name)]) + name
            data += struct.pack(">I", len(payload)) + payload
    type_list = bytearray(struct.pack(">H", len(resources) - 1))
    reference_list = bytearray()
    list_start = 2 + 8 * len(resources)
    index = 0
    for kind, items in resources:
        type_list += struct.pack(">4sHH", kind, len(items) - 1, list_start + len(reference_list))
        for _ in items:
            resource_id, name_offset, data_offset = references[index]
            index += 1
            reference_list += struct.pack(">hHI", resource_id, name_offset, data_offset) + bytes(4)
    map_body = bytes(type_list + reference_list)
    data_offset = 256
    map_offset = data_offset + len(data)
    resource_map = bytearray(28)
    at(resource_map, 24, ">HH", 28, 28 + len(map_body))
    resource_map = bytes(resource_map) + map_body + bytes(names)
    header = struct.pack(">IIII", data_offset, map_offset, len(data), len(resource_map)).ljust(data_offset, b"\0")
    return header + bytes(data) + resource_map


def info(name, data_length, resource_length):
    header = bytearray(128)
    header[1] = len(name)
    header[2:2 + len(name)] = name
    header[65:73] = b"STAKWILD"
    at(header, 83, ">II", data_length, resource_length)
    return bytes(header)


def main():
    folder = Path(sys.argv[1])
    name = sys.argv[2] if len(sys.argv) > 2 else "stack"
    data, resources = data_fork(), resource_fork()
    (folder / f"{name}.data").write_bytes(data)
    (folder / f"{name}.rsrc").write_bytes(resources)
    (folder / f"{name}.info").write_bytes(info(name.encode(), len(data), len(resources)))


if __name__ == "__main__":
    main()
