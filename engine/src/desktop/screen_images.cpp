// Images of the screen: cursors made from images, snapshots as bitmaps, and drags that show an image.
#include "desktop/screen_images.h"

#include "controls/image/image.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "desktop/event_handlers.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap_raster.h"
#include "image/bitmap_transforms.h"
#include "object/dispatch.h"
#include "platform/core/cursor.h"
#include "platform/core/pasteboard.h"
#include "stack/cursor_globals.h"
#include "support/global.h"

#include <array>

ZKPlatformCursor* ZKCursorFromBitmap(ZKImageBitmap* bitmap, ZKPoint hotSpot)
{
    if (!bitmap)
        return nullptr;
    ZKImageBitmapPtr premultiplied;
    if (!ZKImageBitmapCopy(bitmap, premultiplied))
        return nullptr;
    ZKImageBitmapPremultiply(*premultiplied);
    ZKPlatformCursor* cursor = nullptr;
    ZKPlatformCreateCustomCursor(ZKImageBitmapToRaster(*premultiplied, ZKAlphaForm::Premultiplied),
                                 ZKPointToPlatform(hotSpot), cursor);
    return cursor;
}

namespace {

// The picture as the image shows it, made no larger than a cursor can be and reduced to what the display's cursors
// can show, with the image's hot spot. Null when the image has no picture or the platform makes no cursor.
ZKPlatformCursor* ZKImageCreateCursor(ZKImage& image)
{
    ZKImageBitmapPtr bitmap;
    {
        // An open image takes its content's size first, and the cursor is the picture at that size.
        ZKImagePreparation prepared(image);
        if (!image.copyBitmap(ZKAlphaForm::Straight, bitmap))
            return nullptr;
    }
    // The platform takes the hot spot as the image holds it: an X bitmap's own hot spot and a cursor file's stay where
    // their files put them.
    int32_t x = image.hotSpot().x;
    int32_t y = image.hotSpot().y;
    if (!ZKImageBitmapPrepareCursor(bitmap, x, y, gZKCursorAbilities))
        return nullptr;
    return ZKCursorFromBitmap(bitmap.get(), ZKPointMake(x, y));
}

} // namespace

ZKPlatformCursor* ZKCursorFromImageId(uint32_t id)
{
    ZKImage* image = gZKDispatch ? ZKAsImage(gZKDispatch->findObjectInStacks(ZKObjectType::Image, id)) : nullptr;
    return image ? ZKImageCreateCursor(*image) : nullptr;
}

namespace {

struct ImageCursors {
    std::array<ZKPlatformOwnedCursor, 2> slots;
};
ZK_GLOBAL ImageCursors gImageCursors;

} // namespace

ZKPlatformCursor* ZKImageSetCursorImage(ZKImage& image, ZKImageCursorSlot slot)
{
    ZKPlatformOwnedCursor& held = gImageCursors.slots[size_t(slot)];
    ZKPlatformCursor*& shown = slot == ZKImageCursorSlot::Cursor ? gZKCursors.cursor : gZKCursors.defaultCursor;
    if (held && shown == held.get())
        shown = nullptr;
    held = ZKPlatformOwnedCursor::adopt(ZKImageCreateCursor(image));
    return held.get();
}

void ZKImageReleaseCursorImages()
{
    for (ZKPlatformOwnedCursor& held : gImageCursors.slots) {
        if (held && gZKCursors.cursor == held.get())
            gZKCursors.cursor = nullptr;
        if (held && gZKCursors.defaultCursor == held.get())
            gZKCursors.defaultCursor = nullptr;
        held = {};
    }
}

// The drag carries what the drag clipboard holds, and shows the image, if any, with that point of it under the mouse.
ZKPlatformDragOperation ZKRunDragWithImage(ZKPlatformWindow* window, ZKPlatformDragOperation allowed, ZKImage* image,
                                           ZKPoint offset)
{
    ZKImageBitmapPtr picture;
    std::optional<ZKGRaster> raster;
    if (image && image->copyBitmap(ZKAlphaForm::Premultiplied, picture))
        raster = ZKImageBitmapToRaster(*picture, ZKAlphaForm::Premultiplied);
    ZKPlatformPasteboardContents contents;
    if (gZKClipboards.drag)
        contents = gZKClipboards.drag->getRawClipboard().contents();
    return ZKPlatformDoDragDrop(window, allowed, std::move(contents), raster ? &*raster : nullptr,
                                ZKPointToPlatform(offset));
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
