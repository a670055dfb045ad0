// Blocks of 32-bit pixels with the alpha in the top byte, and the 8-bit indexed form that the writers of palette
// formats use. Plain records and plain functions; nothing here keeps state.
#pragma once

#include "foundation/memory.h"
#include "support/color.h"
#include "support/geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr uint32_t kZKPixelAlphaShift = 24;
constexpr uint32_t kZKPixelRedShift = 16;
constexpr uint32_t kZKPixelGreenShift = 8;
constexpr uint32_t kZKPixelAlphaMask = 0xFF000000;
constexpr uint32_t kZKPixelColorMask = 0x00FFFFFF;
constexpr uint32_t kZKPixelOpaqueBlack = 0xFF000000;
constexpr uint32_t kZKPixelOpaqueWhite = 0xFFFFFFFF;
constexpr uint8_t kZKAlphaOpaque = 255;

constexpr uint8_t ZKPixelAlpha(uint32_t pixel)
{
    return uint8_t(pixel >> kZKPixelAlphaShift);
}

constexpr uint32_t ZKPixelMakeOpaque(uint32_t red, uint32_t green, uint32_t blue)
{
    return kZKPixelOpaqueBlack | (red & 0xFF) << kZKPixelRedShift | (green & 0xFF) << kZKPixelGreenShift |
           (blue & 0xFF);
}

// The opaque pixel of a palette colour, from the high byte of each component.
constexpr uint32_t ZKPixelFromColor(ZKColor color)
{
    return kZKPixelOpaqueBlack | ZKColorToPixel(color);
}

// The nearest integer to x / 255, exact for 0 <= x <= 65025.
constexpr uint32_t ZKDivideBy255(uint32_t x)
{
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Whether a bitmap's colours are multiplied by their alpha, as drawing wants them, or kept straight, as files keep
// them.
enum class ZKAlphaForm : bool { Straight, Premultiplied };

// Whether reducing a bitmap to a palette spreads each pixel's error over its neighbours.
enum class ZKDithering : bool { Off, On };

constexpr ZKDithering ZKDitheringOf(bool dither)
{
    return dither ? ZKDithering::On : ZKDithering::Off;
}

struct ZKImageBitmap {
    uint32_t* row(uint32_t y) const { return data + size_t(y) * (stride / sizeof(uint32_t)); }
    size_t byteSize() const { return size_t(stride) * height; }

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0; // In bytes.
    uint32_t* data = nullptr;
    // The pixel block, unless the record only describes pixels that belong to somebody else.
    ZKBlockPtr<uint32_t> storage;
    bool hasTransparency = false; // Some pixel is not opaque.
    bool hasAlpha = false;        // Some pixel is neither opaque nor transparent.
};

using ZKImageBitmapPtr = std::unique_ptr<ZKImageBitmap>;

constexpr uint32_t kZKNoTransparentIndex = 256;
constexpr uint32_t kZKMaximumPaletteSize = 256;

struct ZKImageIndexedBitmap {
    uint8_t* row(uint32_t y) const { return data.get() + size_t(y) * stride; }
    bool hasTransparency() const { return transparentIndex < colorCount; }

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0; // Always the width.
    ZKBlockPtr<uint8_t> data;
    uint32_t colorCount = 0;
    uint32_t transparentIndex = kZKNoTransparentIndex;
    ZKColor colors[kZKMaximumPaletteSize] = {};
};

using ZKImageIndexedBitmapPtr = std::unique_ptr<ZKImageIndexedBitmap>;

// Whether a picture of this size can be held: its pixel block must stay below 4 GiB.
bool ZKImageBitmapSizeIsValid(uint64_t width, uint64_t height);

// The pixels are undefined. Fails for a size that ZKImageBitmapSizeIsValid refuses.
bool ZKImageBitmapCreate(uint32_t width, uint32_t height, ZKImageBitmapPtr& bitmap);
// The same with every pixel 0. Its flags still say opaque: a bitmap that is to stay transparent where nothing is
// drawn needs ZKImageBitmapClear, or a check once it is drawn.
bool ZKImageBitmapCreateCleared(uint32_t width, uint32_t height, ZKImageBitmapPtr& bitmap);
// The source's stride must be its width times 4.
bool ZKImageBitmapCopy(const ZKImageBitmap* source, ZKImageBitmapPtr& copy);
// The parts of the rectangle outside the source are transparent.
bool ZKImageBitmapCopyRect(const ZKImageBitmap& source, ZKRectangle rect, ZKImageBitmapPtr& copy);
// Copies whole rows, clipped to both bitmaps, and rescans the destination's flags when either had transparency.
void ZKImageBitmapCopyArea(const ZKImageBitmap& source, ZKImageBitmap& destination, int32_t sourceX, int32_t sourceY,
                           int32_t destinationX, int32_t destinationY, int32_t width, int32_t height);

void ZKImageBitmapCheckTransparency(ZKImageBitmap* bitmap);
// Whether some pixel is neither opaque nor transparent, whatever the flags say.
bool ZKImageBitmapHasPartialAlpha(const ZKImageBitmap& bitmap);
inline void ZKImageBitmapCheckTransparency(ZKImageBitmap& bitmap)
{
    ZKImageBitmapCheckTransparency(&bitmap);
}

void ZKImageBitmapClear(ZKImageBitmap& bitmap);
// Clipped to the bitmap.
void ZKImageBitmapClearRect(ZKImageBitmap& bitmap, ZKRectangle rect);
void ZKImageBitmapFill(ZKImageBitmap& bitmap, uint32_t pixel);
bool ZKImageBitmapGetTransparency(const ZKImageBitmap* bitmap, bool& hasAlpha);

// 0 outside the bitmap or for none.
uint32_t ZKImageBitmapGetPixel(const ZKImageBitmap* bitmap, uint32_t x, uint32_t y);
void ZKImageBitmapSetPixel(ZKImageBitmap& bitmap, uint32_t x, uint32_t y, uint32_t pixel);

uint32_t ZKPixelPremultiply(uint32_t pixel);
uint32_t ZKPixelUnpremultiply(uint32_t pixel);

// Writes the premultiplied pixels of the rectangle, clipped to the bitmap, into the caller's buffer, whose first
// pixel stands for (x, y).
void ZKImageBitmapCopyRectPremultiplied(const ZKImageBitmap& bitmap, int32_t x, int32_t y, int32_t width,
                                        int32_t height, uint32_t destinationStride, uint32_t* destination);
// Both do nothing to a bitmap without transparency.
void ZKImageBitmapPremultiply(ZKImageBitmap& bitmap);
void ZKImageBitmapUnpremultiply(ZKImageBitmap& bitmap);

// Every pixel keeps its colour and takes the alpha; the flags follow.
void ZKImageBitmapSetAlpha(ZKImageBitmap& bitmap, uint8_t alpha);
// The smallest rectangle that holds every pixel whose alpha is above the threshold; empty when there is none. A
// bitmap without transparency is all of it.
ZKRectangle ZKImageBitmapGetOpaqueBounds(const ZKImageBitmap& bitmap, uint8_t threshold);

bool ZKImageIndexedBitmapCreate(uint32_t width, uint32_t height, ZKImageIndexedBitmapPtr& bitmap);
// Adds a white entry for transparent pixels unless there is one; fails when the table is full.
bool ZKImageIndexedBitmapAddTransparentColor(ZKImageIndexedBitmap& bitmap);

// Lossless: fails on partial alpha or when more than 256 entries (the transparent one included) are needed.
bool ZKImageBitmapToIndexedExact(const ZKImageBitmap& bitmap, ZKImageIndexedBitmapPtr& indexed);
// Transparent pixels become 0.
bool ZKImageIndexedBitmapToBitmap(const ZKImageIndexedBitmap& indexed, ZKImageBitmapPtr& bitmap);
// Exact when it can be, else quantised against the built-in palette.
bool ZKImageBitmapToIndexed(const ZKImageBitmap& bitmap, ZKDithering dithering, ZKImageIndexedBitmapPtr& indexed);
