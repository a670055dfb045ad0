// The barcodes that the scanner reads, and the reading of one picture: a camera frame or an image file. Every reading
// looks for the same one-dimensional codes (EAN-8, EAN-13, UPC-A, UPC-E, Code 39, Code 93, Code 128, ITF, Codabar),
// Data Matrix and QR Code, and for nothing else.
#pragma once

#include "externals/support/vx_pixbuf.h"

#include <memory>
#include <optional>
#include <string>

using PixbufPtr = VXPixbuf;

// What a reading found: the code's text, in UTF-8, and the name of its format ("QRCode", "EAN-13").
struct BarcodeRead {
    std::string text;
    std::string format;
};

// The first code found in the picture, or none.
std::optional<BarcodeRead> ReadBarcodeInPicture(GdkPixbuf* picture);

// The picture of an image file in any format that the picture loader knows; null when the file gives none.
PixbufPtr LoadPicture(const std::string& path);
