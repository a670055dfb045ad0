// Blocks of 32-bit pixels with the alpha in the top byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct ZKImageBitmap {
    uint32_t* row(uint32_t y) const { return data.get() + size_t(y) * (stride / sizeof(uint32_t)); }

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0; // In bytes.
    std::unique_ptr<uint32_t[]> data;
    bool hasTransparency = false; // Some pixel is not opaque.
    bool hasAlpha = false;        // Some pixel is neither opaque nor transparent.
};

// The pixels are undefined.
bool ZKImageBitmapCreate(uint32_t width, uint32_t height, std::unique_ptr<ZKImageBitmap>& bitmap);
void ZKImageBitmapClear(ZKImageBitmap& bitmap);
void ZKImageBitmapCheckTransparency(ZKImageBitmap& bitmap);
