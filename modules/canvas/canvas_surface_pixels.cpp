// Reading a canvas's pixels: its size in pixels and each pixel's bytes.
#include "foundation/data.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/canvas/canvas_surface_object.h"

#include <vector>

namespace {

// Takes a picture of the context and describes its pixels. The caller owns the image and must keep
// it for as long as it reads the raster's pixels.
bool rasterOf(ZKValueRef canvas, ZKGOwnedImage& image, ZKGRaster& raster)
{
    ZKGContextRef context = ZKCanvasContextOf(ZKCanvasArgument(canvas));
    return context && ZKGContextCopyImage(context, image.out()) && ZKGImageGetRaster(image.get(), raster);
}

} // namespace

ZK_EXPORT void ZKCanvasGetPixelWidthOfCanvas(ZKValueRef canvas, uint32_t* result)
{
    ZKGOwnedImage image;
    ZKGRaster raster;
    // On failure the result keeps the value that the caller put there.
    if (rasterOf(canvas, image, raster))
        *result = raster.width;
}

ZK_EXPORT void ZKCanvasGetPixelHeightOfCanvas(ZKValueRef canvas, uint32_t* result)
{
    ZKGOwnedImage image;
    ZKGRaster raster;
    if (rasterOf(canvas, image, raster))
        *result = raster.height;
}

// Each premultiplied pixel as the bytes alpha, red, green and blue.
ZK_EXPORT void ZKCanvasGetPixelDataOfCanvas(ZKValueRef canvas, ZKDataRef* result)
{
    ZKGOwnedImage image;
    ZKGRaster raster;
    if (!rasterOf(canvas, image, raster))
        return;
    // Widened to size_t before multiplying, because 32768 by 32768 pixels of 4 bytes is already
    // 2^32.
    std::vector<uint8_t> bytes(size_t(raster.width) * raster.height * 4);
    for (uint32_t row = 0; row < raster.height; ++row) {
        // Rows are found by the stride, which counts bytes and may be more than width * 4; the
        // output has no such padding.
        const auto* pixels =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raster.pixels) + size_t(row) * raster.stride);
        for (uint32_t column = 0; column < raster.width; ++column) {
            uint32_t pixel = pixels[column];
            // With a width of 10, row 2 and column 3 start at (2 * 10 + 3) * 4 = 92.
            uint8_t* out = &bytes[(size_t(row) * raster.width + column) * 4];
            // Shifting takes the bytes by value, so their order does not depend on the machine's:
            // 0x80402010 gives 80, 40, 20, 10.
            out[0] = uint8_t(pixel >> 24);
            out[1] = uint8_t(pixel >> 16);
            out[2] = uint8_t(pixel >> 8);
            out[3] = uint8_t(pixel);
        }
    }
    ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), *result);
}
