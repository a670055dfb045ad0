#include "render/font.h"

#include "foundation/name.h"
#include "render/theme_style.h"

#include <gtest/gtest.h>

namespace {

ZKOwnedFont make(const char* name, uint32_t style, uint32_t size)
{
    ZKFont* font = nullptr;
    EXPECT_TRUE(ZKFontCreate((ZKNAME)(name), style, size, font));
    return ZKOwnedFont::adopt(font);
}

TEST(Font, OneRecordServesEachNameStyleAndSize)
{
    ZKOwnedFont first = make("Helvetica", kZKFontStyleBold, 12);
    ZKOwnedFont again = make("Helvetica", kZKFontStyleBold, 12);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_NE(first.get(), make("Helvetica", kZKFontStyleBold, 13).get());
    EXPECT_NE(first.get(), make("Helvetica", 0, 12).get());

    EXPECT_EQ(ZKFontGetName(first.get()), ZKNAME("Helvetica"));
    EXPECT_EQ(ZKFontGetStyle(first.get()), kZKFontStyleBold);
    EXPECT_EQ(ZKFontGetSize(first.get()), 12u);
}

TEST(Font, ARecordOutlivesOneOfItsOwners)
{
    ZKOwnedFont kept = make("Courier", 0, 10);
    make("Courier", 0, 10).reset();
    EXPECT_EQ(ZKFontGetSize(kept.get()), 10u);
    EXPECT_EQ(make("Courier", 0, 10).get(), kept.get());
}

TEST(Font, ANullFontMeasuresNothing)
{
    EXPECT_EQ(ZKFontGetAscent(nullptr), 0);
    EXPECT_EQ(ZKFontGetDescent(nullptr), 0);
    EXPECT_EQ(ZKFontMeasureText(nullptr, nullptr), 0);
    EXPECT_FALSE(ZKFontIsPrinterFont(nullptr));
}

TEST(Font, ThemeFontsAreNamedByTheirKind)
{
    ZKFont* font = nullptr;
    ASSERT_TRUE(ZKFontCreateThemeFont(ZKThemeControlType::Menu, 0, 0, font));
    ZKOwnedFont menu = ZKOwnedFont::adopt(font);
    EXPECT_EQ(ZKFontGetName(menu.get()), ZKNAME("(Menu)"));
    ASSERT_TRUE(ZKFontCreateThemeFont(ZKThemeControlType::Tooltip, 0, 0, font));
    ZKOwnedFont tooltip = ZKOwnedFont::adopt(font);
    EXPECT_EQ(ZKFontGetName(tooltip.get()), ZKNAME("(Tooltip)"));
    EXPECT_LT(ZKFontGetSize(tooltip.get()), ZKFontGetSize(menu.get()));
}

} // namespace
