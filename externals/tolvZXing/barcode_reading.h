// The barcodes that the scanner reads, and the reading of one picture: a camera frame or an image file. Every reading
// looks for the same one-dimensional codes (EAN-8, EAN-13, UPC-A, UPC-E, Code 39, Code 93, Code 128, ITF, Codabar),
// Data Matrix and QR Code, and for nothing else.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <optional>
#include <string>

struct PixbufRelease {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufRelease>;

// What a reading found: the code's text, in UTF-8, and the name of its format ("QRCode", "EAN-13").
struct BarcodeRead {
    std::string text;
    std::string format;
};

// The first code found in the picture, or none.
std::optional<BarcodeRead> ReadBarcodeInPicture(GdkPixbuf* picture);

// The picture of an image file in any format that the picture loader knows; null when the file gives none.
PixbufPtr LoadPicture(const std::string& path);

// The picture as the bytes of a PNG file; empty when it cannot be encoded.
std::string PictureAsPNG(GdkPixbuf* picture);
