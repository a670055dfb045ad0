#include "controls/image/paint_tool_images.h"

#include "controls/image/image.h"
#include "image/paint_globals.h"

#include "image/paint_shapes.h"
#include "object/dispatch.h"
#include "stack/tool.h"
#include <optional>

#include <array>

namespace {

enum class TipSlot : uint8_t { Brush, Eraser, Spray, Count };

struct PaintToolImages {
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
    default:
        return gZKPaint.spray;
    }
}

ZKPaintToolImage fromImage(ZKImage& image)
{
    ZKPaintToolImage record;
    if (image.copyBitmap(false, record.tip))
        record.hotSpot = image.hotSpot();
    return record;
}

// An image of the stack files wins over the engine's own shape.
ZKPaintToolImage lookUp(uint32_t id)
{
    if (ZKImage* image = gZKDispatch ? ZKAsImage(gZKDispatch->findObjectInStacks(ZKObjectType::Image, id)) : nullptr)
        return fromImage(*image);
    ZKPaintToolImage record;
    if (!ZKPaintTipCreate(id, record.tip, record.hotSpot))
        record.tip.reset();
    return record;
}

} // namespace

const ZKPaintToolImage* ZKImageGetPaintToolImage(ZKTool tool)
{
    std::optional<TipSlot> slot = slotOf(tool);
    if (!slot)
        return nullptr;
    std::optional<ZKPaintToolImage>& record = gPaintToolImages.slots[size_t(*slot)];
    if (!record)
        record = lookUp(idOf(*slot));
    return record->tip ? &*record : nullptr;
}

void ZKImageSetPaintToolImage(ZKTool tool, ZKImage& image)
{
    if (std::optional<TipSlot> slot = slotOf(tool))
        gPaintToolImages.slots[size_t(*slot)] = fromImage(image);
}

void ZKImageReleasePaintToolImages()
{
    for (std::optional<ZKPaintToolImage>& record : gPaintToolImages.slots)
        record.reset();
}
