// The cache that shares fill patterns between the objects that use one image, or one of the engine's own patterns. A
// pattern made from an image takes its pixels as the image shows them.
#include "controls/image/image_patterns.h"

#include "controls/image/image.h"
#include "image/bitmap_raster.h"
#include "image/paint_shapes.h"
#include "object/object.h"
#include "render/pattern.h"
#include "support/global.h"

#include <algorithm>
#include <vector>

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
    if (!image.rep() || !image.copyBitmap(ZKAlphaForm::Premultiplied, bitmap)) {
        const ZKRectangle& rect = image.rect();
        if (rect.isEmpty() || !ZKImageBitmapCreate(rect.width, rect.height, bitmap))
            return nullptr;
        // Cleared and marked transparent, or the raster would take it for opaque black.
        ZKImageBitmapClear(*bitmap);
    }
    ZKPattern* pattern = nullptr;
    if (!ZKPatternCreateWithImage(ZKImageBitmapToRaster(*bitmap, ZKAlphaForm::Premultiplied),
                                  ZKImageFilterForQuality(image.resizeQuality()), 1, pattern))
        return nullptr;
    return pattern;
}

// The engine's own pattern of that id, made when first asked for and kept while any object uses it.
ZKPattern* acquireBuiltIn(uint32_t id)
{
    auto found = std::ranges::find(gPatternCache.entries, id, &PatternCacheEntry::builtInId);
    if (found == gPatternCache.entries.end()) {
        ZKImageBitmapPtr tile;
        ZKPattern* pattern = nullptr;
        if (!ZKPaintPatternCreate(id, tile) ||
            !ZKPatternCreateWithImage(ZKImageBitmapToRaster(*tile, ZKAlphaForm::Premultiplied), ZKGImageFilter::None, 1,
                                      pattern))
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
        ZKPatternTakePixels(found->pattern.get(), fresh.get());
}
