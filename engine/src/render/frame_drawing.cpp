// Drawing a frame of video scaled into a rectangle of the card.
#include "render/frame_drawing.h"

#include "graphics/context/immutable_image.h"
#include "image/bitmap.h"
#include "image/bitmap_raster.h"
#include "render/graphics_context.h"

#include <algorithm>

// Draws the frame without copying it: the bitmap, raster and image all refer to the caller's
// vector, and the image is released after the draw. Mirroring reverses each row in that vector, so
// a second mirrored call on the same pixels turns them back.
void ZKDrawVideoFrame(ZKGraphicsContext& context, std::vector<uint32_t>& pixels, uint32_t width, uint32_t height,
                      const ZKRectangle& into, ZKFrameMirroring mirroring)
{
    // The product is taken in size_t, so that large sizes do not wrap at 32 bits and pass the
    // length test.
    if (into.width == 0 || into.height == 0 || width == 0 || height == 0 || pixels.size() < size_t(width) * height)
        return;
    if (mirroring == ZKFrameMirroring::Mirrored) {
        for (auto row = pixels.begin(); row != pixels.begin() + ptrdiff_t(size_t(width) * height); row += width)
            std::reverse(row, row + width);
    }
    ZKImageBitmap frame;
    frame.width = width;
    frame.height = height;
    frame.data = pixels.data();
    frame.stride = width * sizeof(uint32_t);
    ZKGImageRef image = nullptr;
    if (!ZKGImageCreateWithRasterNoCopy(ZKImageBitmapToRaster(frame, ZKAlphaForm::Premultiplied), image))
        return;
    ZKImageDescriptor descriptor;
    descriptor.image = image;
    // 640 by 480 into 320 by 240 scales by 0.5 both ways; a frame of the same size keeps the
    // descriptor's defaults.
    if (into.width != width || into.height != height) {
        descriptor.transform =
            ZKGAffineTransformMakeScale(float(into.width) / float(width), float(into.height) / float(height));
        descriptor.filter = ZKGImageFilter::Medium;
    }
    context.drawImage(descriptor, 0, 0, into.width, into.height, into.x, into.y);
    ZKGImageRelease(image);
}
