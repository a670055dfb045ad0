// What the engine's own look draws, checked on the pixels.
#include "../controls/button/button_fixture.h"

#include "render/appearance_globals.h"
#include "render/raster_context.h"
#include "render/theme.h"

#include <vector>

namespace {

constexpr uint32_t kClear = 0;

class NativeThemeTest : public ButtonTest {
protected:
    static constexpr uint32_t kSize = 40;

    NativeThemeTest()
        : m_pixels(kSize * kSize, kClear),
          m_context(kSize, kSize, kSize * 4, m_pixels.data(), ZKGContextAlpha::Transparent)
    {}

    // Whether anything was drawn on row y between the columns.
    bool rowPainted(uint32_t y, uint32_t left, uint32_t right) const
    {
        for (uint32_t x = left; x < right; x++) {
            if (m_pixels[y * kSize + x] != kClear)
                return true;
        }
        return false;
    }

    uint32_t pixel(uint32_t x, uint32_t y) const { return m_pixels[y * kSize + x]; }

    // Smooth edges may leave a trace too faint to see beside them.
    bool looksClear(uint32_t x, uint32_t y) const
    {
        constexpr uint32_t kAlphaShift = 24;
        constexpr uint32_t kFaintest = 8;
        return (pixel(x, y) >> kAlphaShift) <= kFaintest;
    }

    std::vector<uint32_t> m_pixels;
    ZKRasterContext m_context;
};

TEST_F(NativeThemeTest, TheFocusRingLiesInsideTheRectangleItIsGiven)
{
    run("create button \"B\"");
    ASSERT_TRUE(gZKAppearance.theme);
    constexpr int16_t kEdge = 5;
    ZKRectangle rect = ZKRectangleMake(kEdge, kEdge, 30, 30);
    ASSERT_TRUE(gZKAppearance.theme->drawFocusBorder(m_context, *button("B"), rect));
    // The middle of the top edge, clear of the rounded corners.
    constexpr uint32_t kLeft = 15;
    constexpr uint32_t kRight = 25;
    for (uint32_t y = kEdge; y < kEdge + 3; y++)
        EXPECT_FALSE(rowPainted(y, kLeft, kRight)) << y;
    EXPECT_TRUE(rowPainted(kEdge + 3, kLeft, kRight));
}

TEST_F(NativeThemeTest, RoundedCornersAreDrawnSmooth)
{
    run("create button \"B\"");
    ASSERT_TRUE(gZKAppearance.theme);
    constexpr int16_t kEdge = 5;
    constexpr uint32_t kCorner = 6;
    ZKWidgetInfo widget{.type = ZKWidgetType::PushButton, .state = kZKWidgetStateDefault};
    ASSERT_TRUE(gZKAppearance.theme->drawWidget(m_context, widget, ZKRectangleMake(kEdge, kEdge, 30, 24)));
    // A jagged corner has only clear and solid pixels; a smooth one blends its edge.
    constexpr uint32_t kAlphaShift = 24;
    constexpr uint32_t kSolid = 0xFF;
    bool blended = false;
    for (uint32_t y = kEdge; y < kEdge + kCorner; y++) {
        for (uint32_t x = kEdge; x < kEdge + kCorner; x++) {
            uint32_t alpha = pixel(x, y) >> kAlphaShift;
            blended = blended || (alpha != 0 && alpha != kSolid);
        }
    }
    EXPECT_TRUE(blended);
}

// A field's frame is one even hairline, one pixel inside its border, the same on every side.
TEST_F(NativeThemeTest, AFieldFrameIsAnEvenHairline)
{
    run("create button \"B\"");
    ASSERT_TRUE(gZKAppearance.theme);
    constexpr uint32_t kLeft = 5;
    constexpr uint32_t kTop = 8;
    constexpr uint32_t kWidth = 30;
    constexpr uint32_t kHeight = 20;
    for (ZKWidgetType type : {ZKWidgetType::TextFieldFrame, ZKWidgetType::ListBoxFrame}) {
        std::fill(m_pixels.begin(), m_pixels.end(), kClear);
        ZKWidgetInfo widget{.type = type};
        ASSERT_TRUE(gZKAppearance.theme->isWidgetSupported(type));
        ASSERT_TRUE(gZKAppearance.theme->drawWidget(m_context, widget, ZKRectangleMake(kLeft, kTop, kWidth, kHeight)));
        constexpr uint32_t kMiddleX = kLeft + kWidth / 2;
        constexpr uint32_t kMiddleY = kTop + kHeight / 2;
        uint32_t line = pixel(kMiddleX, kTop + 1);
        EXPECT_NE(line, kClear);
        EXPECT_EQ(pixel(kMiddleX, kTop + kHeight - 2), line);
        EXPECT_EQ(pixel(kLeft + 1, kMiddleY), line);
        EXPECT_EQ(pixel(kLeft + kWidth - 2, kMiddleY), line);
        // Square corners, nothing outside the line and nothing drawn inside it.
        EXPECT_EQ(pixel(kLeft + 1, kTop + kHeight - 2), line);
        for (uint32_t y : {kTop, kTop + 2, kMiddleY, kTop + kHeight - 3, kTop + kHeight - 1})
            EXPECT_TRUE(looksClear(kMiddleX, y)) << y;
        for (uint32_t x : {kLeft, kLeft + 2, kLeft + kWidth - 3, kLeft + kWidth - 1})
            EXPECT_TRUE(looksClear(x, kMiddleY)) << x;
    }
}

} // namespace
