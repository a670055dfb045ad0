// Card and background pictures of a HyperCard stack: reading a BMAP block and decompressing its two 1-bit images, the
// mask and the picture, each compressed row by row with a byte-oriented code. Knows no objects.
#pragma once

#include "stack_file/hypercard/hypercard_records.h"

#include <array>
#include <string>
#include <string_view>

// The bytes that the pattern-row instructions fill rows with; a picture keeps what the pictures before it wrote.
struct ZKHyperCardPatterns {
    std::array<uint8_t, 8> bytes{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
};

// Decompresses `height` rows of `width` pixels. Rows that the data does not reach stay white; an invalid instruction
// or data that runs past the last row is logged, and what was decoded is kept.
std::vector<uint8_t> ZKHyperCardDecodeBitmap(std::string_view data, uint32_t width, uint32_t height,
                                             ZKHyperCardPatterns& patterns, const ZKHyperCardLogger& log);
