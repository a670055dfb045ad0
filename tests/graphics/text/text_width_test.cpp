// Text widths, judged by HarfBuzz's own shaping tool on the font file that the library chose.
#include "graphics/text/platform_font.h"
#include "graphics/text/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

// hb-shape reports advances in units of the size it is given.
constexpr int kShapeUnits = 65536;

// The shaping tool takes its text as UTF-8 on the command line, while the library measures UTF-16,
// so both must be fed the same characters.
std::string toUtf8(std::u16string_view text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // A surrogate pair is joined into one code point, and the index moves past its second
        // half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The bounds test keeps a high
        // surrogate at the very end from reading further.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            result += char(c);
        } else if (c < 0x800) {
            // For example, U+0645 becomes D9 85.
            result += char(0xC0 | c >> 6);
            result += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // For example, U+4F60 becomes E4 BD A0.
            result += char(0xE0 | c >> 12);
            result += char(0x80 | (c >> 6 & 0x3F));
            result += char(0x80 | (c & 0x3F));
        } else {
            result += char(0xF0 | c >> 18);
            result += char(0x80 | (c >> 12 & 0x3F));
            result += char(0x80 | (c >> 6 & 0x3F));
            result += char(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// The advance of the whole text in ems, or a negative number when the tool fails.
double shapedWidth(const std::string& file, uint32_t faceIndex, const std::string& text)
{
    // The face index matters for collection files, where one file holds several fonts.
    const std::string command = "hb-shape --no-glyph-names --no-clusters --font-size=" + std::to_string(kShapeUnits) +
                                " --face-index=" + std::to_string(faceIndex) + " '" + file + "' '" + text + "'";
    // The deleter closes the pipe on every way out of the function.
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return -1;
    std::string output;
    char buffer[4096];
    while (size_t count = fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, count);
    // The shell itself starts even when the tool is missing, so empty output is what reveals that
    // failure.
    if (output.empty())
        return -1;
    double total = 0;
    // An advance follows a plus sign in the output, so [5+1000|9+500] adds up to 1500. The pattern
    // is static so that it is compiled once.
    static const std::regex advance("\\+(-?[0-9]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), advance), end; it != end; ++it)
        total += std::stod((*it)[1]);
    // Dividing by the requested size gives ems, which the caller multiplies by its own font size.
    return total / kShapeUnits;
}

struct WidthCase {
    const char* name;
    const char* font;
    std::u16string text;
};

class TextWidthMatchesHarfBuzz : public testing::TestWithParam<WidthCase> {};

// The library picks a file for the font name, and the tool shapes the text with that same file and
// face, so a substituted font doesn't upset the comparison.
TEST_P(TextWidthMatchesHarfBuzz, AtSeveralSizes)
{
    const WidthCase& width = GetParam();
    for (float size : {9.0f, 12.5f, 31.0f}) {
        ZKGOwnedPlatformFont font;
        ASSERT_TRUE(ZKGPlatformFontCreate(width.font, size, {}, font.out()));
        uint32_t faceIndex = 0;
        const std::string file = ZKGPlatformFontGetFile(font.get(), faceIndex);
        const double expected = shapedWidth(file, faceIndex, toUtf8(width.text)) * size;
        // A failed tool run gives a negative width, which stops the test here instead of being
        // compared.
        ASSERT_GT(expected, 0) << file;
        // The length is in bytes, two for each UTF-16 unit. The size in the description is whole,
        // so 12.5 goes in as 12, yet the expected width uses 12.5: the size that the font was
        // created with has to decide.
        const float measured = ZKGContextMeasurePlatformText(
            nullptr, width.text.data(), uint32_t(width.text.size() * 2), {font.get(), uint32_t(size)}, {});
        // Pango keeps advances in 1024ths of a unit.
        EXPECT_NEAR(measured, expected, 0.002 * width.text.size()) << size << " in " << file;
    }
}

// The generated names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    , TextWidthMatchesHarfBuzz,
    testing::Values(WidthCase{"LatinWithKerning", "DejaVu Sans", u"AVAWAY To Water, ffi fl yes."},
                    WidthCase{"LatinSerif", "Liberation Serif", u"Quick brown foxes jump over lazy dogs"},
                    WidthCase{"Arabic", "DejaVu Sans",
                              u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"},
                    WidthCase{"Hebrew", "DejaVu Sans", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
                    WidthCase{"Chinese", "WenQuanYi Micro Hei", u"\u4F60\u597D\uFF0C\u4E16\u754C"}),
    [](const auto& info) { return std::string(info.param.name); });

// A later font may be given the memory of one that was released; its widths must not be taken for the old one's.
TEST(TextWidthCache, FontsThatReuseAnAddressAreMeasuredAfresh)
{
    const std::u16string text = u"Cached widths";
    for (int round = 0; round < 20; ++round) {
        // Each font is released at the end of its pass, which lets the next one land at its
        // address. Alternating a proportional and a monospaced family makes a stale width show up
        // as a clear difference.
        for (const char* name : {"DejaVu Sans", "Liberation Mono"}) {
            ZKGOwnedPlatformFont font;
            ASSERT_TRUE(ZKGPlatformFontCreate(name, 14, {}, font.out()));
            const float width =
                ZKGContextMeasurePlatformText(nullptr, text.data(), uint32_t(text.size() * 2), {font.get(), 14}, {});
            uint32_t faceIndex = 0;
            const std::string file = ZKGPlatformFontGetFile(font.get(), faceIndex);
            EXPECT_NEAR(width, shapedWidth(file, faceIndex, toUtf8(text)) * 14, 0.03) << name;
        }
    }
}

} // namespace
