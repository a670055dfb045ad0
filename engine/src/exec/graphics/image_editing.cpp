// Flipping, turning and cropping an image, or the selection of the image being painted.
#include "exec/graphics/image_editing.h"

#include "controls/image/image.h"
#include "controls/image/image_patterns.h"
#include "foundation/string.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/geometry.h"

namespace {

// Carries out image commands from scripts, either on an image passed in or on the one being
// painted, gZKPaint.editingImage. The selection commands do nothing when no image is being
// painted. Several commands refuse an image that shows a file, raising an error before anything
// changes. Others decode a frame ahead of drawing or reset the shared paint and grid settings.
constexpr int32_t kFullTurn = 360;

// A filename that isn't empty means that the picture comes from a file, which the callers treat as
// not editable.
bool showsFile(const ZKImage& image)
{
    return ZKStringGetLength(image.filename()) != 0;
}

} // namespace

void ZKGraphicsExecFlipImage(ZKExecutionContext&, ZKImage& image, bool horizontal)
{
    image.flip(horizontal);
}

void ZKGraphicsExecFlipSelection(ZKExecutionContext& context, bool horizontal)
{
    ZKImage* image = gZKPaint.editingImage;
    if (!image)
        return;
    if (showsFile(*image))
        return context.raiseError(ZKExecError::FlipObjectNotEditableImage);
    image->flipSelection(horizontal);
}

void ZKGraphicsExecRotateImage(ZKExecutionContext& context, ZKImage& image, int32_t angle)
{
    if (showsFile(image))
        return context.raiseError(ZKExecError::RotateObjectNotEditableImage);
    // An image without content has nothing to turn, as flipping it does nothing.
    int32_t turn = ((angle % kFullTurn) + kFullTurn) % kFullTurn;
    // A turn of 0, as from 360 or 720, is skipped, so only a real rotation that doesn't succeed
    // fails the command.
    if (turn != 0 && image.rep() && !image.rotate(turn))
        context.fail();
}

void ZKGraphicsExecRotateSelection(ZKExecutionContext&, int32_t angle)
{
    // The remainder keeps the sign of the angle in C++, so a full turn is added and the remainder
    // taken again to land in 0 to 359: -90 becomes 270, and 450 becomes 90.
    int32_t turn = ((angle % kFullTurn) + kFullTurn) % kFullTurn;
    if (ZKImage* image = gZKPaint.editingImage; image && turn != 0)
        image->rotateSelection(turn);
}

void ZKGraphicsExecPrepareImage(ZKExecutionContext&, ZKImage& image)
{
    // An image without content has no rep, and there is nothing to decode.
    if (const ZKImageRepPtr& rep = image.rep())
        rep->getBitmapFrame(image.currentFrame());
}

void ZKGraphicsExecPrepareImageFile(ZKExecutionContext&, ZKStringRef path)
{
    // A path that resolves to no image is passed over without an error.
    if (ZKImageRepPtr rep = ZKImageResolveFile(path, gZKStacks.defaultStack))
        rep->getBitmapFrame(0);
}

void ZKGraphicsExecCropImage(ZKExecutionContext& context, ZKImage* image, const ZKRectangle& rect)
{
    if (!image)
        return;
    if (showsFile(*image))
        return context.raiseError(ZKExecError::CropObjectNotImage);
    image->crop(rect);
}

void ZKGraphicsExecResetPaint(ZKExecutionContext&)
{
    // The tips are image ids, stored 100 above the numbers that the properties report.
    constexpr uint32_t kBrushTip = 108;
    constexpr uint32_t kSprayTip = 131;
    constexpr uint32_t kEraserTip = 102;
    constexpr uint16_t kGridSize = 8;
    // A fresh set of globals supplies the defaults for the settings that have no number written
    // here.
    ZKPaintGlobals defaults;
    gZKPaint.brush = kBrushTip;
    gZKPaint.spray = kSprayTip;
    gZKPaint.eraser = kEraserTip;
    gZKPaint.centered = gZKPaint.filled = gZKPaint.multiple = gZKPaint.roundEnds = false;
    gZKGrid.enabled = false;
    gZKGrid.size = kGridSize;
    gZKPaint.lineSize = 1;
    gZKPaint.multiSpace = defaults.multiSpace;
    gZKPaint.polySides = defaults.polySides;
    gZKPaint.slices = defaults.slices;
    gZKPaint.magnification = defaults.magnification;
    gZKPaint.penColor = {kZKColorBlack};
    gZKPaint.brushColor = {kZKColorWhite};
    ZKPatternCacheRelease(gZKPaint.penPattern);
    ZKPatternCacheRelease(gZKPaint.brushPattern);
}
