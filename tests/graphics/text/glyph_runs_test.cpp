// Laying a line out into glyph runs, for devices that draw glyphs themselves. HarfBuzz's hb-shape gives DejaVu Sans's
// "office" as o, the ffi ligature, c and e, with the ligature's cluster starting at the first f.
#include "graphics/text/platform_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GlyphRuns, ALigatureHoldsEveryCharacterItCovers)
{
    ZKGOwnedPlatformFont font;
    ASSERT_TRUE(ZKGPlatformFontCreate("DejaVu Sans", 20, {}, font.out()));
    std::vector<uint16_t> clusters;
    std::vector<ZKGGlyph> glyphs;
    size_t runs = 0;
    ASSERT_TRUE(ZKGPlatformFontLayoutRuns(font.get(), u"office", [&](const ZKGGlyphRun& run) {
        runs++;
        EXPECT_EQ(run.characters, u"office");
        clusters.assign(run.clusters.begin(), run.clusters.end());
        glyphs.assign(run.glyphs.begin(), run.glyphs.end());
    }));
    ASSERT_EQ(runs, 1u);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(clusters, (std::vector<uint16_t>{0, 1, 1, 1, 2, 3}));
    // Positions grow along the line, in the units of the font's size.
    for (size_t i = 1; i < glyphs.size(); i++)
        EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
    EXPECT_NEAR(glyphs[1].x, 1253.0 / 2048 * 20, 0.05);
}

} // namespace
