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

    NativeThemeTest() : m_pixels(kSize * kSize, kClear), m_context(kSize, kSize, kSize * 4, m_pixels.data(), true) {}

    // Whether anything was drawn on row y between the columns.
    bool rowPainted(uint32_t y, uint32_t left, uint32_t right) const
    {
        for (uint32_t x = left; x < right; x++) {
            if (m_pixels[y * kSize + x] != kClear)
                return true;
        }
        return false;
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

} // namespace
