// Images of the screen: cursors made from images, snapshots as bitmaps, and drags that show an image. Drags have not
// been built yet.
#include "desktop/screen_images.h"

#include "controls/image/image.h"
#include "graphics/context/image.h"
#include "image/bitmap_raster.h"
#include "image/bitmap_transforms.h"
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

// The picture as the image shows it, made no larger than a cursor can be, with the image's hot spot (counted from 1).
ZKPlatformCursor* ZKCursorFromImageId(uint32_t id)
{
    constexpr ZKCursorAbilities kTrueColorCursors = {
        .maximumSize = 128, .blackAndWhiteOnly = false, .color = true, .alpha = true};
    ZKImage* image = gZKDispatch ? ZKAsImage(gZKDispatch->findObjectInStacks(ZKObjectType::Image, id)) : nullptr;
    ZKImageBitmapPtr bitmap;
    if (!image || !image->copyBitmap(false, bitmap))
        return nullptr;
    int32_t x = image->hotSpot().x - 1;
    int32_t y = image->hotSpot().y - 1;
    if (!ZKImageBitmapPrepareCursor(bitmap, x, y, kTrueColorCursors))
        return nullptr;
    return ZKCursorFromBitmap(bitmap.get(), ZKPointMake(x, y));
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
