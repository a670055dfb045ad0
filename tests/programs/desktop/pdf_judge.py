#!/usr/bin/python3
"""Helpers of reader_test.sh.

    pdf_judge.py make PDF          writes a PDF of two pages: red and blue squares and the words "Printed from Vexel" on
                                   the first, a green square on the second
    pdf_judge.py compare SHOT PDF PAGE
                                   finds the page in the screenshot (white or coloured, inside the viewer's grey) and
                                   compares it with pdftoppm's rendering of that page at that size; prints "same" or why
                                   not
"""
import subprocess
import sys

import numpy as np


def make(path):
    pages = [b"1 0 0 rg 30 430 150 150 re f 0 0 1 rg 240 40 150 150 re f 0 0 0 rg BT /F1 24 Tf 40 300 Td"
             b" (Printed from Vexel) Tj ET", b"0 0.6 0 rg 100 200 200 200 re f"]
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"]
    for index, content in enumerate(pages):
        contents = 4 + 2 * index
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 420 620] /Contents %d 0 R"
                       b" /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"
                       % contents)
        objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content))
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    open(path, "wb").write(out)


def pixels(png):
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True, text=True, check=True).stdout
    width, height = map(int, size.split())
    raw = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(height, width, 3).astype(int)


def compare(shot, pdf, number):
    image = pixels(shot)
    # The viewer's grey is 127 or 128 in each channel; the page is whatever is not grey below the tool bar.
    grey = (np.abs(image - 127.5) <= 1).all(axis=2)
    rows = np.where(grey.any(axis=1))[0]
    if rows.size == 0:
        return "no viewer grey in the screenshot"
    canvas = image[rows[0]:, :]
    page = ~grey[rows[0]:, :]
    ys, xs = np.where(page)
    top, bottom, left, right = ys.min(), ys.max() + 1, xs.min(), xs.max() + 1
    found = canvas[top:bottom, left:right]
    subprocess.run(["pdftoppm", "-f", number, "-l", number, "-png", "-singlefile", "-scale-to-x", str(right - left),
                    "-scale-to-y", str(bottom - top), pdf, shot + ".judge"], check=True)
    judged = pixels(shot + ".judge.png")
    if judged.shape != found.shape:
        return "sizes differ: %s and %s" % (found.shape, judged.shape)
    difference = np.abs(found - judged).mean()
    return "same" if difference < 6 else "differs by %.1f on average" % difference


if sys.argv[1] == "make":
    make(sys.argv[2])
else:
    print(compare(sys.argv[2], sys.argv[3], sys.argv[4]))
