// Images of the screen: cursors made from images, snapshots as bitmaps, and drags that show an image. Cursors and
// drags have not been built yet.
#include "desktop/screen_images.h"

#include "graphics/context/image.h"
#include "image/bitmap_raster.h"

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
