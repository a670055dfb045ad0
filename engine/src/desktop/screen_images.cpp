// Images of the screen: cursors made from images, snapshots as bitmaps, and drags that show an image. Drags have not
// been built yet.
#include "desktop/screen_images.h"

#include "graphics/context/image.h"
#include "image/bitmap_raster.h"
#include "object/dispatch.h"
#include "platform/core/cursor.h"
#include "support/unavailable.h"

ZKPlatformCursor* ZKCursorFromBitmap(ZKImageBitmap* bitmap, ZKPoint hotSpot)
{
    if (!bitmap)
        return nullptr;
    ZKImageBitmapPtr premultiplied;
    if (!ZKImageBitmapCopy(bitmap, premultiplied))
        return nullptr;
    ZKImageBitmapPremultiply(*premultiplied);
    ZKPlatformCursor* cursor = nullptr;
    ZKPlatformCreateCustomCursor(ZKImageBitmapToRaster(*premultiplied, true), {hotSpot.x, hotSpot.y}, cursor);
    return cursor;
}

ZKPlatformCursor* ZKCursorFromImageId(uint32_t id)
{
    // The control factory makes no image before images are built, so this only fails when there is one.
    if (!gZKDispatch || !gZKDispatch->findObjectInStacks(ZKObjectType::Image, id))
        return nullptr;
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
    ZKGRaster raster;
    if (!snapshot || !ZKGImageGetRaster(snapshot, raster) || raster.format == ZKGRasterFormat::Alpha)
        return nullptr;
    ZKImageBitmap pixels = ZKImageBitmapFromRaster(raster);
    ZKImageBitmapPtr copy;
    if (!ZKImageBitmapCopy(&pixels, copy))
        return nullptr;
    // The image holds premultiplied words; the bitmaps handed on are not.
    ZKImageBitmapCheckTransparency(*copy);
    ZKImageBitmapUnpremultiply(*copy);
    return copy.release();
}
