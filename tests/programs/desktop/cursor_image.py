#!/usr/bin/env python3
"""Prints the width, height and hot spot of the cursor that the X server shows now, or "blank" when it shows none."""
import ctypes
import ctypes.util


class CursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short),
        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
        ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p),
    ]


x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
x11.XOpenDisplay.restype = ctypes.c_void_p
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
image = xfixes.XFixesGetCursorImage(display).contents
pixels = [image.pixels[index] & 0xFFFFFFFF for index in range(image.width * image.height)]
if not any(pixel >> 24 for pixel in pixels):
    # A hidden pointer is a cursor with nothing to see, whatever its size.
    print("blank")
else:
    # The pixel at the hot spot, as alpha, red, green and blue.
    hot = pixels[min(image.yhot * image.width + image.xhot, len(pixels) - 1)]
    print(image.width, image.height, image.xhot, image.yhot, "%08X" % hot)
