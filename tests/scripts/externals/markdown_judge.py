#!/usr/bin/python3
"""The Markdown library itself, as Debian packages it inside its Perl binding, rendering the documents of a table.

    markdown_judge.py TABLE
reads TABLE (markdown_documents.txt) and writes, for each document, a line with its name, a tab and the library's
XHTML in base64. The library renders as the external's Part asks: its XHTML renderer (render flag 256), a nesting
limit of 16, and the extensions of the document's switches.
"""
import base64
import ctypes
import glob
import sys

RENDER_XHTML = 256
NESTING_LIMIT = 16
# The extension bit of each switch, from the function's second argument.
SWITCH_BITS = {2: 0x1, 3: 0x2, 4: 0x4, 5: 0x8, 6: 0x10, 7: 0x40, 8: 0x80, 9: 0x100}


class Buffer(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_ubyte)), ("size", ctypes.c_size_t), ("asize", ctypes.c_size_t),
                ("unit", ctypes.c_size_t)]


def load_library():
    # The binding's library leaves the interpreter's symbols to the process, which this provides.
    for perl in sorted(glob.glob("/usr/lib/*/libperl.so.5.*")):
        ctypes.CDLL(perl, mode=ctypes.RTLD_GLOBAL)
        break
    paths = sorted(glob.glob("/usr/lib/*/perl5/*/auto/DR/SunDown/SunDown.so"))
    if not paths:
        sys.exit("the Markdown library's Perl binding (libdr-sundown-perl) is not installed")
    library = ctypes.CDLL(paths[-1])
    library.bufnew.restype = ctypes.POINTER(Buffer)
    library.bufnew.argtypes = [ctypes.c_size_t]
    library.bufrelease.argtypes = [ctypes.POINTER(Buffer)]
    library.sdhtml_renderer.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint]
    library.sd_markdown_new.restype = ctypes.c_void_p
    library.sd_markdown_new.argtypes = [ctypes.c_uint, ctypes.c_size_t, ctypes.c_void_p, ctypes.c_void_p]
    library.sd_markdown_render.argtypes = [ctypes.POINTER(Buffer), ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
    library.sd_markdown_free.argtypes = [ctypes.c_void_p]
    return library


def render(library, text, extensions):
    # Room enough for the renderer's callbacks and options, whatever their count.
    callbacks = ctypes.create_string_buffer(1024)
    options = ctypes.create_string_buffer(1024)
    library.sdhtml_renderer(callbacks, options, RENDER_XHTML)
    parser = library.sd_markdown_new(extensions, NESTING_LIMIT, callbacks, options)
    out = library.bufnew(64)
    library.sd_markdown_render(out, text, len(text), parser)
    library.sd_markdown_free(parser)
    html = ctypes.string_at(out.contents.data, out.contents.size) if out.contents.size else b""
    library.bufrelease(out)
    return html


def documents(path):
    """Each document of the table: its name, its switches and its text, without the line feed after the text."""
    name = None
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line.startswith("=== "):
            if name is not None:
                yield name, switches, "".join(text)[:-1]
            head, switches = line[4:].split("|")
            name, switches, text, in_text = head.strip(), switches.split(), [], True
        elif name is None:
            continue
        elif line == "--->" and in_text:
            in_text = False
        elif in_text:
            text.append(line + "\n")
    if name is not None:
        yield name, switches, "".join(text)[:-1]


def main():
    library = load_library()
    for name, switches, text in documents(sys.argv[1]):
        extensions = 0
        for switch in switches:
            if switch.isdigit():
                extensions |= SWITCH_BITS[int(switch)]
        html = render(library, text.encode("utf-8"), extensions)
        print(name + "\t" + base64.b64encode(html).decode("ascii"))


if __name__ == "__main__":
    main()
