// Mouse cursors.
#include "platform/core/cursor.h"

#include "platform/core/cursor_object.h"
#include "platform/core/pointer.h"
#include "platform/core/session.h"

#include <algorithm>
#include <array>

namespace {

// Wraps toolkit cursors in counted records that the engine shares by retain and release. The watch
// is drawn here from a table of bit rows and given to the toolkit as an image, while other
// standard cursors are asked for by their id. With no toolkit the caller still gets a record,
// whose native cursor is null. An empty custom image becomes the standard arrow.
constexpr ZKPlatformPoint kWatchHotSpot = {8, 8};
// With alpha either full or zero, these three values are already premultiplied, as
// createWatchCursor declares them.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0;
constexpr uint16_t kLeftmostBit = 0x8000;

// One row of the watch: the bits drawn black, and the bits drawn at all. The leftmost pixel is the top bit.
struct WatchRow {
    uint16_t image;
    uint16_t mask;
};

constexpr std::array<WatchRow, kZKPlatformWatchCursorSize> kWatchRows = {{
    {0x07E0, 0x07E0},
    {0x07E0, 0x07E0},
    {0x07E0, 0x07E0},
    {0x07E0, 0x07E0},
    {0x0810, 0x0FF0},
    {0x1088, 0x1FF8},
    {0x1088, 0x1FF8},
    {0x1088, 0x1FF8},
    {0x1388, 0x1FF8},
    {0x1008, 0x1FF8},
    {0x1008, 0x1FF8},
    {0x0810, 0x0FF0},
    {0x07E0, 0x07E0},
    {0x07E0, 0x07E0},
    {0x07E0, 0x07E0},
    {0x07E0, 0x07E0},
}};

uint32_t watchPixel(const WatchRow& row, uint32_t x)
{
    // In the row {0x0810, 0x0FF0}, x = 4 tests 0x0800, which is in both and gives black; x = 5
    // tests 0x0400, which is in the mask alone and gives white; x = 0 is in neither and stays
    // clear.
    const uint16_t bit = kLeftmostBit >> x;
    if (!(row.mask & bit))
        return kClear;
    return (row.image & bit) ? kOpaqueBlack : kOpaqueWhite;
}

std::unique_ptr<ZKToolkitCursor> createWatchCursor(ZKToolkit& toolkit)
{
    // The raster below only points at this array, so it has to live through the call to the
    // toolkit.
    ZKPlatformWatchCursorPixels pixels = ZKPlatformGetWatchCursorPixels();
    const ZKGRaster image = {.format = ZKGRasterFormat::Premultiplied,
                             .width = kZKPlatformWatchCursorSize,
                             .height = kZKPlatformWatchCursorSize,
                             .stride = kZKPlatformWatchCursorSize * sizeof(uint32_t),
                             .pixels = pixels.data()};
    return toolkit.createImageCursor(image, kWatchHotSpot);
}

} // namespace

ZKPlatformWatchCursorPixels ZKPlatformGetWatchCursorPixels()
{
    ZKPlatformWatchCursorPixels pixels{};
    for (uint32_t y = 0; y < kZKPlatformWatchCursorSize; ++y) {
        for (uint32_t x = 0; x < kZKPlatformWatchCursorSize; ++x)
            pixels[y * kZKPlatformWatchCursorSize + x] = watchPixel(kWatchRows[y], x);
    }
    return pixels;
}

void ZKPlatformCreateStandardCursor(ZKPlatformStandardCursor id, ZKPlatformCursor*& result)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (toolkit && id == ZKPlatformStandardCursor::Watch)
        result = new ZKPlatformCursor(createWatchCursor(*toolkit));
    else
        result = new ZKPlatformCursor(toolkit ? toolkit->createStandardCursor(id) : nullptr);
}

void ZKPlatformCreateCustomCursor(const ZKGRaster& image, ZKPlatformPoint hotSpot, ZKPlatformCursor*& result)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (!toolkit || image.width == 0 || image.height == 0)
        return ZKPlatformCreateStandardCursor(ZKPlatformStandardCursor::Arrow, result);

    // A width of 16 allows 0 to 15, so 20 becomes 15. An empty image would make the upper limit
    // -1, below the lower one, which std::clamp does not allow; the check above rules that out.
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
