// Laying unpremultiplied pixels over premultiplied ones, as the paint tools do with a pasted bitmap.
#include "graphics/blend/surface_combiners.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr uint32_t kFullOpacity = 255;

struct UnpremultipliedOver {
    uint32_t source;
    uint32_t destination;
    uint32_t opacity;
    uint32_t expected;
};

class SourceOverUnpremultiplied : public testing::TestWithParam<UnpremultipliedOver> {};

TEST_P(SourceOverUnpremultiplied, PremultipliesTheSourceWithOneRounding)
{
    const UnpremultipliedOver& row = GetParam();
    uint32_t pixel = row.destination;
    ZKSurfaceCombineSourceOverUnpremultiplied(&pixel, sizeof pixel, &row.source, sizeof row.source, 1, 1, row.opacity);
    EXPECT_EQ(pixel, row.expected) << std::hex << row.source << " over " << row.destination;
}

INSTANTIATE_TEST_SUITE_P(, SourceOverUnpremultiplied,
                         testing::Values(
                             // Half red over white: 255 × 128 + 255 × 127 in red, 255 × 127 in green and blue.
                             UnpremultipliedOver{0x80FF0000, 0xFFFFFFFF, kFullOpacity, 0xFFFF7F7F},
                             // The opacity scales the alpha first: r(128 × 128) is 64.
                             UnpremultipliedOver{0x80FF0000, 0xFFFFFFFF, 128, 0xFFFFBFBF},
                             UnpremultipliedOver{0x80FF0000, 0x00000000, kFullOpacity, 0x80800000},
                             // A transparent source is skipped, whatever its colour says.
                             UnpremultipliedOver{0x00FFFFFF, 0x40102030, kFullOpacity, 0x40102030},
                             UnpremultipliedOver{0xFF336699, 0x80402010, kFullOpacity, 0xFF336699},
                             // Only the low 8 bits of the opacity count.
                             UnpremultipliedOver{0xFF336699, 0x80402010, 256, 0x80402010},
                             UnpremultipliedOver{0xFF336699, 0x80402010, 511, 0xFF336699}));

TEST(SourceOverUnpremultipliedRows, StepsEachSideByItsOwnStride)
{
    // A source of two rows of one pixel, with a padding pixel between them, over a destination of two rows of three.
    const uint32_t source[] = {0xFF0000FF, 0xDEADBEEF, 0xFF00FF00};
    uint32_t destination[] = {1, 2, 3, 4, 5, 6};
    ZKSurfaceCombineSourceOverUnpremultiplied(destination, 3 * sizeof(uint32_t), source, 2 * sizeof(uint32_t), 1, 2,
                                              kFullOpacity);
    EXPECT_EQ(destination[0], 0xFF0000FFu);
    EXPECT_EQ(destination[3], 0xFF00FF00u);
    EXPECT_EQ(destination[1] + destination[2] + destination[4] + destination[5], 2u + 3u + 5u + 6u);
}

} // namespace
