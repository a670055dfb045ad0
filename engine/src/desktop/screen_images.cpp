// Images of the screen: cursors made from images, snapshots as bitmaps, and drags that show an image. None of these
// has been built yet.
#include "desktop/screen_images.h"

#include "support/unavailable.h"

ZKPlatformCursor* ZKCursorFromBitmap(ZKImageBitmap*, ZKPoint)
{
    ZKUnavailable("cursors from images");
    return nullptr;
}

ZKPlatformCursor* ZKCursorFromImageId(uint32_t)
{
    ZKUnavailable("cursors from images");
    return nullptr;
}

ZKPlatformDragOperation ZKRunDragWithImage(ZKPlatformWindow*, ZKPlatformDragOperation, ZKImage*, ZKPoint)
{
    ZKUnavailable("dragging");
    return kZKPlatformDragNone;
}

ZKImageBitmap* ZKBitmapFromSnapshot(ZKGImageRef snapshot)
{
    if (snapshot)
        ZKUnavailable("snapshots");
    return nullptr;
}
