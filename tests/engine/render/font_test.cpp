// The font records that objects share, and the theme's fonts.
#include "foundation/name.h"
#include "render/font.h"
#include "render/font_list.h"
#include "render/theme_style.h"
#include "support/charsets.h"
#include "support/text_bridge.h"
#include "text/text_style.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Makes a font record and hands its reference to the returned owner, which releases it. A failure
// is only reported, as ASSERT can't be used in a function that returns a value.
ZKOwnedFont make(const char* name, uint32_t style = 0, uint32_t size = 12)
{
    ZKFont* font = nullptr;
    EXPECT_TRUE(ZKFontCreate((ZKNAME)(name), style, size, font));
    return ZKOwnedFont::adopt(font);
}

ZKRef<ZKStringRef> utf16(const std::u16string& text)
{
    ZKStringRef string = nullptr;
    EXPECT_TRUE(ZKStringCreateWithChars(text.data(), static_cast<uint32_t>(text.size()), string));
    return ZKRef<ZKStringRef>::adopt(string);
}

// The runs without their direction marks.
std::vector<std::u16string> runsOf(const ZKFont* font, const std::u16string& text, bool rightToLeft = false)
{
    std::vector<std::u16string> runs;
    ZKRef<ZKStringRef> string = utf16(text);
    const ZKRunOrder order = rightToLeft ? ZKRunOrder::RightToLeft : ZKRunOrder::LeftToRight;
    // Each run arrives wrapped in a direction override (U+202D or U+202E) and the mark that ends
    // it (U+202C). The callback checks both and then strips them, so the lengths compared by the
    // tests count only the text itself.
    ZKFontForEachRun(font, string, {0, static_cast<uint32_t>(text.size())}, order, [&](std::u16string_view run) {
        EXPECT_EQ(run.front(), rightToLeft ? u'\u202E' : u'\u202D');
        EXPECT_EQ(run.back(), u'\u202C');
        runs.emplace_back(run.substr(1, run.size() - 2));
    });
    return runs;
}

TEST(Font, OneRecordServesEachNameStyleAndSize)
{
    ZKOwnedFont first = make("Helvetica", kZKFontStyleBold, 12);
    ZKOwnedFont again = make("Helvetica", kZKFontStyleBold, 12);
    EXPECT_EQ(first.get(), again.get());
    // The temporary owner lives until the end of the whole statement, so both records exist while
    // their addresses are compared, and a reused address can't blur the result.
    EXPECT_NE(first.get(), make("Helvetica", kZKFontStyleBold, 13).get());
    EXPECT_NE(first.get(), make("Helvetica", 0, 12).get());

    EXPECT_EQ(ZKFontGetName(first.get()), ZKNAME("Helvetica"));
    EXPECT_EQ(ZKFontGetStyle(first.get()), kZKFontStyleBold);
    EXPECT_EQ(ZKFontGetSize(first.get()), 12u);
}

TEST(Font, ARecordOutlivesOneOfItsOwners)
{
    ZKOwnedFont kept = make("Courier", 0, 10);
    // Takes a second reference to the same record and drops it at once. The record must survive on
    // the reference in "kept", and the next lookup must still find it.
    make("Courier", 0, 10).reset();
    EXPECT_EQ(ZKFontGetSize(kept.get()), 10u);
    EXPECT_EQ(make("Courier", 0, 10).get(), kept.get());
}

TEST(Font, ThemeFontsAreNamedByTheirKind)
{
    ZKFont* font = nullptr;
    ASSERT_TRUE(ZKFontCreateThemeFont(ZKThemeControlType::Menu, 0, 0, font));
    ZKOwnedFont menu = ZKOwnedFont::adopt(font);
    EXPECT_EQ(ZKFontGetName(menu.get()), ZKNAME("(Menu)"));
    // The variable can be reused, because the menu font's reference already belongs to its owner.
    ASSERT_TRUE(ZKFontCreateThemeFont(ZKThemeControlType::Tooltip, 0, 0, font));
    ZKOwnedFont tooltip = ZKOwnedFont::adopt(font);
    EXPECT_EQ(ZKFontGetName(tooltip.get()), ZKNAME("(Tooltip)"));
    EXPECT_LT(ZKFontGetSize(tooltip.get()), ZKFontGetSize(menu.get()));
}

TEST(Font, MetricsComeFromTheInstalledFont)
{
    // The font's own tables, in units of 1/2048 of its size: hhea ascender 1854 and descender -434, OS/2 x-height 1082.
    ZKOwnedFont font = make("Liberation Sans", 0, 20);
    // At size 20 the expected values are about 18.11 for the ascent, 4.24 for the descent and
    // 10.57 for the x-height. The descent is reported as a positive distance, although the table
    // stores it as negative.
    constexpr float kUnit = 20.0f / 2048;
    EXPECT_NEAR(ZKFontGetAscent(font.get()), 1854 * kUnit, 0.01);
    EXPECT_NEAR(ZKFontGetDescent(font.get()), 434 * kUnit, 0.01);
    EXPECT_NEAR(ZKFontGetXHeight(font.get()), 1082 * kUnit, 0.01);
    EXPECT_NE(ZKFontGetPlatformFont(font.get()), nullptr);

    ZKRef<ZKStringRef> text = ZKStringFromNative("Hello world");
    float width = ZKFontMeasureTextFloat(font.get(), text);
    EXPECT_GT(width, 50);
    // The whole-number width is rounded down, not to the nearest: 80.9 would give 80.
    EXPECT_EQ(ZKFontMeasureText(font.get(), text), static_cast<int32_t>(std::floor(width)));
    // Doubling the text doubles the width, since the runs are measured apart and summed.
    ZKRef<ZKStringRef> twice = ZKStringFromNative("Hello worldHello world");
    EXPECT_NEAR(ZKFontMeasureTextFloat(font.get(), twice), 2 * width, 0.5);
    // The range is an offset and a length: 11 units from unit 11 on, which is the second "Hello
    // world".
    EXPECT_FLOAT_EQ(ZKFontMeasureTextRangeFloat(font.get(), twice, {11, 11}), width);
}

TEST(Font, OnlyAMonospacedFontHasAFixedAdvance)
{
    ZKOwnedFont mono = make("Liberation Mono", 0, 12);
    ZKOwnedFont sans = make("Liberation Sans", 0, 12);
    EXPECT_EQ(ZKFontGetFixedAdvance(mono.get()), 7u);
    // Zero is the answer for a font whose letters differ in width, so callers can test it as "not
    // fixed".
    EXPECT_EQ(ZKFontGetFixedAdvance(sans.get()), 0u);
}

TEST(Font, ANullFontMeasuresAndDrawsNothing)
{
    ZKRef<ZKStringRef> text = ZKStringFromNative("abc");
    EXPECT_EQ(ZKFontMeasureText(nullptr, text), 0);
    EXPECT_EQ(ZKFontGetAscent(nullptr), 0);
    // For a null font the callback isn't called at all, not even with an empty run.
    EXPECT_TRUE(runsOf(nullptr, u"abc").empty());
    ZKGRectangle bounds;
    // The failure is told by the return value, so the bounds needn't be looked at.
    EXPECT_FALSE(ZKFontMeasureTextImageBounds(nullptr, text, {}, bounds));
}

// A run ends before a space, which then opens the next run, and holds at most 63 units. So "abc
// def" gives 3 and 4, and two leading spaces give 1 and 2. In a long word without a better place
// to cut, 100 letters give 63 and 37.
TEST(Font, TextIsCutIntoRuns)
{
    ZKOwnedFont font = make("Liberation Sans");
    std::u16string letters(100, u'a');
    // The "e" is unit 62 and its accent unit 63. A cut after 63 units would part them, so the
    // first run ends at 62 and the other 22 units follow.
    std::u16string marked = std::u16string(62, u'a') + u"e\u0301" + std::u16string(20, u'a');
    // The loop stops at 72 units, with slashes at 8, 17 and so on up to 62 and 71. The cut falls
    // before the one at 62, which leaves 10 units.
    std::u16string slashes;
    while (slashes.size() < 70)
        slashes += u"abcdefgh/";
    // Each of these characters takes two UTF-16 units, 80 in all. A cut after 63 would split the
    // pair at 62 and 63, so it moves back to 62 and leaves 18.
    std::u16string pairs;
    for (int i = 0; i < 40; ++i)
        pairs += u"\U0001F600";

    struct Case {
        std::u16string text;
        std::vector<size_t> lengths;
    } cases[] = {
        {u"abc def", {3, 4}},
        {u"  x", {1, 2}},
        {std::u16string(40, u'x'), {40}},
        {letters, {63, 37}},
        // The cut moves back to before the letter that the marks belong to.
        {marked, {62, 22}},
        // Before the last slash within the first 64 units.
        {slashes, {62, slashes.size() - 62}},
        {pairs, {62, 18}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> lengths;
        for (const std::u16string& run : runsOf(font.get(), c.text))
            lengths.push_back(run.size());
        // Narrowing the text spoils whatever isn't ASCII, but it only labels a failure.
        EXPECT_EQ(lengths, c.lengths) << std::string(c.text.begin(), c.text.end());
    }
}

// Only the order of the runs is reversed; the letters in each stay in stored order. The space
// again belongs to the run that is delivered second, so here it stays with "abc", whereas from
// left to right it goes with "def".
TEST(Font, RightToLeftRunsAreTakenFromTheEnd)
{
    ZKOwnedFont font = make("Liberation Sans");
    std::vector<std::u16string> runs = runsOf(font.get(), u"abc def", true);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], u"def");
    EXPECT_EQ(runs[1], u"abc ");
}

TEST(Font, ImageBoundsCoverTheInk)
{
    ZKOwnedFont font = make("Liberation Sans", 0, 20);
    ZKRef<ZKStringRef> text = ZKStringFromNative("Hx gy");
    // The bounds are relative to the start of the baseline, with y growing downwards.
    ZKGRectangle bounds;
    ASSERT_TRUE(ZKFontMeasureTextImageBounds(font.get(), text, {}, bounds));
    EXPECT_GT(bounds.width, 20);
    EXPECT_LT(bounds.y, 0);                 // Above the baseline,
    EXPECT_GT(bounds.y + bounds.height, 0); // and below it for the descenders.
}

TEST(Font, LoadingAFileTwiceChangesNothing)
{
    ZKRef<ZKStringRef> path = ZKStringFromNative("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
    ZKOwnedFont font = make("Liberation Serif");
    ASSERT_TRUE(ZKFontLoadFile(path, ZKFontFileScope::Program));
    ASSERT_TRUE(ZKFontLoadFile(path, ZKFontFileScope::Program));
    // Loads aren't counted: the second one adds no entry, and a single unload is enough to empty
    // the list. The list is shared by the whole program, so a test that left a file loaded would
    // upset the count here.
    EXPECT_EQ(ZKFontListLoadedFiles().size(), 1u);
    EXPECT_GT(ZKFontGetAscent(font.get()), 0);
    EXPECT_TRUE(ZKFontUnloadFile(path));
    // Unloading a file that is no longer loaded counts as success.
    EXPECT_TRUE(ZKFontUnloadFile(path));
    EXPECT_TRUE(ZKFontListLoadedFiles().empty());
    // The record was made before the load and must still give metrics after the unload.
    EXPECT_GT(ZKFontGetAscent(font.get()), 0);
}

// A copy of Liberation Serif whose names say "Zebrafinch Serif": a family that only the loaded file has.
std::filesystem::path writeRenamedFont()
{
    std::ifstream in("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both names have ten letters, so the file keeps its length and the offsets in its tables stay
    // valid. A new name of another length would break the font.
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        // The search goes on behind the replacement, so text just written is never searched again.
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    };
    // Font files can store a name as big-endian UTF-16, where an ASCII letter is a zero byte
    // followed by the letter, as well as in single bytes. Both forms are replaced below.
    auto wide = [](const std::string& text) {
        std::string units;
        for (char c : text)
            units.append({'\0', c});
        return units;
    };
    replaceAll(wide("Liberation"), wide("Zebrafinch"));
    replaceAll("Liberation", "Zebrafinch");
    // The process id keeps test programs that run at the same time from writing to the same file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zebrafinch-" + std::to_string(::getpid()) + ".ttf");
    // The temporary stream is closed at the end of this statement, so the whole font is on disk
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(Font, AFontFileIsFoundByItsNamesUntilItIsUnloaded)
{
    const std::filesystem::path file = writeRenamedFont();
    ZKRef<ZKStringRef> path = ZKStringFromNative(file.c_str());
    ZKRef<ZKStringRef> text = ZKStringFromNative("Quick brown fox");
    const float serif = ZKFontMeasureTextFloat(make("Liberation Serif", 0, 20).get(), text);
    // This record is made while no font has the name, so it measures with a substitute. That width
    // must differ from the serif one, or the comparisons below couldn't tell whether the file was
    // found.
    ZKOwnedFont font = make("Zebrafinch Serif", 0, 20);
    const float before = ZKFontMeasureTextFloat(font.get(), text);
    EXPECT_NE(before, serif) << "no installed font has the name yet";

    ASSERT_TRUE(ZKFontLoadFile(path, ZKFontFileScope::Program));
    // The same record now has to give another width, so nothing it worked out before the load may
    // be kept. The same holds after the unload.
    EXPECT_FLOAT_EQ(ZKFontMeasureTextFloat(font.get(), text), serif) << "a record held across the load finds the file";
    // Loading must not replace the shared record: a new request still gets the one already held.
    EXPECT_EQ(make("Zebrafinch Serif", 0, 20).get(), font.get());
    EXPECT_TRUE(ZKFontUnloadFile(path));
    EXPECT_FLOAT_EQ(ZKFontMeasureTextFloat(font.get(), text), before) << "and loses it again when it is unloaded";
    std::filesystem::remove(file);
}

} // namespace

namespace {

// Besides plain family names, the lookup has to take a name with a style after a comma and a theme
// font's name in parentheses.
TEST(Font, AFontIsOfTheCharacterSetOfItsScript)
{
    EXPECT_EQ(ZKMacGetFontCharset(ZKStringFromNative("Liberation Sans")), ZKCharset::Ansi);
    EXPECT_EQ(ZKMacGetFontCharset(ZKStringFromNative("DejaVu Sans,bold")), ZKCharset::Ansi);
    EXPECT_EQ(ZKMacGetFontCharset(ZKStringFromNative("WenQuanYi Micro Hei")), ZKCharset::SimpleChinese);
    EXPECT_EQ(ZKMacGetFontCharset(ZKStringFromNative("(Menu)")), ZKCharset::Ansi);
}

} // namespace
