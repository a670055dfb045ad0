// The tips of the brush, eraser and spray can: for each, the picture of an image with the tool's id, or else the
// engine's own shape of that id.
#pragma once

#include "image/bitmap.h"
#include "support/geometry.h"

class ZKImage;
enum class ZKTool : uint8_t;

struct ZKPaintToolImage {
    ZKImageBitmapPtr tip;  // Straight pixels; only the alpha is used.
    ZKPoint hotSpot{1, 1}; // Counted from 1.
};

// The tip of the brush, eraser or spray can, taken on first use from the tool's id; null for other tools, and when
// nothing of that id can be found.
const ZKPaintToolImage* ZKImageGetPaintToolImage(ZKTool tool);
// Each tool takes its tip from its id, and its cursor from its tip, where the display shows cursors.
void ZKImageSetupPaintToolImages();
// The tool's tip becomes the image's picture as it shows it, with its hot spot; the cursor follows.
void ZKImageSetPaintToolImage(ZKTool tool, ZKImage& image);
// The tool's tip is taken from its id again; the cursor follows.
void ZKImageLoadPaintToolImage(ZKTool tool);
// At the end: the tips, and the cursors made from them.
void ZKImageReleasePaintToolImages();
