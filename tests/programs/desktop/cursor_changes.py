#!/usr/bin/env python3
"""Prints a line each time the X server shows another cursor, until it is killed: the serial number of that cursor,
then its width, height, hot spot and the pixel at its hot spot as cursor_image.py gives them, or "gone" when another
cursor already shows by the time it is looked at. A cursor that shows only for a moment is still reported, by its
serial number, which stays the same each time the same cursor shows."""
import ctypes
import ctypes.util
import sys

DISPLAY_CURSOR_NOTIFY_MASK = 1
CURSOR_NOTIFY = 1


class CursorImage(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short), ("y", ctypes.c_short),
        ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
        ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
        ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
        ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p),
    ]


class CursorNotifyEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("subtype", ctypes.c_int),
        ("cursor_serial", ctypes.c_ulong), ("timestamp", ctypes.c_ulong), ("cursor_name", ctypes.c_ulong),
    ]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("cursor", CursorNotifyEvent), ("pad", ctypes.c_long * 24)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xfixes.XFixesSelectCursorInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]


def shape(image):
    pixels = [image.pixels[index] & 0xFFFFFFFF for index in range(image.width * image.height)]
    if not any(pixel >> 24 for pixel in pixels):
        return "blank"
    hot = pixels[min(image.yhot * image.width + image.xhot, len(pixels) - 1)]
    return "%d %d %d %d %08X" % (image.width, image.height, image.xhot, image.yhot, hot)


display = x11.XOpenDisplay(None)
event_base = ctypes.c_int()
error_base = ctypes.c_int()
if not display or not xfixes.XFixesQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
    sys.exit("no display with the XFixes extension")
xfixes.XFixesSelectCursorInput(display, x11.XDefaultRootWindow(display), DISPLAY_CURSOR_NOTIFY_MASK)
x11.XFlush(display)
print("watching", flush=True)
event = Event()
while True:
    x11.XNextEvent(display, ctypes.byref(event))
    if event.type != event_base.value + CURSOR_NOTIFY:
        continue
    pointer = xfixes.XFixesGetCursorImage(display)
    image = pointer.contents
    seen = shape(image) if image.serial == event.cursor.cursor_serial else "gone"
    x11.XFree(pointer)
    print(event.cursor.cursor_serial, seen, flush=True)
