// Fill patterns and the cache that shares them. A pattern holds fixed pixels; one made from an image takes its pixels
// as the image shows them.
#include "render/pattern.h"

#include "controls/image/image.h"
#include "graphics/context/image.h"
#include "image/bitmap_raster.h"
#include "image/paint_shapes.h"
#include "object/object.h"
#include "support/global.h"
#include "support/unavailable.h"

#include <algorithm>
#include <cmath>
#include <vector>

class ZKPattern {
public:
    ZKImageRep* source = nullptr;
    ZKGAffineTransform transform;
    ZKGImageFilter filter = ZKGImageFilter::None;
    ZKGOwnedImage image;
    uint32_t references = 1;
};

namespace {

struct PatternCacheEntry {
    ZKImage* image = nullptr;
    uint32_t builtInId = 0; // For the engine's own patterns, which have no image.
    ZKOwnedPattern pattern;
    int32_t uses = 0;
};

struct PatternCache {
    std::vector<PatternCacheEntry> entries;
};
ZK_GLOBAL PatternCache gPatternCache;

// The image's pixels as it shows them, or a clear tile of its size when it has no content. The tile is taken when
// the first object asks for the pattern, and kept while any uses it.
ZKPattern* patternOfImage(ZKImage& image)
{
    ZKImageBitmapPtr bitmap;
    if (!image.rep() || !image.copyBitmap(true, bitmap)) {
        const ZKRectangle& rect = image.rect();
        if (rect.isEmpty() || !ZKImageBitmapCreateCleared(rect.width, rect.height, bitmap))
            return nullptr;
    }
    ZKPattern* pattern = nullptr;
    if (!ZKPatternCreateWithImage(ZKImageBitmapToRaster(*bitmap, true), ZKGImageFilter::None, 1, pattern))
        return nullptr;
    return pattern;
}

} // namespace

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

bool ZKPatternCreateWithImageRep(ZKImageRep*, ZKGImageFilter, const ZKGAffineTransform&, ZKPattern*&)
{
    return ZKUnavailable("patterns of image representations");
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

bool ZKPatternIsOpaque(const ZKPattern* pattern)
{
    return pattern && pattern->image && ZKGImageIsOpaque(pattern->image.get());
}

ZKGAffineTransform ZKPatternGetTransform(const ZKPattern* pattern)
{
    return pattern ? pattern->transform : ZKGAffineTransform{};
}

ZKImageRep* ZKPatternGetImageRep(const ZKPattern* pattern)
{
    return pattern ? pattern->source : nullptr;
}

ZKGImageFilter ZKPatternGetFilter(const ZKPattern* pattern)
{
    return pattern ? pattern->filter : ZKGImageFilter::None;
}

bool ZKPatternGetDeviceSize(const ZKPattern* pattern, uint32_t& width, uint32_t& height)
{
    if (!pattern || !pattern->image)
        return false;
    ZKGSize size = ZKGSizeApplyAffineTransform(ZKGImageGetSize(pattern->image.get()), pattern->transform);
    width = uint32_t(std::ceil(std::fabs(size.width)));
    height = uint32_t(std::ceil(std::fabs(size.height)));
    return true;
}

bool ZKPatternLock(ZKPattern* pattern, const ZKGAffineTransform&, ZKGImageRef& image, ZKGAffineTransform& transform)
{
    if (!pattern)
        return false;
    if (!pattern->image)
        return ZKUnavailable("patterns of image representations");
    image = ZKGImageRetain(pattern->image.get());
    transform = pattern->transform;
    return true;
}

void ZKPatternUnlock(ZKPattern*, ZKGImageRef image)
{
    ZKGImageRelease(image);
}

namespace {

// The engine's own pattern of that id, made when first asked for and kept while any object uses it.
ZKPattern* acquireBuiltIn(uint32_t id)
{
    auto found = std::ranges::find(gPatternCache.entries, id, &PatternCacheEntry::builtInId);
    if (found == gPatternCache.entries.end()) {
        ZKImageBitmapPtr tile;
        ZKPattern* pattern = nullptr;
        if (!ZKPaintPatternCreate(id, tile) ||
            !ZKPatternCreateWithImage(ZKImageBitmapToRaster(*tile, true), ZKGImageFilter::None, 1, pattern))
            return nullptr;
        PatternCacheEntry entry;
        entry.builtInId = id;
        entry.pattern = ZKOwnedPattern::adopt(pattern);
        found = gPatternCache.entries.insert(found, std::move(entry));
    }
    found->uses++;
    return found->pattern.get();
}

} // namespace

ZKPattern* ZKPatternCacheAcquire(uint32_t imageId, ZKObject& object)
{
    ZKImage* image = object.resolveImageById(imageId);
    if (!image)
        return acquireBuiltIn(imageId);
    auto found = std::ranges::find(gPatternCache.entries, image, &PatternCacheEntry::image);
    if (found == gPatternCache.entries.end()) {
        PatternCacheEntry entry;
        entry.image = image;
        found = gPatternCache.entries.insert(found, std::move(entry));
    }
    if (found->uses == 0) {
        found->pattern = ZKOwnedPattern::adopt(patternOfImage(*image));
        if (!found->pattern) {
            gPatternCache.entries.erase(found);
            return nullptr;
        }
    }
    found->uses++;
    return found->pattern.get();
}

void ZKPatternCacheRelease(ZKPattern*& pattern)
{
    if (!pattern)
        return;
    auto found = std::ranges::find_if(gPatternCache.entries,
                                      [&](const PatternCacheEntry& entry) { return entry.pattern.get() == pattern; });
    if (found == gPatternCache.entries.end())
        return;
    pattern = nullptr;
    if (--found->uses == 0)
        gPatternCache.entries.erase(found);
}

void ZKPatternCacheClear()
{
    gPatternCache.entries.clear();
}

// The users hold the pattern itself, so it keeps its identity and takes the new pixels.
void ZKPatternCacheImageChanged(ZKImage* image, bool deleting)
{
    auto found = std::ranges::find(gPatternCache.entries, image, &PatternCacheEntry::image);
    if (found == gPatternCache.entries.end())
        return;
    if (deleting) {
        found->image = nullptr;
        return;
    }
    ZKOwnedPattern fresh = ZKOwnedPattern::adopt(patternOfImage(*image));
    if (fresh && found->pattern)
        found->pattern->image = std::move(fresh->image);
}
