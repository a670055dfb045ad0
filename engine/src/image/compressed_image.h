// The record in which image content moves between stack files, imports, the run-length code and the
// representations: a file's encoded bytes, or run-length blocks with their palette.
#pragma once

#include "support/color.h"

#include <cstdint>
#include <memory>
#include <vector>

enum class ZKCompressedImageKind : uint32_t {
    RLE = 0,
    GIF = 0x20000,
    JPEG = 0x40000,
    PNG = 0x60000,
    Metafile = 0x400000, // Stored as "pict".
};

struct ZKCompressedImage {
    ZKCompressedImageKind compression = ZKCompressedImageKind::RLE;
    std::vector<uint8_t> data; // Encoded file bytes, or the one-block run-length data.
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0; // 8 or 32 for run-length data.
    std::vector<ZKColor> colors;
    uint32_t colorCount = 0; // For colour planes also the number of planes.
    std::vector<uint8_t> mask;
    std::vector<std::vector<uint8_t>> planes;
};

using ZKCompressedImagePtr = std::unique_ptr<ZKCompressedImage>;
