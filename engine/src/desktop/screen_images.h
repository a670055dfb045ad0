// Where the engine's images meet the desktop: cursors, the picture of a drag, and snapshots.
#pragma once

#include "graphics/types.h"
#include "platform/core/platform_types.h"
#include "support/geometry.h"

class ZKImage;
struct ZKImageBitmap;

// Each cursor is the caller's to release.
ZKPlatformCursor* ZKCursorFromBitmap(ZKImageBitmap* bitmap, ZKPoint hotSpot);
// The cursor that scripts set, and the default cursor: each holds one cursor made from an image.
enum class ZKImageCursorSlot : uint8_t { DefaultCursor, Cursor };
// The slot's previous cursor is released, and forgotten by its setting when that still shows it; the new one stays
// the slot's. Null when no cursor can be made.
ZKPlatformCursor* ZKImageSetCursorImage(ZKImage& image, ZKImageCursorSlot slot);
void ZKImageReleaseCursorImages();
// Null when no open stack has an image of that id.
ZKPlatformCursor* ZKCursorFromImageId(uint32_t id);

// The image may be null.
ZKPlatformDragOperation ZKRunDragWithImage(ZKPlatformWindow* window, ZKPlatformDragOperation allowed, ZKImage* image,
                                           ZKPoint offset);

// A new bitmap; null for a null image.
ZKImageBitmap* ZKBitmapFromSnapshot(ZKGImageRef snapshot);
