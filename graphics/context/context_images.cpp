// Drawing images and rasters.
#include "graphics/context/context_state.h"

namespace {

// All image drawing ends here. `source` is in the bitmap's pixels and the destination in user
// space. With a `center`, the bitmap is drawn in nine parts and `source` serves only the pixel
// size test.
void drawBitmap(ZKGContextRef context, const ZKGBitmap& bitmap, const ZKGExtent& source,
                const std::optional<ZKGBox>& center, const ZKGRectangle& destinationRect, ZKGImageFilter filter)
{
    ZKGCanvas& canvas = context->canvas();
    // Declared out here because the paint copied from it may point to a shader that it owns, so it
    // must live until the drawing is done.
    std::optional<ZKGResolvedPaint> maskPaint;
    if (bitmap.isMask())
        maskPaint.emplace(context, context->state().fill);
    // A mask takes the fill's colour, pattern or gradient and ignores the context's opacity; other
    // images take the opacity and no colour.
    ZKGPaint paint = maskPaint ? maskPaint->paint : context->state().compositingPaint();

    // An image that lands on device pixels at its own size is copied, whatever filter was asked for.
    const ZKGExtent destination = ZKGExtent::from(destinationRect);
    // The product maps image pixels to device pixels, so the transform counts as well: 32 pixels
    // drawn 16 units wide under a scale of 2 keep their size.
    if (ZKGMatrixKeepsPixelSize(canvas.matrix() * ZKGMatrix::between(source, destination), source))
        filter = ZKGImageFilter::None;
    // Up to High, the filter decides antialiasing: on from Medium, off below it. Later values
    // leave the paint's own setting. The filter may have just been changed above, so this has to
    // follow.
    if (filter <= ZKGImageFilter::High)
        paint.antialias = filter >= ZKGImageFilter::Medium;

    if (center)
        canvas.drawBitmapInNineParts(bitmap, *center, destination, filter, paint);
    else
        canvas.drawBitmap(bitmap, source, destination, filter, paint);
}

ZKGExtent wholeOf(const ZKGBitmap& bitmap)
{
    return ZKGExtent::from(bitmap.bounds());
}

} // namespace

void ZKGContextDrawImage(ZKGContextRef context, ZKGImageRef image, const ZKGRectangle& destination,
                         ZKGImageFilter filter)
{
    if (ZKGContextIsValid(context) && image)
        drawBitmap(context, image->bitmap, wholeOf(image->bitmap), std::nullopt, destination, filter);
}

void ZKGContextDrawRectOfImage(ZKGContextRef context, ZKGImageRef image, const ZKGRectangle& source,
                               const ZKGRectangle& destination, ZKGImageFilter filter)
{
    if (ZKGContextIsValid(context) && image)
        drawBitmap(context, image->bitmap, ZKGExtent::from(source), std::nullopt, destination, filter);
}

void ZKGContextDrawImageWithCenter(ZKGContextRef context, ZKGImageRef image, const ZKGRectangle& center,
                                   const ZKGRectangle& destination, ZKGImageFilter filter)
{
    if (!ZKGContextIsValid(context) || !image)
        return;
    // The centre is rounded inwards, so pixels it covers only partly belong to the border. An x of
    // 1.2 with a width of 5.5 ends at 6.7 and gives columns 2 up to 6.
    const ZKGBox wholePixels = {ZKGCeilToCoordinate(center.x), ZKGCeilToCoordinate(center.y),
                                ZKGFloorToCoordinate(center.x + center.width),
                                ZKGFloorToCoordinate(center.y + center.height)};
    drawBitmap(context, image->bitmap, wholeOf(image->bitmap), wholePixels, destination, filter);
}

void ZKGContextDrawPixels(ZKGContextRef context, const ZKGRaster& raster, const ZKGRectangle& destination,
                          ZKGImageFilter filter)
{
    if (!ZKGContextIsValid(context))
        return;
    // The wrapped bitmap is needed only for this call, so the raster's pixels need not outlive it.
    // A raster that cannot become a bitmap makes the context invalid, while a null image in the
    // functions above is just skipped.
    if (const std::optional<ZKGBitmap> bitmap = ZKGBitmap::fromRaster(raster, ZKGPixelOwnership::Wrap))
        drawBitmap(context, *bitmap, wholeOf(*bitmap), std::nullopt, destination, filter);
    else
        context->isValid = false;
}
