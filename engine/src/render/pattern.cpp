// Fill patterns: fixed pixels, or a representation tiled through a transform.
#include "render/pattern.h"

#include "foundation/data.h"
#include "foundation/ref.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap_raster.h"
#include "image/image_representation.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

// Holds a tile in one of two forms, fixed pixels in `image` or a shared representation in
// `source`, with the transform that places it in user space. Locking lends out an image and a
// matching transform, and each successful lock needs an unlock with that same image. Fixed pixels
// are lent as they are, an upright representation is read afresh, and a turned or skewed one is
// drawn into pixels that the pattern caches. Patterns are shared by a reference count that starts
// at 1 for the creator, and the last release deletes the pattern with all it holds.
class ZKPattern {
public:
    // Null for a pattern made from fixed pixels. The functions below look at `image` first when
    // they need pixels or a size, and turn to this without a check when there is no image.
    std::shared_ptr<ZKImageRep> source;
    ZKGAffineTransform transform;
    ZKGImageFilter filter = ZKGImageFilter::None;
    ZKGOwnedImage image;
    // The last drawing of a turned or skewed source, the transform from its pixels, and the resolution it is for.
    ZKGOwnedImage cachedImage;
    ZKGAffineTransform cachedTransform;
    float cachedScaleX = 0;
    float cachedScaleY = 0;
    // A representation of `image`, made when one is asked for, and the image that it was made from: the cache gives
    // a pattern the new pixels of its image in place.
    std::shared_ptr<ZKImageRep> imageRep;
    ZKGOwnedImage imageRepSource;
    // A plain integer, so retains and releases of one pattern must not run at the same time.
    uint32_t references = 1;
};

// The image is made before the pattern, so a failure has nothing to free and leaves the caller's
// `pattern` untouched. On success the caller owns the one reference.
bool ZKPatternCreateWithImage(const ZKGRaster& raster, ZKGImageFilter filter, float scale, ZKPattern*& pattern)
{
    ZKGOwnedImage image;
    if (!ZKGImageCreateWithRaster(raster, image.out()))
        return false;
    pattern = new ZKPattern;
    pattern->image = std::move(image);
    pattern->filter = filter;
    pattern->transform = ZKGAffineTransformMakeScale(scale, scale);
    return true;
}

bool ZKPatternCreateWithImageRep(std::shared_ptr<ZKImageRep> rep, ZKGImageFilter filter,
                                 const ZKGAffineTransform& transform, ZKPattern*& pattern)
{
    // A pattern with neither an image nor a representation could not be measured or locked, so
    // null is turned away here.
    if (!rep)
        return false;
    pattern = new ZKPattern;
    pattern->source = std::move(rep);
    pattern->filter = filter;
    pattern->transform = transform;
    return true;
}

ZKPattern* ZKPatternRetain(ZKPattern* pattern)
{
    if (pattern)
        pattern->references++;
    return pattern;
}

void ZKPatternRelease(ZKPattern* pattern)
{
    if (pattern && --pattern->references == 0)
        delete pattern;
}

// Answers for fixed pixels alone: a pattern that tiles a representation counts as not opaque,
// whatever its frames hold.
bool ZKPatternIsOpaque(const ZKPattern* pattern)
{
    return pattern && pattern->image && ZKGImageIsOpaque(pattern->image.get());
}

// The pointer is borrowed and lasts as long as the pattern holds the representation. Unlike
// ZKPatternCopyImageRep, this makes none for a pattern of fixed pixels and answers null.
ZKImageRep* ZKPatternGetImageRep(const ZKPattern* pattern)
{
    return pattern ? pattern->source.get() : nullptr;
}

ZKGImageFilter ZKPatternGetFilter(const ZKPattern* pattern)
{
    return pattern ? pattern->filter : ZKGImageFilter::None;
}

bool ZKPatternGetDeviceSize(const ZKPattern* pattern, uint32_t& width, uint32_t& height)
{
    if (!pattern)
        return false;
    ZKGSize size{};
    if (pattern->image) {
        size = ZKGImageGetSize(pattern->image.get());
    } else {
        uint32_t repWidth = 0, repHeight = 0;
        if (!pattern->source->getGeometry(repWidth, repHeight))
            return false;
        size = {float(repWidth), float(repHeight)};
    }
    // A transform that flips can make a side negative, so the sign is dropped before rounding up:
    // 8 points at a scale of -0.3 give -2.4, and so 3. On failure the width and height are left as
    // they were.
    size = ZKGSizeApplyAffineTransform(size, pattern->transform);
    width = uint32_t(std::ceil(std::fabs(size.width)));
    height = uint32_t(std::ceil(std::fabs(size.height)));
    return true;
}

ZKGAffineTransform ZKPatternGetTransform(const ZKPattern* pattern)
{
    return pattern ? pattern->transform : ZKGAffineTransformMakeIdentity();
}

namespace {

// The pixels of a raster of words as bytes of alpha, red, green and blue, row after row. An opaque raster's words
// need not carry their alpha.
bool copyPixelBytes(const ZKGRaster& raster, ZKRef<ZKDataRef>& bytes)
{
    constexpr uint32_t kBytesPerPixel = 4;
    constexpr uint8_t kOpaqueAlpha = 0xFF;
    const bool opaque = raster.format == ZKGRasterFormat::Opaque;
    // Counted in 64 bits so that a large raster is refused rather than wrapped: 65536 by 16384
    // pixels need 2^32 bytes, one more than UINT32_MAX.
    uint64_t count = uint64_t(raster.width) * raster.height * kBytesPerPixel;
    if (count > UINT32_MAX || !ZKDataCreateMutable(uint32_t(count), bytes.out()))
        return false;
    ZKImageBitmap view = ZKImageBitmapFromRaster(raster);
    uint8_t* out = ZKDataGetMutableBytePtr(bytes.get());
    // The rows are found through the view, so any padding between them is left behind and the
    // bytes come out packed.
    for (uint32_t y = 0; y < view.height; y++) {
        for (const uint32_t pixel : std::span(view.row(y), view.width)) {
            *out++ = opaque ? kOpaqueAlpha : uint8_t(pixel >> kZKPixelAlphaShift);
            *out++ = uint8_t(pixel >> kZKPixelRedShift);
            *out++ = uint8_t(pixel >> kZKPixelGreenShift);
            *out++ = uint8_t(pixel);
        }
    }
    return true;
}

} // namespace

std::shared_ptr<ZKImageRep> ZKPatternCopyImageRep(ZKPattern* pattern)
{
    if (!pattern)
        return nullptr;
    if (pattern->source)
        return pattern->source;
    // The representation is reused while it was made from the image now held. New pixels bring
    // another image, so the comparison fails and a new representation is made.
    if (pattern->imageRep && pattern->imageRepSource.get() == pattern->image.get())
        return pattern->imageRep;
    ZKGRaster raster;
    ZKRef<ZKDataRef> bytes;
    // The order matters: the raster is filled in before its format is read, and a mask is refused
    // before its pixels would be read as words of colour.
    if (!pattern->image || !ZKGImageGetRaster(pattern->image.get(), raster) ||
        raster.format == ZKGRasterFormat::Alpha || !copyPixelBytes(raster, bytes))
        return nullptr;
    // An opaque raster is labelled premultiplied too, which is right because its alpha bytes were
    // written as 255, where both forms agree.
    pattern->imageRep = std::make_shared<ZKPixelImageRep>(
        std::move(bytes), raster.width, raster.height, ZKPixelByteOrder::ARGB,
        raster.format == ZKGRasterFormat::Unpremultiplied ? ZKAlphaForm::Straight : ZKAlphaForm::Premultiplied);
    // Holding the old image keeps its address from being given to a new one, which would make the
    // comparison above succeed wrongly.
    pattern->imageRepSource = ZKGOwnedImage::retain(pattern->image.get());
    return pattern->imageRep;
}

namespace {

// A representation keeps its pixels at one resolution: one pixel to a point of the image.
constexpr float kRepScale = 1;

bool lockRep(ZKImageRep& rep, ZKGOwnedImage& image)
{
    const ZKImageBitmap* frame = rep.getBitmapFrame(0);
    return frame && ZKGImageCreateWithRaster(ZKImageBitmapToRaster(*frame, ZKAlphaForm::Straight), image.out());
}

// Draws the representation's image through the pattern's turn or skew, at the resolution it was locked at.
bool bakeTransform(ZKPattern& pattern, ZKGImageRef source, float scaleX, float scaleY)
{
    ZKGSize size = ZKGImageGetSize(source);
    ZKGAffineTransform turn = ZKGAffineTransformConcat(
        ZKGAffineTransformMakeScale(scaleX, scaleY),
        ZKGAffineTransformConcat(pattern.transform, ZKGAffineTransformMakeScale(1 / scaleX, 1 / scaleY)));
    ZKGRectangle bounds = ZKGRectangleApplyAffineTransform(ZKGRectangleMake(0, 0, size.width, size.height), turn);
    // The edges round outwards so that no part of the tile is cut off: bounds from -3.2 to 7.3
    // give a left of -4 and a width of 8 + 4 = 12.
    float left = std::floor(bounds.x), top = std::floor(bounds.y);
    int32_t width = int32_t(std::ceil(bounds.x + bounds.width) - left);
    int32_t height = int32_t(std::ceil(bounds.y + bounds.height) - top);
    ZKGOwnedContext canvas;
    if (width <= 0 || height <= 0 || !ZKGContextCreate(width, height, ZKGContextAlpha::Transparent, canvas.out()))
        return false;
    // Moves the corner of the bounds to the canvas's origin. The same left and top go into
    // cachedTransform, which puts the tile back in its place.
    ZKGContextTranslateCTM(canvas.get(), -left, -top);
    ZKGContextConcatCTM(canvas.get(), turn);
    ZKGContextDrawImage(canvas.get(), source, ZKGRectangleMake(0, 0, size.width, size.height), pattern.filter);
    ZKGOwnedImage baked;
    if (!ZKGContextCopyImage(canvas.get(), baked.out()))
        return false;
    // The cache is filled after the last step that can fail, so its image, transform and scales
    // always belong together.
    pattern.cachedImage = std::move(baked);
    pattern.cachedTransform = ZKGAffineTransformConcat(ZKGAffineTransformMakeScale(1 / scaleX, 1 / scaleY),
                                                       ZKGAffineTransformMakeTranslation(left, top));
    pattern.cachedScaleX = scaleX;
    pattern.cachedScaleY = scaleY;
    return true;
}

} // namespace

bool ZKPatternLock(ZKPattern* pattern, const ZKGAffineTransform&, ZKGImageRef& image, ZKGAffineTransform& transform)
{
    if (!pattern)
        return false;
    if (pattern->image) {
        image = ZKGImageRetain(pattern->image.get());
        transform = pattern->transform;
        return true;
    }
    float scaleX = kRepScale, scaleY = kRepScale;
    if (ZKGAffineTransformIsRectangular(pattern->transform)) {
        ZKGOwnedImage frame;
        if (!lockRep(*pattern->source, frame))
            return false;
        // The caller takes over the frame's reference, and nothing is cached on this path.
        image = frame.take();
        transform = ZKGAffineTransformConcat(pattern->transform, ZKGAffineTransformMakeScale(1 / scaleX, 1 / scaleY));
        return true;
    }
    bool cached = pattern->cachedImage && pattern->cachedScaleX == scaleX && pattern->cachedScaleY == scaleY;
    if (!cached) {
        ZKGOwnedImage frame;
        // The old drawing goes first, so if the new one fails the cache is empty and the next lock
        // tries again.
        pattern->cachedImage = {};
        if (!lockRep(*pattern->source, frame) || !bakeTransform(*pattern, frame.get(), scaleX, scaleY))
            return false;
    }
    image = ZKGImageRetain(pattern->cachedImage.get());
    transform = pattern->cachedTransform;
    return true;
}

// Releases the image that was lent, not the one the pattern now holds, so a lock stays balanced
// even if the pixels were replaced in between.
void ZKPatternUnlock(ZKPattern*, ZKGImageRef image)
{
    ZKGImageRelease(image);
}

// The users hold the pattern itself, so it keeps its identity and takes the new pixels.
void ZKPatternTakePixels(ZKPattern* pattern, ZKPattern* from)
{
    // Just the image moves across; the transform, filter and reference count stay. A
    // representation made from the old image is replaced when ZKPatternCopyImageRep next finds
    // that the images differ.
    if (pattern && from)
        pattern->image = std::move(from->image);
}
