#!/usr/bin/python3
"""Another program for drags to reach: a window "Peer" whose left half takes dropped file lists and text and prints
them, and whose right half can be dragged from, offering a file list and text."""
import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

URIS = "file:///tmp/peer%20file.txt\r\n"
PATH = "/tmp/peer file.txt"
TEXT_TARGET = 0
URI_TARGET = 1


def report(line):
    print(line, flush=True)


def received(widget, context, x, y, data, info, time):
    if info == URI_TARGET:
        report("peer got uris " + " ".join(data.get_uris()))
    else:
        report("peer got " + (data.get_text() or ""))
    Gtk.drag_finish(context, True, False, time)


def supplied(widget, context, data, info, time):
    if info == URI_TARGET:
        data.set_uris([URIS.strip()])
    else:
        data.set_text(PATH, -1)


def targets():
    entries = Gtk.TargetList.new([])
    entries.add_uri_targets(URI_TARGET)
    entries.add_text_targets(TEXT_TARGET)
    return entries


def area(color):
    box = Gtk.EventBox()
    box.set_size_request(150, 150)
    box.override_background_color(Gtk.StateFlags.NORMAL, Gdk.RGBA(*color))
    return box


def main():
    window = Gtk.Window(title="Peer")
    window.move(300, 420)
    row = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL)
    drop = area((0.8, 0.9, 1, 1))
    drop.drag_dest_set(Gtk.DestDefaults.ALL, [], Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
    drop.drag_dest_set_target_list(targets())
    drop.connect("drag-data-received", received)
    source = area((1, 0.9, 0.8, 1))
    source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    source.drag_source_set_target_list(targets())
    source.connect("drag-data-get", supplied)
    row.pack_start(drop, False, False, 0)
    row.pack_start(source, False, False, 0)
    window.add(row)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *args: report("peer ready"))
    window.show_all()
    Gtk.main()


main()
