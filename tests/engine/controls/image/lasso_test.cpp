// The lasso of an image being painted lifts what lies inside the outline drawn around it.
#include "../../image/bitmap_pixels.h"

#include "controls/image/image_painting.h"
#include "stack/tool.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr ZKRectangle kImageRect = {100, 100, 20, 20};

// A picture of red, with the lasso drawn through the points, given in the picture's own pixels.
std::unique_ptr<ZKResidentImageRep> lassoed(std::vector<ZKPoint> outline)
{
    ZKImageBitmapPtr picture;
    EXPECT_TRUE(ZKImageBitmapCreate(kImageRect.width, kImageRect.height, picture));
    ZKImageBitmapFill(*picture, kRed);
    auto rep = std::make_unique<ZKResidentImageRep>(std::move(picture));
    auto card = [](ZKPoint point) { return ZKPointMake(point.x + kImageRect.x, point.y + kImageRect.y); };
    ZKRectangle changed{};
    EXPECT_TRUE(rep->handleMouseDown(ZKTool::Lasso, 1, card(outline.front()), kImageRect, changed));
    for (size_t i = 1; i < outline.size(); i++)
        EXPECT_TRUE(rep->handleMouseMove(card(outline[i]), kImageRect, changed));
    EXPECT_TRUE(rep->handleMouseUp());
    return rep;
}

TEST(Lasso, LiftsThePixelsInsideTheOutlineOnly)
{
    std::unique_ptr<ZKResidentImageRep> rep = lassoed({{2, 2}, {17, 2}, {2, 17}});
    ASSERT_TRUE(rep->hasSelection());
    ZKRectangle selected = rep->selectionRect(kImageRect);
    EXPECT_EQ(selected.x, 102);
    EXPECT_EQ(selected.y, 102);
    EXPECT_EQ(selected.width, 16);
    EXPECT_EQ(selected.height, 16);

    ZKImageBitmapPtr floating;
    ASSERT_TRUE(rep->copySelectionBitmap(floating));
    EXPECT_EQ(ZKImageBitmapGetPixel(floating.get(), 2, 2), kRed);
    EXPECT_EQ(ZKImageBitmapGetPixel(floating.get(), 14, 14), 0u);
    // Lifted from the picture inside the outline, and left where it was outside it.
    const ZKImageBitmap& working = rep->working();
    EXPECT_EQ(ZKImageBitmapGetPixel(&working, 4, 4), 0u);
    EXPECT_EQ(ZKImageBitmapGetPixel(&working, 16, 16), kRed);
    EXPECT_EQ(ZKImageBitmapGetPixel(&working, 0, 0), kRed);

    // Laid down again, the picture is whole.
    rep->commitSelection();
    EXPECT_EQ(ZKImageBitmapGetPixel(&rep->working(), 4, 4), kRed);
    EXPECT_FALSE(rep->hasSelection());
}

TEST(Lasso, AnOutlineAroundTooLittleSelectsNothing)
{
    EXPECT_FALSE(lassoed({{2, 2}, {3, 2}, {2, 3}})->hasSelection());
    EXPECT_FALSE(lassoed({{2, 2}, {12, 12}})->hasSelection());
}

} // namespace
