// Where the engine's images meet the desktop: cursors, the picture of a drag, and snapshots.
#pragma once

#include "graphics/types.h"
#include "platform/core/types.h"
#include "support/geometry.h"

class ZKImage;
struct ZKImageBitmap;

// Each cursor is the caller's to release.
ZKPlatformCursor* ZKCursorFromBitmap(ZKImageBitmap* bitmap, ZKPoint hotSpot);
// Null when no open stack has an image of that id.
ZKPlatformCursor* ZKCursorFromImageId(uint32_t id);

// The image may be null.
ZKPlatformDragOperation ZKRunDragWithImage(ZKPlatformWindow* window, ZKPlatformDragOperation allowed, ZKImage* image,
                                           ZKPoint offset);

// A new bitmap; null for a null image.
ZKImageBitmap* ZKBitmapFromSnapshot(ZKGImageRef snapshot);
