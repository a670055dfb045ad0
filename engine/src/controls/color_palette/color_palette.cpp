// The colour palette, which shows the display's colour table as a grid of cells and selects the colour clicked.
#include "controls/color_palette/color_palette.h"

#include "object/object_handle.h"
#include "object/object_stream.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "stack/tool.h"
#include "support/names.h"
#include "support/record_tag.h"
#include "support/stack_io.h"

#include <algorithm>

namespace {

// Paints entries of the display's default palette as a grid of cells and turns a click into the
// packed value of the cell under the pointer. The display's depth picks the grid, which drawing
// and selecting both look up afresh, so no layout is kept between calls. Mouse moves record the
// pointer position and a press selects from that position, because a press brings no coordinates.
// The packed colour is the only state added to the control.
constexpr uint16_t kMainButton = 1;
constexpr uint32_t kOpaqueAlpha = 0xFF000000;
constexpr uint32_t kPaletteSize = 256;

struct DepthGrid {
    uint16_t depth;
    ZKPaletteGrid grid;
};

// A display of any other depth shows the whole table of 256 colours.
constexpr DepthGrid kGrids[] = {
    {1, {2, 1}}, {2, {2, 2}}, {3, {16, 16}}, {4, {4, 4}}, {5, {16, 16}}, {6, {8, 8}},
};
constexpr ZKPaletteGrid kFullGrid = {16, 16};

// Keeps the high byte of each component and sets the top byte, so red 0xFFFF, green 0x8000 and
// blue 0 give 0xFFFF8000. With the top byte set, even black differs from the 0 that means no
// selection.
uint32_t packedColor(const ZKColor& color)
{
    constexpr int kHighByte = 8;
    return kOpaqueAlpha | uint32_t(color.red >> kHighByte) << 16 | uint32_t(color.green >> kHighByte) << 8 |
           uint32_t(color.blue >> kHighByte);
}

ZKColor cellColor(ZKPaletteGrid grid, uint32_t column, uint32_t row)
{
    // Cells run row by row: in a grid of 16 columns, column 3 of row 2 is index 35.
    uint32_t index = row * grid.columns + column;
    return ZKDisplayConnection::getDefaultPaletteColor(index < kPaletteSize ? index : kPaletteSize);
}

// Which of `count` equal parts of `length` holds `offset`; offsets outside the length give the nearest part.
uint32_t partAt(int32_t offset, uint32_t length, uint32_t count)
{
    // Returning early also keeps a zero length out of the division below.
    if (length == 0 || offset < 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow. With a length of 100 and 16
    // parts, offset 50 gives 800 / 100 = 8, and offset 120 gives 19, which is cut to 15.
    return std::min<uint32_t>(uint32_t(int64_t(offset) * count / length), count - 1);
}

} // namespace

ZKPaletteGrid ZKPaletteGridForDepth(uint16_t depth)
{
    // Only an exact depth matches: 6 gives 8 by 8, while 8, 24 or 0 falls through to the full
    // grid.
    for (const DepthGrid& each : kGrids) {
        if (each.depth == depth)
            return each.grid;
    }
    return kFullGrid;
}

ZKRectangle ZKPaletteCellRect(const ZKRectangle& area, ZKPaletteGrid grid, uint32_t column, uint32_t row)
{
    // Both sides of a cell come from the same edge formula, so a cell ends exactly where its
    // neighbour starts and the rounding is spread over the cells. A width of 100 in 16 columns
    // puts edges at 0, 6, 12, 18 and 25, which makes cells 6 or 7 wide.
    auto edge = [](int32_t start, uint32_t length, uint32_t index, uint32_t count) {
        return start + int32_t(int64_t(index) * length / count);
    };
    int32_t left = edge(area.x, area.width, column, grid.columns);
    int32_t top = edge(area.y, area.height, row, grid.rows);
    int32_t right = edge(area.x, area.width, column + 1, grid.columns);
    int32_t bottom = edge(area.y, area.height, row + 1, grid.rows);
    return ZKRectangleMake(left, top, right - left, bottom - top);
}

ZKControl* ZKColorPalette::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto* copy = new ZKColorPalette(*this);
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

ZKRectangle ZKColorPalette::innerArea() const
{
    // The inset does not depend on ShowBorder, so switching the border off leaves the cells where
    // they are.
    return ZKRectangleInset(m_rect, borderWidth());
}

ZKPaletteGrid ZKColorPalette::grid() const
{
    // Without a display the depth counts as 0, which gives the full grid.
    return ZKPaletteGridForDepth(gZKDisplay ? gZKDisplay->getDepth() : 0);
}

void ZKColorPalette::draw(ZKGraphicsContext& context, const ZKRectangle&, ZKControlDrawing)
{
    ZKRectangle area = innerArea();
    ZKPaletteGrid cells = grid();
    context.setFillStyle(ZKFillStyle::Solid);
    for (uint32_t row = 0; row < cells.rows; ++row) {
        for (uint32_t column = 0; column < cells.columns; ++column) {
            ZKColor color = cellColor(cells, column, row);
            ZKRectangle cell = ZKPaletteCellRect(area, cells, column, row);
            context.setForeground(color);
            context.fillRect(cell);
            // The comparison is by colour and not by cell, so cells that share the selected colour
            // are all marked. A selection of 0 matches none.
            if (packedColor(color) == m_selectedColor)
                drawBorder(context, cell, ZKBorderStyle::Sunken, borderWidth());
        }
    }
    if (!hasFlag(ZKObjectFlag::ShowBorder))
        return;
    if (hasFlag(ZKObjectFlag::ThreeD))
        drawBorder(context, m_rect, ZKBorderStyle::Sunken, borderWidth());
    else
        drawBorderOutline(context, m_rect, borderWidth());
}

bool ZKColorPalette::handleMouseMove(int16_t x, int16_t y)
{
    if (!isVisibleOrShown())
        return false;
    if (hasState(kZKMoveOrResizeStates))
        return ZKControl::handleMouseMove(x, y);
    // Stored before the bounds test, so the position stays current even when the pointer has left
    // the palette.
    m_mousePosition = {x, y};
    // Outside the rectangle the move is claimed only while a press is held.
    if (!ZKRectangleContainsPoint(m_rect, x, y))
        return hasState(ZKObjectState::MouseDown);
    ZKTool tool = currentTool();
    return tool == ZKTool::Browse || tool == ZKTool::Pointer;
}

// Points on the border, or beyond it, select the nearest edge cell, because partAt limits its
// result to the grid.
void ZKColorPalette::selectCellAt(ZKPoint point)
{
    ZKRectangle area = innerArea();
    ZKPaletteGrid cells = grid();
    uint32_t row = partAt(point.y - area.y, area.height, cells.rows);
    uint32_t column = partAt(point.x - area.x, area.width, cells.columns);
    m_selectedColor = packedColor(cellColor(cells, column, row));
    redrawIfOpen();
}

// A click in the browse tool selects its cell before the handler of "mouseDown" sees it.
bool ZKColorPalette::handleMouseDown(uint16_t button)
{
    // A press that arrives while another is held does not change the selection.
    if (!hasState(ZKObjectState::MouseDown) && button == kMainButton && currentTool() == ZKTool::Browse)
        selectCellAt(m_mousePosition);
    return pressAsWhole(button, ZKHelpToolClick::Ignored);
}

bool ZKColorPalette::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    return releaseAsWhole(button, release, kZKNameMouseUp, ZKHelpToolClick::Ignored);
}

ZKIOStatus ZKColorPalette::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // The tag goes first, so that a reader can choose the class before it calls load, which starts
    // after the tag.
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::ColorPalette, stream));
    ZK_IO_TRY(ZKControl::save(stream, part, extended, version));
    return saveCustomPropertySets(stream, version);
}

// The selected colour is not stored: a palette loads with none.
ZKIOStatus ZKColorPalette::load(ZKIOHandle& stream, uint32_t version)
{
    // The parts must be read in the order in which save writes them.
    ZK_IO_TRY(ZKControl::load(stream, version));
    return loadCustomPropertySets(stream, version);
}

ZKIOStatus ZKColorPalette::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    // The palette has no extended data of its own, so the whole request goes to the remainder.
    return saveRemainder(writer, part, version);
}

ZKIOStatus ZKColorPalette::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    return loadRemainder(reader, version, length);
}
