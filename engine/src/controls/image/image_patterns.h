// The cache of fill patterns made from image controls, and of the engine's own patterns, shared between the objects
// that use them.
#pragma once

#include <cstdint>

class ZKImage;
class ZKObject;
class ZKPattern;

// The pattern of the image that has this id as seen from the object, or null. It belongs to the cache, and lasts until
// the matching release, which clears the caller's pointer.
ZKPattern* ZKPatternCacheAcquire(uint32_t imageId, ZKObject& object);
void ZKPatternCacheRelease(ZKPattern*& pattern);
// When the engine opens and closes.
void ZKPatternCacheClear();
// The image's pattern takes its new pixels; one that is being deleted is never found again, though its pattern lasts
// until its last user releases it.
void ZKPatternCacheImageChanged(ZKImage* image, bool deleting);
