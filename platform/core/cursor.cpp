#include "platform/core/cursor.h"

#include "platform/core/cursor_object.h"
#include "platform/core/pointer.h"
#include "platform/core/session.h"

#include <algorithm>

void ZKPlatformCreateStandardCursor(ZKPlatformStandardCursor id, ZKPlatformCursor*& result)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    result = new ZKPlatformCursor(toolkit ? toolkit->createStandardCursor(id) : nullptr);
}

void ZKPlatformCreateCustomCursor(const ZKGRaster& image, ZKPlatformPoint hotSpot, ZKPlatformCursor*& result)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (!toolkit || image.width == 0 || image.height == 0)
        return ZKPlatformCreateStandardCursor(ZKPlatformStandardCursor::Arrow, result);

    hotSpot.x = std::clamp<int32_t>(hotSpot.x, 0, image.width - 1);
    hotSpot.y = std::clamp<int32_t>(hotSpot.y, 0, image.height - 1);
    result = new ZKPlatformCursor(toolkit->createImageCursor(image, hotSpot));
}

ZKPlatformCursor* ZKPlatformRetainCursor(ZKPlatformCursor* cursor)
{
    return ZKPlatformRetain(cursor);
}

void ZKPlatformReleaseCursor(ZKPlatformCursor* cursor)
{
    ZKPlatformRelease(cursor);
}

void ZKPlatformHideCursorUntilMouseMoves()
{
    ZKPlatformGetPointer().hideCursorUntilMove();
}
