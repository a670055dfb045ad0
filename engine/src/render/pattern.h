// Fill patterns: tiled images, shared between all the objects that use the same image.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"

#include <memory>

class ZKImageRep;
class ZKPattern;

// Copies the pixels.
bool ZKPatternCreateWithImage(const ZKGRaster& raster, ZKGImageFilter filter, float scale, ZKPattern*& pattern);
// The transform maps the image's points to user space. The pattern shares the representation.
bool ZKPatternCreateWithImageRep(std::shared_ptr<ZKImageRep> rep, ZKGImageFilter filter,
                                 const ZKGAffineTransform& transform, ZKPattern*& pattern);

// All of these accept null.
ZKPattern* ZKPatternRetain(ZKPattern* pattern);
void ZKPatternRelease(ZKPattern* pattern);
bool ZKPatternIsOpaque(const ZKPattern* pattern);
ZKImageRep* ZKPatternGetImageRep(const ZKPattern* pattern);
ZKGImageFilter ZKPatternGetFilter(const ZKPattern* pattern);
// The size of one tile in user space.
bool ZKPatternGetDeviceSize(const ZKPattern* pattern, uint32_t& width, uint32_t& height);
// The transform from the pattern's image points to user space; the identity for null.
ZKGAffineTransform ZKPatternGetTransform(const ZKPattern* pattern);
// The representation that the pattern tiles: its own, or one made from a copy of its pixels, which it keeps until its
// pixels change. Null when it has neither, or when its pixels are a mask alone.
std::shared_ptr<ZKImageRep> ZKPatternCopyImageRep(ZKPattern* pattern);

using ZKOwnedPattern = ZKGOwned<ZKPattern*, ZKPatternRelease, ZKPatternRetain>;

// Lends an image at a resolution that suits the device, with the transform from its pixels to user space. A turned or
// skewed representation is drawn into pixels once for each resolution it is locked at.
bool ZKPatternLock(ZKPattern* pattern, const ZKGAffineTransform& deviceTransform, ZKGImageRef& image,
                   ZKGAffineTransform& transform);
void ZKPatternUnlock(ZKPattern* pattern, ZKGImageRef image);

// The pattern takes the other's fixed pixels, which leaves it with none. Those that hold the pattern see the new
// pixels.
void ZKPatternTakePixels(ZKPattern* pattern, ZKPattern* from);
