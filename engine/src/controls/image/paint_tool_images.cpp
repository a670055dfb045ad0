// The tips of the brush, eraser and spray can: for each, the picture of an image with the tool's id, or else the
// engine's own shape of that id.
#include "controls/image/paint_tool_images.h"

#include "controls/image/image.h"
#include "desktop/screen_images.h"
#include "image/bitmap_transforms.h"
#include "image/paint_globals.h"

#include "image/paint_shapes.h"
#include "object/dispatch.h"
#include "platform/core/cursor.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/tool.h"
#include <optional>

#include <array>

namespace {

// Keeps one tip record for each of three paint tools and turns each tip into that tool's standard
// cursor. A tool is mapped to a slot, the slot to an id, and the id to a record, which setRecord
// makes into a cursor and then stores. Setup, loading and setting go through setRecord, while the
// getter fills an empty slot without touching the cursor. The records and the cursors are global
// and are released together.
enum class TipSlot : uint8_t { Brush, Eraser, Spray, Count };

struct PaintToolImages {
    // An empty slot has not been looked up yet; a record whose tip is null was looked up or set
    // without yielding a picture.
    std::array<std::optional<ZKPaintToolImage>, size_t(TipSlot::Count)> slots;
};
ZK_GLOBAL PaintToolImages gPaintToolImages;

std::optional<TipSlot> slotOf(ZKTool tool)
{
    switch (tool) {
    case ZKTool::Brush:
        return TipSlot::Brush;
    case ZKTool::Eraser:
        return TipSlot::Eraser;
    case ZKTool::Spray:
        return TipSlot::Spray;
    default:
        return std::nullopt;
    }
}

uint32_t idOf(TipSlot slot)
{
    switch (slot) {
    case TipSlot::Brush:
        return gZKPaint.brush;
    case TipSlot::Eraser:
        return gZKPaint.eraser;
    // Only Spray gets here: slotOf and the loops below never produce Count, which just sizes the
    // array.
    default:
        return gZKPaint.spray;
    }
}

ZKPaintToolImage fromImage(ZKImage& image)
{
    ZKPaintToolImage record;
    // If the copy fails, the hot spot stays at its default of 1,1.
    if (image.copyBitmap(ZKAlphaForm::Straight, record.tip))
        record.hotSpot = image.hotSpot();
    return record;
}

// An image of the stack files wins over the engine's own shape.
ZKPaintToolImage lookUp(uint32_t id)
{
    // Without a dispatch the engine's shape is used. An image that is found but cannot be copied
    // gives an empty tip, with no fall back to that shape.
    if (ZKImage* image = gZKDispatch ? ZKAsImage(gZKDispatch->findObjectInStacks(ZKObjectType::Image, id)) : nullptr)
        return fromImage(*image);
    ZKPaintToolImage record;
    if (!ZKPaintTipCreate(id, record.tip, record.hotSpot))
        record.tip.reset();
    return record;
}

ZKStandardCursor cursorOf(TipSlot slot)
{
    switch (slot) {
    case TipSlot::Brush:
        return ZKStandardCursor::Brush;
    case TipSlot::Eraser:
        return ZKStandardCursor::Eraser;
    default:
        return ZKStandardCursor::Spray;
    }
}

// The tool's standard cursor becomes its tip.
void useAsCursor(TipSlot slot, const ZKPaintToolImage& record)
{
    ZKPlatformCursor*& standard = gZKCursors.standard[size_t(cursorOf(slot))];
    ZKImageBitmapPtr bitmap;
    // The cursor is prepared from a copy, because the record's own tip is stored in the slot
    // afterwards. Each early return here leaves the previous cursor in place.
    if (!record.tip || !ZKImageBitmapCopy(record.tip.get(), bitmap))
        return;
    // The hot spot counts from 1 in scripts, and from 0 for the platform.
    int32_t x = record.hotSpot.x - 1;
    int32_t y = record.hotSpot.y - 1;
    if (!ZKImageBitmapPrepareCursor(bitmap, x, y, gZKCursorAbilities))
        return;
    ZKPlatformCursor* cursor = ZKCursorFromBitmap(bitmap.get(), ZKPointMake(x, y));
    if (!cursor)
        return;
    // References to cursors are cleared before the old cursor is released below, so that none
    // outlives it.
    if (gZKDispatch)
        gZKDispatch->clearCursorReferences();
    ZKPlatformReleaseCursor(std::exchange(standard, cursor));
}

void setRecord(TipSlot slot, ZKPaintToolImage record)
{
    // The cursor comes first, since the next line moves the record away.
    useAsCursor(slot, record);
    gPaintToolImages.slots[size_t(slot)] = std::move(record);
}

} // namespace

void ZKImageSetupPaintToolImages()
{
    for (TipSlot slot : {TipSlot::Brush, TipSlot::Eraser, TipSlot::Spray})
        setRecord(slot, lookUp(idOf(slot)));
}

void ZKImageLoadPaintToolImage(ZKTool tool)
{
    if (std::optional<TipSlot> slot = slotOf(tool))
        setRecord(*slot, lookUp(idOf(*slot)));
}

const ZKPaintToolImage* ZKImageGetPaintToolImage(ZKTool tool)
{
    std::optional<TipSlot> slot = slotOf(tool);
    if (!slot)
        return nullptr;
    std::optional<ZKPaintToolImage>& record = gPaintToolImages.slots[size_t(*slot)];
    // A lookup that found nothing is stored too, so it is not repeated on every call.
    if (!record)
        record = lookUp(idOf(*slot));
    // The pointer leads into the global slot: a later load or set changes what it shows, and the
    // release ends it.
    return record->tip ? &*record : nullptr;
}

void ZKImageSetPaintToolImage(ZKTool tool, ZKImage& image)
{
    if (std::optional<TipSlot> slot = slotOf(tool))
        setRecord(*slot, fromImage(image));
}

// The cursors made from the tips go with them.
void ZKImageReleasePaintToolImages()
{
    if (gZKDispatch)
        gZKDispatch->clearCursorReferences();
    for (TipSlot slot : {TipSlot::Brush, TipSlot::Eraser, TipSlot::Spray}) {
        gPaintToolImages.slots[size_t(slot)].reset();
        ZKPlatformReleaseCursor(std::exchange(gZKCursors.standard[size_t(cursorOf(slot))], nullptr));
    }
}
