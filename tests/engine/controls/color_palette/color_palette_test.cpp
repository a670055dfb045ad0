// The colour palette: its grid, a click that selects a cell, its record, and what it draws.
#include "../button/button_fixture.h"

#include "controls/color_palette/color_palette.h"
#include "image/bitmap.h"
#include "stack/tool.h"
#include "support/color.h"
#include "support/record_tag.h"
#include "system/io_handle.h"

namespace {

TEST(ColorPaletteGridTest, FollowsTheDepthAndTilesTheArea)
{
    struct Case {
        uint16_t depth;
        uint16_t columns;
        uint16_t rows;
    };
    // Depths 1, 2, 4, 6 and 8 get one cell for each value of a pixel, such as 8 by 8 = 64 cells
    // for depth 6. The others here, 0 and 24 as well as 3 and 5, fall back to the grid of depth 8.
    for (Case each : {Case{1, 2, 1},
                      {2, 2, 2},
                      {3, 16, 16},
                      {4, 4, 4},
                      {5, 16, 16},
                      {6, 8, 8},
                      {8, 16, 16},
                      {24, 16, 16},
                      {0, 16, 16}}) {
        ZKPaletteGrid grid = ZKPaletteGridForDepth(each.depth);
        EXPECT_EQ(grid.columns, each.columns) << each.depth;
        EXPECT_EQ(grid.rows, each.rows) << each.depth;
    }

    // 100 pixels in 16 columns: each cell starts where the one before ends, and they differ by a pixel at most.
    ZKRectangle area = ZKRectangleMake(3, 4, 100, 37);
    // 100 / 16 is 6.25, so a fixed width of 6 would leave 4 pixels uncovered; four of the cells
    // have to be 7 wide: 12 * 6 + 4 * 7 = 100.
    ZKPaletteGrid grid{16, 16};
    int32_t left = area.x;
    for (uint32_t column = 0; column < grid.columns; ++column) {
        ZKRectangle cell = ZKPaletteCellRect(area, grid, column, 0);
        EXPECT_EQ(cell.x, left);
        EXPECT_TRUE(cell.width == 6 || cell.width == 7) << cell.width;
        left = cell.right();
    }
    EXPECT_EQ(left, area.right());
    // 37 pixels do not divide by 16 either; the last row still has to end at 4 + 37 = 41.
    EXPECT_EQ(ZKPaletteCellRect(area, grid, 0, 15).bottom(), area.bottom());
}

class ColorPaletteTest : public ButtonTest {
protected:
    // Gives a palette on the current card of the test's stack. The owner is set before attach,
    // which is not told the card in its arguments.
    ZKColorPalette* addPalette(const ZKRectangle& rect)
    {
        auto* palette = new ZKColorPalette;
        palette->storeNameFromString("Colours");
        palette->setOwner(m_stack->currentCard());
        palette->setRect(rect);
        palette->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
        return palette;
    }

    // Turns a colour of 16 bits a channel into opaque 0xAARRGGBB by keeping the high byte of each
    // channel. Red 0x8000, green 0xFFFF and blue 0 give 0xFF80FF00.
    static uint32_t packed(ZKColor color)
    {
        return 0xFF000000u | uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | (color.blue >> 8);
    }

    void click(ZKColorPalette& palette, int16_t x, int16_t y)
    {
        // Press and release carry no position, so the move has to come first: the press acts where
        // the pointer was last seen.
        palette.handleMouseMove(x, y);
        EXPECT_TRUE(palette.handleMouseDown(1));
        EXPECT_TRUE(palette.handleMouseUp(1, ZKButtonRelease::Inside));
    }
};

TEST_F(ColorPaletteTest, AClickSelectsTheColourUnderThePointer)
{
    // The card's handlers append the button number to a field, field 1 for a press and field 2 for
    // a release, so the fields count the messages as well as showing their argument.
    run("set the script of this card to \"on mouseDown pButton\" & return & "
        "\"put pButton after field 1\" & return & \"end mouseDown\" & return & \"on mouseUp pButton\" & return & "
        "\"put pButton after field 2\" & return & \"end mouseUp\"\ncreate field\ncreate field");
    ZKColorPalette* palette = addPalette(ZKRectangleMake(0, 0, 160, 160));
    int16_t inset = int16_t(palette->borderWidth());
    // Zero means that nothing is selected. It cannot be mistaken for black, which is 0xFF000000
    // when packed.
    EXPECT_EQ(palette->selectedColor(), 0u);
    // The top right cell is the sixteenth entry of the table.
    click(*palette, int16_t(160 - inset - 2), int16_t(inset + 2));
    EXPECT_EQ(palette->selectedColor(), packed(ZKColorFromDefaultPalette(15)));
    // A second click on the selected cell keeps the selection rather than clearing it, and its
    // messages are sent again: hence "11" in both fields.
    click(*palette, int16_t(160 - inset - 2), int16_t(inset + 2));
    EXPECT_EQ(palette->selectedColor(), packed(ZKColorFromDefaultPalette(15)));
    EXPECT_EQ(evaluate("field 1 & comma & field 2"), "11,11");

    // A press on the border picks the nearest cell rather than one outside the grid.
    click(*palette, 159, 159);
    // The last cell is column 15 of row 15, and 15 * 16 + 15 = 255.
    EXPECT_EQ(palette->selectedColor(), packed(ZKColorFromDefaultPalette(255)));
}

TEST_F(ColorPaletteTest, DrawsEachCellInItsColour)
{
    // The stack is made larger than the palette's 164 pixels, so that the snapshot holds every
    // cell.
    run("set the width of this stack to 170\nset the height of this stack to 170");
    ZKColorPalette* palette = addPalette(ZKRectangleMake(0, 0, 164, 164));
    uint16_t inset = palette->borderWidth();
    std::unique_ptr<ZKImageBitmap> picture =
        m_stack->currentCard()->snapshotToBitmap(nullptr, nullptr, ZKSnapshotEffects::Omitted);
    ASSERT_TRUE(picture);
    // The border takes its width from both sides. With a border of 2, a cell is 160 / 16 = 10
    // pixels wide, and index 17, in column 1 of row 1, is sampled at 2 + 10 + 5 = 17 both ways.
    // The half cell keeps the sample away from the edges.
    uint32_t cell = (164 - 2 * inset) / 16;
    for (uint32_t index : {0u, 15u, 17u, 128u, 255u}) {
        uint32_t x = inset + (index % 16) * cell + cell / 2;
        uint32_t y = inset + (index / 16) * cell + cell / 2;
        // The alpha bits are forced on, so the comparison is about the colour alone.
        EXPECT_EQ(picture->row(y)[x] | 0xFF000000u, packed(ZKColorFromDefaultPalette(index))) << index;
    }
}

// The record keeps what the object keeps; the selection is the session's, and a loaded palette has none.
TEST_F(ColorPaletteTest, SurvivesSaveLoadAndCloneWithoutItsSelection)
{
    ZKColorPalette* palette = addPalette(ZKRectangleMake(20, 30, 64, 48));
    run("set the cShade of control 1 to \"teal\"\nclone control 1");
    // The original has a selection when the stack is saved; without one, the zero expected after
    // loading would prove nothing.
    click(*palette, 25, 35);
    EXPECT_NE(palette->selectedColor(), 0u);

    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    std::string bytes;
    ASSERT_EQ(ZKDispatch::writeStackToStream(*m_stack, *memory, kZKFileVersionCurrent), ZKIOStatus::Normal);
    ASSERT_EQ(ZKServicesTakeHandleBuffer(memory, bytes), ZKIOStatus::Normal);
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKStack* loaded = gZKDispatch->readStackFromStream(ZKSTR("/tmp/palette.kiv"), *stream);
    ASSERT_TRUE(loaded);
    // Palette 1 is the original and palette 2 its clone; both have to come back with name and
    // size.
    for (uint32_t number : {1u, 2u}) {
        // The search is limited to palettes, which the cast relies on. A failed search stays null
        // through the cast and stops at the assertion.
        auto* copy =
            static_cast<ZKColorPalette*>(loaded->ensureCard()->findControlByNumber(number, ZKObjectType::ColorPalette));
        ASSERT_TRUE(copy) << number;
        EXPECT_EQ(copy->selectedColor(), 0u);
        EXPECT_EQ(copy->rect().width, 64);
        EXPECT_EQ(ZKStringToStdUTF8(ZKNameGetString(copy->name())), "Colours");
    }
    // The property was set before the clone was made, so the second control has to carry it too.
    EXPECT_EQ(evaluate("the cShade of control 2 of card 1 of stack \"Buttons\""), "teal");
    gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

} // namespace
