// Turning bitmaps through any angle, and making a bitmap fit for a cursor. A positive angle, in degrees, turns the
// picture counter-clockwise as seen on the screen.
#pragma once

#include "image/bitmap.h"
#include "support/global.h"

// The size of the box that holds a rectangle of this size turned by the angle.
void ZKImageRotatedBounds(uint32_t width, uint32_t height, int32_t angle, int32_t& rotatedWidth,
                          int32_t& rotatedHeight);

// Exact quarter turns first, then the rest freely; the background fills the corners.
bool ZKImageBitmapRotate(const ZKImageBitmap& source, bool bilinear, uint32_t background, ZKImageBitmapPtr& result,
                         double angle);

// What the display's cursors can show.
struct ZKCursorAbilities {
    int32_t maximumSize = 32;
    bool blackAndWhiteOnly = true;
    bool color = false;
    bool alpha = false;
};
// Set when the display opens; until then the most modest.
ZK_GLOBAL ZKCursorAbilities gZKCursorAbilities;

// Shrinks a bitmap (never enlarges it) to the largest cursor, moving the hot spot with it; dithers partial alpha
// away when the display has no alpha cursors, and reduces the colours to two when it has no colour ones.
bool ZKImageBitmapPrepareCursor(ZKImageBitmapPtr& bitmap, int32_t& hotX, int32_t& hotY,
                                const ZKCursorAbilities& abilities);
