#!/usr/bin/env python3
"""Makes the image files that the tests need and ImageMagick does not write: chunks and markers put in by hand."""
import struct
import sys
import zlib


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_chunks(data):
    position = 8
    while position < len(data):
        length = struct.unpack('>I', data[position:position + 4])[0]
        yield data[position + 4:position + 8], data[position + 8:position + 8 + length]
        position += 12 + length


def add_gamma(source, target):
    """Puts a gAMA chunk of 1 / 2.2 after IHDR."""
    data = open(source, 'rb').read()
    out = data[:8]
    for kind, body in png_chunks(data):
        out += png_chunk(kind, body)
        if kind == b'IHDR':
            out += png_chunk(b'gAMA', struct.pack('>I', 45455))
    open(target, 'wb').write(out)


def palette_alpha(target):
    """A 2 x 1 palette image whose first entry is half transparent."""
    header = struct.pack('>IIBBBBB', 2, 1, 8, 3, 0, 0, 0)
    pixels = zlib.compress(b'\x00\x00\x01')
    out = b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'PLTE', b'\xff\x00\x00\x00\x00\xff')
    out += png_chunk(b'tRNS', b'\x80') + png_chunk(b'IDAT', pixels) + png_chunk(b'IEND', b'')
    open(target, 'wb').write(out)


def exif_orientation(source, target, orientation):
    """Puts a big-endian Exif block whose second entry is the orientation after the start of image."""
    data = open(source, 'rb').read()
    entries = struct.pack('>HHII', 0x010F, 2, 1, 0) + struct.pack('>HHIHH', 0x0112, 3, 1, int(orientation), 0)
    tiff = b'MM' + struct.pack('>HI', 42, 8) + struct.pack('>H', 2) + entries + struct.pack('>I', 0)
    body = b'Exif\x00\x00' + tiff
    segment = b'\xff\xe1' + struct.pack('>H', len(body) + 2) + body
    open(target, 'wb').write(data[:2] + segment + data[2:])


def jpeg_segments(data):
    position = 2
    while position < len(data) and data[position + 1] != 0xDA:
        length = struct.unpack('>H', data[position + 2:position + 4])[0]
        yield position, data[position:position + 2 + length]
        position += 2 + length


def split_icc(source, target):
    """Splits the ICC profile of a JPEG over three APP2 markers, stored last piece first."""
    data = open(source, 'rb').read()
    segments = list(jpeg_segments(data))
    start, icc = next((s, seg) for s, seg in segments if seg[1] == 0xE2 and seg[4:16] == b'ICC_PROFILE\x00')
    profile = icc[18:]
    third = (len(profile) + 2) // 3
    pieces = [profile[i * third:(i + 1) * third] for i in range(3)]
    markers = b''
    for number in (3, 1, 2):
        body = b'ICC_PROFILE\x00' + bytes([number, 3]) + pieces[number - 1]
        markers += b'\xff\xe2' + struct.pack('>H', len(body) + 2) + body
    open(target, 'wb').write(data[:start] + markers + data[start + len(icc):])


if __name__ == '__main__':
    commands = {'add-gamma': add_gamma, 'palette-alpha': palette_alpha, 'exif-orientation': exif_orientation,
                'split-icc': split_icc}
    commands[sys.argv[1]](*sys.argv[2:])
