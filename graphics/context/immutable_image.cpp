// Immutable images.
#include "graphics/context/immutable_image.h"

#include "graphics/blend/pixel.h"
#include "graphics/context/context_state.h"

namespace {

// The result is written only on success; on failure the caller's variable keeps its old value.
bool create(const ZKGRaster& raster, ZKGPixelOwnership ownership, ZKGImageRef& result)
{
    std::optional<ZKGBitmap> bitmap = ZKGBitmap::fromRaster(raster, ownership);
    if (!bitmap)
        return false;
    // The new image starts with one reference, which belongs to the caller and must be given back
    // with ZKGImageRelease.
    result = new __ZKGImage{std::move(*bitmap)};
    return true;
}

} // namespace

bool ZKGImageCreateWithRaster(const ZKGRaster& raster, ZKGImageRef& result)
{
    return create(raster, ZKGPixelOwnership::Copy, result);
}

bool ZKGImageCreateWithRasterNoCopy(const ZKGRaster& raster, ZKGImageRef& result)
{
    return create(raster, ZKGPixelOwnership::Wrap, result);
}

bool ZKGImageCreateWithRasterAndRelease(const ZKGRaster& raster, ZKGImageRef& result)
{
    return create(raster, ZKGPixelOwnership::Take, result);
}

ZKGImageRef ZKGImageRetain(ZKGImageRef image)
{
    if (image)
        ++image->references;
    return image;
}

void ZKGImageRelease(ZKGImageRef image)
{
    // The decrement and the test are one atomic step, so only the release that reaches zero
    // deletes the image.
    if (image && --image->references == 0)
        delete image;
}

bool ZKGImageIsValid(ZKGImageRef image)
{
    return image != nullptr;
}

uint32_t ZKGImageGetWidth(ZKGImageRef image)
{
    // The image must not be null here or in ZKGImageGetHeight; ZKGImageGetSize does accept null.
    return image->bitmap.width;
}

uint32_t ZKGImageGetHeight(ZKGImageRef image)
{
    return image->bitmap.height;
}

ZKGSize ZKGImageGetSize(ZKGImageRef image)
{
    return image ? ZKGSizeMake(image->bitmap.width, image->bitmap.height) : ZKGSize{};
}

bool ZKGImageIsOpaque(ZKGImageRef image)
{
    return image && image->bitmap.isOpaque();
}

bool ZKGImageHasPartialTransparency(ZKGImageRef image)
{
    // Opaque formats are answered without reading a pixel.
    if (!image || image->bitmap.isOpaque())
        return false;
    const ZKGBitmap& bitmap = image->bitmap;
    // No bytes are looked at, so a mask holding just 0 and 255 also gives true.
    if (bitmap.isMask())
        return true;

    auto isPartial = [](uint32_t pixel) { return ZKGPixelAlpha(pixel) != 0 && ZKGPixelAlpha(pixel) != kZKGChannelMax; };
    for (int32_t y = 0; bitmap.width > 0 && y < bitmap.height; ++y) {
        // The search ends at the first such pixel; an image without any is read to its end.
        if (std::any_of(bitmap.words(y), bitmap.words(y) + bitmap.width, isPartial))
            return true;
    }
    return false;
}

bool ZKGImageGetRaster(ZKGImageRef image, ZKGRaster& result)
{
    if (!image)
        return false;
    result = image->bitmap.raster();
    return true;
}

bool ZKGImageGetPixel(ZKGImageRef image, uint32_t x, uint32_t y, uint32_t& result)
{
    // Null is tested first because the size calls dereference the image. The coordinates are
    // unsigned, so no test for negative values is needed.
    if (!image || x >= ZKGImageGetWidth(image) || y >= ZKGImageGetHeight(image))
        return false;
    const ZKGBitmap& bitmap = image->bitmap;
    const auto row = static_cast<int32_t>(y);
    // A mask's byte is widened to the result's 32 bits.
    result = bitmap.isMask() ? bitmap.bytes(row)[x] : bitmap.words(row)[x];
    return true;
}
