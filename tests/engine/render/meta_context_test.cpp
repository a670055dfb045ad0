// The meta context that records pages for printers: shared pens and brushes, marks, text, layers and rasters.
#include "foundation/name.h"
#include "foundation/string.h"
#include "graphics/context/context.h"
#include "image/bitmap.h"
#include "render/font.h"
#include "render/meta_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr ZKRectangle kPage = {0, 0, 200, 100};
constexpr ZKColor kRed = ZKColorFromBytes(255, 0, 0);

template <typename Mark>
std::vector<const Mark*> marksOf(const ZKMetaGroupMark& group)
{
    std::vector<const Mark*> marks;
    for (const ZKMetaMark* mark = group.first; mark; mark = mark->next)
        marks.push_back(static_cast<const Mark*>(mark));
    return marks;
}

// A device that draws nothing itself, so that every mark comes to it as a raster at one pixel to the unit.
class RasterOnlyPage final : public ZKMetaContext {
public:
    RasterOnlyPage() : ZKMetaContext(kPage) {}

    std::vector<ZKRectangle> areas;
    std::vector<uint32_t> centres; // The pixel at the centre of each raster.

protected:
    bool canDrawMark(const ZKMetaMark&) override { return false; }
    void drawMark(const ZKMetaMark&) override {}

    bool beginComposite(const ZKRectangle& area, ZKGContextRef& raster) override
    {
        areas.push_back(area);
        if (!ZKImageBitmapCreateCleared(area.width, area.height, m_pixels) ||
            !ZKGContextCreateWithPixels(area.width, area.height, m_pixels->stride, m_pixels->row(0),
                                        ZKGContextAlpha::Transparent, m_context.out()))
            return false;
        ZKGContextTranslateCTM(m_context.get(), -area.x, -area.y);
        raster = m_context.get();
        return true;
    }

    void endComposite() override
    {
        m_context.reset();
        if (m_pixels)
            centres.push_back(m_pixels->row(m_pixels->height / 2)[m_pixels->width / 2]);
        m_pixels.reset();
    }

private:
    ZKImageBitmapPtr m_pixels;
    ZKGOwnedContext m_context;
};

TEST(MetaContextTest, PensAndBrushesAreSharedUntilOneOfTheirAttributesChanges)
{
    RasterOnlyPage page;
    page.setForeground(kRed);
    page.setLineAttributes({.width = 3, .style = ZKLineStyle::Solid, .cap = ZKCapStyle::Round});
    page.setMiterLimit(4);
    page.drawLine(0, 0, 10, 10);
    page.setForeground(kRed);
    page.drawLine(0, 0, 20, 20);
    // A new width makes a new pen that keeps the cap and the miter limit in force.
    page.setLineAttributes({.width = 5, .style = ZKLineStyle::Solid, .cap = ZKCapStyle::Round});
    page.drawLine(0, 0, 30, 30);

    const auto lines = marksOf<ZKMetaLineMark>(page.root());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->fill, lines[1]->fill);
    EXPECT_EQ(lines[0]->stroke, lines[1]->stroke);
    EXPECT_NE(lines[1]->stroke, lines[2]->stroke);
    EXPECT_EQ(lines[1]->stroke->line.width, 3);
    EXPECT_EQ(lines[2]->stroke->line.width, 5);
    EXPECT_EQ(lines[2]->stroke->line.cap, ZKCapStyle::Round);
    EXPECT_EQ(lines[2]->stroke->miterLimit, 4);
    EXPECT_EQ(lines[2]->fill->color, kRed);
}

// A restore takes the pen and the brush back to those in force at the save, as a raster context does; the marks made
// in between keep theirs.
TEST(MetaContextTest, RestoreTakesBackThePenAndBrushOfTheSave)
{
    RasterOnlyPage page;
    page.setForeground(kZKColorBlack);
    page.setLineAttributes({.width = 1, .style = ZKLineStyle::Solid});
    page.drawLine(0, 0, 10, 10);
    page.save();
    page.setForeground(kRed);
    page.setLineAttributes({.width = 2, .style = ZKLineStyle::Dashed});
    page.drawLine(0, 0, 20, 20);
    page.restore();
    EXPECT_EQ(page.getLineAttributes().width, 1);
    EXPECT_EQ(page.getLineAttributes().style, ZKLineStyle::Solid);
    page.drawLine(0, 0, 30, 30);
    page.setLineAttributes({.width = 4, .style = ZKLineStyle::Solid});
    page.drawLine(0, 0, 40, 40);

    const auto lines = marksOf<ZKMetaLineMark>(page.root());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1]->stroke->line.width, 2);
    EXPECT_EQ(lines[1]->fill->color, kRed);
    EXPECT_EQ(lines[2]->stroke, lines[0]->stroke);
    EXPECT_EQ(lines[2]->fill->color, kZKColorBlack);
    // A change after the restore makes a new pen rather than altering the one the first marks share.
    EXPECT_EQ(lines[0]->stroke->line.width, 1);
    EXPECT_EQ(lines[3]->stroke->line.width, 4);
}

TEST(MetaContextTest, MarksAreAlignedForTheirWidestFields)
{
    RasterOnlyPage page;
    const ZKPoint odd[] = {{1, 1}, {2, 2}, {3, 1}};
    for (int i = 0; i < 50; ++i) {
        page.drawLines(std::span(odd, 1 + i % 3));
        page.drawLine(0, 0, i, i);
    }
    for (const ZKMetaMark* mark = page.root().first; mark; mark = mark->next)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(mark) % alignof(double), 0u);
    EXPECT_GT(page.arena().blockCount(), 1u);
}

TEST(MetaContextTest, TextKeepsItsDirection)
{
    RasterOnlyPage page;
    ZKFont* font = nullptr;
    ASSERT_TRUE(ZKFontCreate(ZKNAME("DejaVu Sans"), 0, 12, font));
    ZKOwnedFont owned = ZKOwnedFont::adopt(font);
    ZKRef<ZKStringRef> text;
    ASSERT_TRUE(ZKStringCreateWithCString("abc", text.out()));
    page.drawText(5, 20, text, font, {.rightToLeft = true});
    page.drawText(5, 40, text, font);
    // An empty range records nothing.
    page.drawTextRange(5, 60, text, {1, 0}, font);

    const auto texts = marksOf<ZKMetaTextMark>(page.root());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0]->rightToLeft);
    EXPECT_FALSE(texts[1]->rightToLeft);
    EXPECT_EQ(std::u16string(texts[0]->characters.begin(), texts[0]->characters.end()), u"abc");
}

TEST(MetaContextTest, OnlyLayersThatChangeSomethingBecomeGroups)
{
    RasterOnlyPage page;
    page.beginLayer();
    page.fillRect({0, 0, 10, 10});
    page.endLayer();
    page.setOpacity(128);
    page.beginLayer();
    page.fillRect({0, 0, 10, 10});
    page.endLayer();

    const auto marks = marksOf<ZKMetaMark>(page.root());
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->kind, ZKMarkKind::Rectangle);
    ASSERT_EQ(marks[1]->kind, ZKMarkKind::Group);
    EXPECT_EQ(static_cast<const ZKMetaGroupMark*>(marks[1])->opacity, 128);
}

TEST(MetaContextTest, ARasterisedMarkIsDrawnOnceOverWhatLiesBelow)
{
    RasterOnlyPage page;
    page.setForeground(kRed);
    page.setOpacity(128);
    page.beginLayer();
    page.fillRect({10, 10, 20, 20});
    page.endLayer();
    page.replay();

    ASSERT_EQ(page.centres.size(), 1u);
    // Half covered, not three quarters, as drawing it twice would make it.
    const uint32_t alpha = page.centres[0] >> 24;
    EXPECT_NEAR(alpha, 128, 2);
    EXPECT_EQ(page.areas[0], (ZKRectangle{10, 10, 20, 20}));
}

TEST(MetaContextTest, LargeRastersAreMadeInBands)
{
    RasterOnlyPage page;
    page.setClip({0, 0, 2000, 1000});
    page.fillRect({0, 0, 2000, 1000});
    page.replay();

    ASSERT_GT(page.areas.size(), 1u);
    int32_t covered = 0;
    for (const ZKRectangle& area : page.areas) {
        EXPECT_EQ(area.width, 2000);
        EXPECT_LE(area.width * area.height, 256 * 1024);
        EXPECT_EQ(area.y, covered);
        covered += area.height;
    }
    EXPECT_EQ(covered, 1000);
}

} // namespace
