// Bitmaps: the pixels that the raster kit draws into and from.
#include "graphics/raster/raster_bitmap.h"

#include "graphics/blend/pixel.h"

#include <cstdlib>
#include <cstring>

namespace {

// Larger requests come from absurd sizes, and on a system that overcommits would succeed and then exhaust memory.
constexpr size_t kByteLimit = size_t{1} << 32;

bool isUsable(const ZKGRaster& raster)
{
    // The sizes are checked first, so that the width times the pixel size below cannot overflow 32
    // bits.
    if (raster.format > ZKGRasterFormat::Alpha || raster.width > kZKGBitmapSizeLimit ||
        raster.height > kZKGBitmapSizeLimit)
        return false;
    // An empty raster needs neither pixels nor a sensible stride.
    if (raster.width == 0 || raster.height == 0)
        return true;
    const uint32_t pixelSize = raster.format == ZKGRasterFormat::Alpha ? sizeof(uint8_t) : sizeof(uint32_t);
    // A 32-bit raster of width 10 needs a stride of at least 40, and 42 is refused because its
    // rows would not start on whole pixels.
    return raster.pixels && raster.stride >= raster.width * pixelSize && raster.stride % pixelSize == 0;
}

void premultiply(const ZKGBitmap& bitmap)
{
    for (int32_t y = 0; y < bitmap.height; ++y)
        std::transform(bitmap.words(y), bitmap.words(y) + bitmap.width, bitmap.words(y), ZKGPixelPremultiply);
}

bool allocatePixels(ZKGBitmap& bitmap)
{
    const size_t size = bitmap.stride * bitmap.height;
    // At least one byte is requested, because for an empty bitmap calloc may answer null, which
    // would look like failure.
    bitmap.pixels = size < kByteLimit ? static_cast<uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1)) : nullptr;
    bitmap.storage.reset(bitmap.pixels, std::free);
    return bitmap.pixels != nullptr;
}

} // namespace

std::optional<ZKGBitmap> ZKGBitmap::allocate(ZKGRasterFormat format, int32_t width, int32_t height)
{
    if (width < 0 || height < 0 || width > kZKGBitmapSizeLimit || height > kZKGBitmapSizeLimit)
        return std::nullopt;
    ZKGBitmap bitmap = {format, width, height};
    bitmap.stride = width * bitmap.pixelSize();
    if (!allocatePixels(bitmap))
        return std::nullopt;
    return bitmap;
}

std::optional<ZKGBitmap> ZKGBitmap::fromRaster(const ZKGRaster& raster, ZKGPixelOwnership ownership)
{
    if (!isUsable(raster))
        return std::nullopt;

    const bool convert = raster.format == ZKGRasterFormat::Unpremultiplied;
    const ZKGBitmap source = {convert ? ZKGRasterFormat::Premultiplied : raster.format,
                              static_cast<int32_t>(raster.width), static_cast<int32_t>(raster.height), raster.stride,
                              static_cast<uint8_t*>(raster.pixels)};
    // A raster without width may have null pixels and any stride, so its rows must not be touched.
    const int32_t rows = source.width > 0 ? source.height : 0;
    ZKGBitmap bitmap = source;
    // The pixels must come from malloc or its kin, since the last bitmap that shares them calls
    // free. A raster refused above still belongs to the caller.
    if (ownership == ZKGPixelOwnership::Take) {
        bitmap.storage.reset(bitmap.pixels, std::free);
    } else if (ownership == ZKGPixelOwnership::Copy || convert) {
        // Only the bitmap gets new pixels. The source still points at the raster's, and both have
        // the same stride.
        if (!allocatePixels(bitmap))
            return std::nullopt;
        // Row by row, because the raster may be part of a larger one and end with its last pixel.
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(bitmap.bytes(y), source.bytes(y), bitmap.width * bitmap.pixelSize());
    }
    // Works on the taken pixels or on the copy, so a wrapped raster is itself left unchanged.
    if (convert && rows > 0)
        premultiply(bitmap);
    return bitmap;
}

// The result only borrows the pixels, so a bitmap that owns them must outlive it.
ZKGRaster ZKGBitmap::raster() const
{
    return {format, static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(stride), pixels};
}

ZKGBitmap ZKGBitmap::part(const ZKGBox& box) const
{
    // The part keeps the whole bitmap's stride and a share in its storage, so it may outlive the
    // bitmap it came from.
    return {format, box.width(), box.height(), stride, bytes(box.top) + box.left * pixelSize(), storage};
}

bool ZKGBitmap::sharesPixelsWith(const ZKGBitmap& other) const
{
    // Compares whole byte ranges, with the gaps between rows included, so two parts that lie side
    // by side in one bitmap count as sharing.
    auto first = [](const ZKGBitmap& bitmap) { return reinterpret_cast<uintptr_t>(bitmap.pixels); };
    auto end = [&](const ZKGBitmap& bitmap) { return first(bitmap) + bitmap.stride * bitmap.height; };
    return first(*this) < end(other) && first(other) < end(*this);
}

std::optional<ZKGBitmap> ZKGBitmap::colored(ZKGColor color) const
{
    const uint32_t pixel = ZKGPixelPremultiply(color);
    std::optional<ZKGBitmap> result = allocate(ZKGRasterFormat::Premultiplied, width, height);
    // A failed allocation ends the loop before it starts, and the empty result is returned.
    for (int32_t y = 0; result && y < height; ++y) {
        std::transform(bytes(y), bytes(y) + width, result->words(y),
                       [pixel](uint8_t coverage) { return ZKGPixelScale(pixel, coverage); });
    }
    return result;
}

std::optional<ZKGMask> ZKGMask::allocate(const ZKGBox& bounds)
{
    std::optional<ZKGBitmap> bitmap = ZKGBitmap::allocate(ZKGRasterFormat::Alpha, bounds.width(), bounds.height());
    if (!bitmap)
        return std::nullopt;
    return ZKGMask{std::move(*bitmap), bounds.left, bounds.top};
}
