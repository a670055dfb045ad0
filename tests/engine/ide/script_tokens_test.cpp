// The script editor's tokens and colours: each kind of token, comments over lines, graphemes and keywords.
#include "controls/field/field.h"
#include "foundation/string.h"
#include "ide/script_colorizer.h"
#include "ide/script_tokens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using enum ZKIdeTokenClass;

struct ScanCase {
    const char* text;
    // One letter a token, for its class, and "|" between them.
    const char* tokens;
    int32_t depthIn = 0;
    int32_t depthOut = 0;
};

char letterOf(ZKIdeTokenClass tokenClass)
{
    return "nEWCSsmILNOK"[static_cast<size_t>(tokenClass)];
}

int32_t scan(std::string_view utf8, int32_t depthIn, std::vector<ZKIdeToken>& tokens)
{
    ZKRef<ZKStringRef> text;
    EXPECT_TRUE(ZKStringCreateWithUTF8(utf8, text.out()));
    return ZKIdeScanParagraph(text.get(), depthIn, tokens);
}

// "K:on|W: |I:mouseUp": each token's class letter and text.
std::string describe(std::string_view text, const std::vector<ZKIdeToken>& tokens)
{
    std::string result;
    for (const ZKIdeToken& token : tokens) {
        if (!result.empty())
            result += '|';
        result += letterOf(token.tokenClass);
        result += ':';
        result += text.substr(token.start, token.end - token.start);
    }
    return result;
}

TEST(IdeScriptTokens, ScansEachKindOfToken)
{
    const ScanCase cases[] = {
        {"on mouseUp", "K:on|W: |I:mouseUp"},
        {"put \"a b\" into x", "K:put|W: |L:\"a b\"|W: |K:into|W: |I:x"},
        {"x -- note", "I:x|W: |s:-- note"},
        {"x # note", "I:x|W: |s:# note"},
        {"x // note", "I:x|W: |s:// note"},
        {"x->y", "I:x|O:->|I:y"},
        {"- 5", "O:-|W: |N:5"},
        {"$# x", "I:$#|W: |I:x"},
        {"repeatrepeatrepeatrepeatrep", "I:repeatrepeatrepeatrepeatrep"},
        {"(1,2.5);", "O:(|N:1|O:,|N:2.5|O:)|S:;"},
        {"\"open", "E:\"open"},
        {"x \\ -- c", "I:x|W: |C:\\|W: |s:-- c|E:"},
        {"x \\ put it", "I:x|W: |C:\\|W: |E:put it"},
        {"x /* b */ c", "I:x|W: |m:/* b */|W: |I:c"},
        {"x /* b /* c */ d", "I:x|W: |m:/* b /* c */|W: |I:d"},
        // A native character with the joiner after it is one character.
        {"(\x16x", "O:(\x16|I:x"},
    };
    for (const ScanCase& scan : cases) {
        std::vector<ZKIdeToken> tokens;
        const std::string_view text = scan.text;
        const int32_t depth = ::scan(text, scan.depthIn, tokens);
        EXPECT_EQ(describe(text, tokens), scan.tokens) << scan.text;
        EXPECT_EQ(depth, scan.depthOut) << scan.text;
    }
}

TEST(IdeScriptTokens, CarriesMultiLineComments)
{
    // The depth says whether a "/*" is still open; a second "/*" inside one does not deepen it.
    const ScanCase cases[] = {
        {"put 1 /* open", "K:put|W: |N:1|W: |m:/* open", 0, 1},
        {"still /* inside", "m:still /* inside", 1, 1},
        {"end */ put", "m:end */|W: |K:put", 1, 0},
        {"", "", 1, 1},
    };
    for (const ScanCase& scan : cases) {
        std::vector<ZKIdeToken> tokens;
        const std::string_view text = scan.text;
        EXPECT_EQ(::scan(text, scan.depthIn, tokens), scan.depthOut) << scan.text;
        EXPECT_EQ(describe(text, tokens), scan.tokens) << scan.text;
    }
}

// "N0-2": each token's class letter and code-unit range.
std::string describeUnits(const std::vector<ZKIdeToken>& tokens)
{
    std::string result;
    for (const ZKIdeToken& token : tokens)
        result += std::string(1, letterOf(token.tokenClass)) + std::to_string(token.start) + "-" +
                  std::to_string(token.end) + " ";
    return result;
}

TEST(IdeScriptTokens, StepsOverWholeGraphemesOfUnicodeText)
{
    // A combining acute accent stays with the digit, the quote, the parenthesis and the last letter of "put" that it
    // follows, and a minus is one code unit even with a mark on it.
    const ScanCase cases[] = {
        {"5\u0301 \"a\"\u0301(\u0301", "N0-2 W2-3 L3-7 O7-9 "},
        {"put\u0301 \u00e9t\u00e9", "K0-4 W4-5 I5-8 "},
        {"-\u0301x", "O0-1 I1-3 "},
    };
    for (const ScanCase& scan : cases) {
        std::vector<ZKIdeToken> tokens;
        ::scan(scan.text, 0, tokens);
        EXPECT_EQ(describeUnits(tokens), scan.tokens) << scan.text;
    }
}

TEST(IdeScriptTokens, LooksUpEveryKeywordAtItsIndex)
{
    const auto keywords = ZKIdeKeywords();
    ASSERT_GT(keywords.size(), 1000u);
    for (size_t index = 0; index < keywords.size(); index++)
        EXPECT_EQ(ZKIdeKeywordLookup(keywords[index]), index) << keywords[index];
    EXPECT_FALSE(ZKIdeKeywordLookup("mouseup"));
}

TEST(IdeFieldState, KeepsTheDepthOfLaterParagraphsWhenParagraphsAreReplaced)
{
    ZKIdeFieldState state;
    // Paragraph 2 opens a comment that paragraph 4 closes.
    state.setChange(2, 1);
    state.setChange(4, -1);
    state.setChange(5, 0);
    // Paragraphs 2 and 3 become four.
    state.replaceParagraphs(2, 2, 4);
    EXPECT_EQ(state.changeOf(2), 1);
    EXPECT_EQ(state.changeOf(3), 0);
    EXPECT_EQ(state.changeOf(5), 0);
    EXPECT_EQ(state.changeOf(6), -1);
    // And back to one.
    state.replaceParagraphs(2, 4, 1);
    EXPECT_EQ(state.changeOf(2), 1);
    EXPECT_EQ(state.changeOf(3), -1);
}

// Colours with a callback that counts the paragraphs it is given.
uint32_t colourLines(ZKField& field, int32_t first, int32_t last, ZKIdeColorizeReach reach)
{
    uint32_t visited = 0;
    const ZKIdeColorizeCallback count = [&](ZKParagraph&, std::span<const ZKIdeToken>) { visited++; };
    ZKIdeColorizeField(field, ZKIdeFieldStateFind(field), {ZKIdeRangeUnit::Lines, first, last}, count, reach);
    return visited;
}

TEST(IdeColorizer, RecoloursUntilTheCommentStateIsAsBefore)
{
    auto field = std::make_unique<ZKField>();
    field->setRangeText(0, 0, 0, ZKSTR("put 1\nput 2\nput 3\nx\ny */ put 4\nput 5\nput 6"));
    EXPECT_EQ(colourLines(*field, 1, 7, ZKIdeColorizeReach::UntilDepthAgrees), 7u);
    field->setRangeText(0, 17, 17, ZKSTR(" /*"));
    ASSERT_EQ(ZKStringToStdUTF8(field->text().at(2)->text()), "put 3 /*");
    // Lines 4 and 5 are comment now; line 5 closes it as before, so line 6 is not reached.
    EXPECT_EQ(colourLines(*field, 3, 3, ZKIdeColorizeReach::UntilDepthAgrees), 3u);
    // Strip stops at the end of its range.
    EXPECT_EQ(colourLines(*field, 1, 1, ZKIdeColorizeReach::RangeOnly), 1u);
    EXPECT_EQ(ZKIdeFieldStateCount(), 1u);
    // A destroyed field's state goes with it.
    field.reset();
    EXPECT_EQ(ZKIdeFieldStateCount(), 0u);
}

} // namespace
