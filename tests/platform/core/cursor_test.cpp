// Cursors drawn from images.
#include "platform/core/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Pixels have the alpha in the top byte, so both drawn colours are opaque, and a pixel of 0 is
// wholly transparent.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0;

} // namespace

// The watch is drawn from its one-bit image and outline: the face's middle row holds the hands.
TEST(WatchCursor, DrawsTheImageBlackInsideAWhiteOutline)
{
    const ZKPlatformWatchCursorPixels pixels = ZKPlatformGetWatchCursorPixels();
    // Pixels lie row by row from the top, so y counts whole rows of the cursor's width.
    const auto at = [&pixels](uint32_t x, uint32_t y) { return pixels[y * kZKPlatformWatchCursorSize + x]; };
    struct Case {
        uint32_t x;
        uint32_t y;
        uint32_t pixel;
    };
    // Row 8, for example, is clear up to x = 2, has its black edge at 3 and 12 and is clear again
    // at 13.
    const Case cases[] = {
        {4, 0, kClear},  {5, 0, kBlack},  {10, 0, kBlack}, {11, 0, kClear}, {4, 4, kBlack},  {5, 4, kWhite},
        {2, 8, kClear},  {3, 8, kBlack},  {4, 8, kWhite},  {6, 8, kBlack},  {8, 8, kBlack},  {9, 8, kWhite},
        {12, 8, kBlack}, {13, 8, kClear}, {8, 5, kBlack},  {7, 5, kWhite},  {5, 15, kBlack}, {0, 15, kClear},
    };
    for (const Case& expected : cases)
        EXPECT_EQ(at(expected.x, expected.y), expected.pixel) << expected.x << "," << expected.y;
    // The totals cover the pixels that the table does not probe.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kBlack), 70);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kWhite), 54);
}
