// Bitmaps: the pixels that the raster kit draws into and from. Copies of a bitmap share its pixels.
#pragma once

#include "graphics/geometry/box.h"
#include "graphics/types.h"

#include <memory>

// No side of a bitmap is longer, which keeps every pixel within the rasteriser's fixed-point range.
constexpr int32_t kZKGBitmapSizeLimit = 1 << 20;

enum class ZKGPixelOwnership { Wrap, Take, Copy };

struct ZKGBitmap {
    ZKGRasterFormat format = ZKGRasterFormat::Premultiplied; // Never unpremultiplied.
    int32_t width = 0;
    int32_t height = 0;
    size_t stride = 0;
    uint8_t* pixels = nullptr;
    std::shared_ptr<void> storage; // Null when the pixels are somebody else's.

    // The pixels are cleared to 0.
    static std::optional<ZKGBitmap> allocate(ZKGRasterFormat, int32_t width, int32_t height);
    // Unpremultiplied pixels are converted: in place when they are taken, and otherwise into a copy.
    static std::optional<ZKGBitmap> fromRaster(const ZKGRaster&, ZKGPixelOwnership);

    bool isMask() const { return format == ZKGRasterFormat::Alpha; }
    bool isOpaque() const { return format == ZKGRasterFormat::Opaque; }
    size_t pixelSize() const { return isMask() ? sizeof(uint8_t) : sizeof(uint32_t); }
    ZKGBox bounds() const { return {0, 0, width, height}; }
    uint8_t* bytes(int32_t y) const { return pixels + y * stride; }
    uint32_t* words(int32_t y) const { return reinterpret_cast<uint32_t*>(bytes(y)); }

    ZKGRaster raster() const;
    // Shares the pixels of a box that lies inside the bitmap.
    ZKGBitmap part(const ZKGBox&) const;
    bool sharesPixelsWith(const ZKGBitmap&) const;
    // Of a mask: a 32-bit bitmap that is the colour wherever the mask covers.
    std::optional<ZKGBitmap> colored(ZKGColor) const;
};

// 8-bit coverage, placed in device space.
struct ZKGMask {
    ZKGBitmap bitmap;
    int32_t left = 0;
    int32_t top = 0;

    static std::optional<ZKGMask> allocate(const ZKGBox& bounds);

    ZKGBox bounds() const { return bitmap.bounds().moved(left, top); }
    uint8_t* at(int32_t x, int32_t y) const { return bitmap.bytes(y - top) + (x - left); }
};
