// The shared table of colouring styles: filled by the configure verb and read for each token class and keyword.
#include "ide/script_styles.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "lang/statement.h"
#include "support/exec_errors.h"
#include "support/global.h"
#include "support/line_list.h"
#include "text/paragraph.h"
#include "text/text_style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

// Entries are addressed by one byte.
constexpr size_t kMaxStyles = 256;
// The weight nibble of bold (7) over the width nibble of normal (5).
constexpr uint16_t kBoldWeightAndWidth = 0x57;
// The low byte of a text style, which holds the weight and width nibbles.
constexpr uint16_t kWeightAndWidthMask = 0xFF;

struct AttributeWord {
    std::string_view word;
    uint16_t bits;
};
constexpr AttributeWord kAttributeWords[] = {
    {"bold", kBoldWeightAndWidth},        {"italic", kZKTextStyleItalic},
    {"oblique", kZKTextStyleOblique},     {"box", kZKTextStyleBox},
    {"raised", kZKTextStyleThreeDBox},    {"underline", kZKTextStyleUnderline},
    {"strikeout", kZKTextStyleStrikeout},
};

// Shared by every field that is coloured, for the life of the process.
struct ColouringState {
    // Referred to by index, since growing the vector can move its entries.
    std::vector<ZKIdeStyle> styles;
    // One index for each token class. The zeros it starts with hold no use of entry 0; they mean
    // nothing until classesConfigured is set.
    std::array<uint8_t, kZKIdeTokenClassCount> classStyles{};
    // Parallel to ZKIdeKeywords(): the keyword number of a token is the place in this list.
    std::vector<uint8_t> keywordStyles;
    bool classesConfigured = false;
    bool keywordsConfigured = false;
};
ZK_GLOBAL ColouringState gColouring;

enum class Target : uint8_t { Classes = 1, Keywords = 2, Operators = 3 };

// Gives back one use. The entry keeps its place and its style, so other indices stay valid and
// ZKIdeStyleIntern can find the same style again or overwrite it. A count of 0 stays 0 instead of
// wrapping.
void releaseStyle(uint8_t index)
{
    if (index < gColouring.styles.size() && gColouring.styles[index].useCount > 0)
        gColouring.styles[index].useCount--;
}

std::string lowerUTF8(ZKStringRef text)
{
    std::string lowered = ZKStringToStdUTF8(text);
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// The defaults are what a class without settings gets: text style 0 and black.
struct StyleSettings {
    uint16_t textStyle = 0;
    ZKColor color = kZKColorBlack;
    // Whether an attribute word or a colour was found.
    bool isOwn = false;
};

// The key is the name with the suffix, such as "singlecomment color", matched in any case. When
// the key cannot be made or the fetch fails, the answer is an empty string, which readSettings
// takes as no setting.
ZKRef<ZKStringRef> settingOf(ZKExecutionContext& context, ZKArrayRef settings, std::string_view name,
                             const char* suffix)
{
    ZKRef<ZKNameRef> key;
    ZKRef<ZKStringRef> value;
    const std::string text = std::string(name) + suffix;
    if (!ZKNameCreateWithNativeChars(text, key.out()) ||
        !context.fetchOptionalArrayElementAsString(settings, ZKKeyCase::Insensitive, key.get(), value.out()))
        return ZKRetain(kZKEmptyString);
    return value;
}

// The words may stand anywhere and in any case: "notbold" is bold too.
StyleSettings readSettings(ZKExecutionContext& context, ZKArrayRef settings, std::string_view name)
{
    StyleSettings result;
    const std::string attributes = lowerUTF8(settingOf(context, settings, name, " attributes").get());
    // Each word found adds its bits, so "Bold, underline" gives both.
    for (const AttributeWord& attribute : kAttributeWords) {
        if (attributes.find(attribute.word) == std::string::npos)
            continue;
        result.textStyle |= attribute.bits;
        result.isOwn = true;
    }
    // A style word needs a weight and a width: italic alone is plain italic.
    if (result.textStyle != 0 && (result.textStyle & kWeightAndWidthMask) == 0)
        result.textStyle |= kZKTextStylePlain;
    const ZKRef<ZKStringRef> colorText = settingOf(context, settings, name, " color");
    // A colour that cannot be parsed leaves black in place and does not count as a setting of its
    // own.
    if (ZKColor color; !ZKStringIsEmpty(colorText.get()) && ZKColorParse(colorText.get(), color)) {
        result.color = color;
        result.isOwn = true;
    }
    return result;
}

void configureClasses(ZKExecutionContext& context, ZKArrayRef settings)
{
    // Old uses go back before new ones are taken, so that freed entries can be reused in the loop
    // below. The first time there are none to return: releasing the initial zeros could take uses
    // of entry 0 away from keywords configured earlier.
    if (gColouring.classesConfigured)
        std::for_each(gColouring.classStyles.begin(), gColouring.classStyles.end(), releaseStyle);
    gColouring.classesConfigured = true;
    for (uint32_t tokenClass = 0; tokenClass < kZKIdeTokenClassCount; tokenClass++) {
        const StyleSettings style =
            readSettings(context, settings, ZKIdeTokenClassName(static_cast<ZKIdeTokenClass>(tokenClass)));
        // Each class takes a use of its own: three classes with the same style share one entry and
        // add 3 to its count.
        gColouring.classStyles[tokenClass] = ZKIdeStyleIntern(style.textStyle, style.color);
    }
}

// A keyword without settings of its own follows the keyword class, as it was configured at this moment.
void configureKeywords(ZKExecutionContext& context, ZKArrayRef settings)
{
    const std::span<const std::string_view> keywords = ZKIdeKeywords();
    if (gColouring.keywordsConfigured)
        std::for_each(gColouring.keywordStyles.begin(), gColouring.keywordStyles.end(), releaseStyle);
    gColouring.keywordsConfigured = true;
    gColouring.keywordStyles.assign(keywords.size(), 0);
    // Reads 0 when no classes were configured, but the loop then interns a style for each keyword
    // and leaves this index alone.
    const uint8_t keywordClass = gColouring.classStyles[static_cast<size_t>(ZKIdeTokenClass::Keyword)];
    for (size_t index = 0; index < keywords.size(); index++) {
        const StyleSettings style = readSettings(context, settings, keywords[index]);
        // Without configured classes there is no class style to follow, so a keyword with no
        // settings gets the defaults, black and text style 0.
        if (style.isOwn || !gColouring.classesConfigured) {
            gColouring.keywordStyles[index] = ZKIdeStyleIntern(style.textStyle, style.color);
            continue;
        }
        gColouring.keywordStyles[index] = keywordClass;
        // The index is copied without ZKIdeStyleIntern, so the use is counted here. The next
        // configure releases one use for each keyword, and without this the entry could look free
        // while classes still refer to it.
        gColouring.styles[keywordClass].useCount++;
    }
}

class ZKIdeScriptConfigure final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("classes"))
            m_target = Target::Classes;
        else if (point.skip("operators"))
            m_target = Target::Operators;
        else if (point.skip("keywords"))
            m_target = Target::Keywords;
        else
            return false;
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_settings);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKArrayRef> settings;
        // Settings that give no array end the command before any style is released, so the table
        // stays as it was.
        if (!context.evalExprAsArray(m_settings, ZKExecError::IDEScriptConfigureBadSettings, settings))
            return;
        if (m_target == Target::Classes)
            configureClasses(context, settings.get());
        else if (m_target == Target::Keywords)
            configureKeywords(context, settings.get());
    }

private:
    Target m_target = Target::Classes;
    ZKExpressionPtr m_settings;
};

enum class Description : uint8_t {
    Classes = 1,
    Keywords = 2,
    Operators = 3,
    Styles = 4,
    ClassStyles = 5,
    KeywordStyles = 6,
    OperatorStyles = 7,
};

// Ties a word of the describe verb to what it asks for; "class" is complete only as "class
// styles".
struct DescriptionWord {
    const char* word;
    Description what;
    // Followed by "styles".
    bool takesStyles;
};
constexpr DescriptionWord kDescriptionWords[] = {
    {"classes", Description::Classes, false},        {"operators", Description::Operators, false},
    {"keywords", Description::Keywords, false},      {"styles", Description::Styles, false},
    {"class", Description::ClassStyles, true},       {"keyword", Description::KeywordStyles, true},
    {"operator", Description::OperatorStyles, true},
};

class ZKIdeScriptDescribe final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        for (const DescriptionWord& word : kDescriptionWords) {
            if (!point.skip(word.word))
                continue;
            m_what = word.what;
            return !word.takesStyles || point.skip("styles");
        }
        return false;
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKLineList lines;
        // The list keeps the order of ZKIdeKeywords(), so a keyword's place in the answer, counted
        // from 0, is its keyword number.
        if (m_what == Description::Keywords)
            for (std::string_view keyword : ZKIdeKeywords())
                lines.addNative(keyword);
        // Starts at 1 to leave out "none": the names run from "error" to "keyword".
        if (m_what == Description::Classes)
            for (uint32_t tokenClass = 1; tokenClass < kZKIdeTokenClassCount; tokenClass++)
                lines.addNative(ZKIdeTokenClassName(static_cast<ZKIdeTokenClass>(tokenClass)));
        const ZKRef<ZKStringRef> text = lines.text();
        if (context.check(text != nullptr))
            context.setTheResult(text.get());
    }

private:
    Description m_what = Description::Classes;
};

// Null before the token's class, or the keywords, were configured.
const ZKIdeStyle* styleOf(const ZKIdeToken& token)
{
    // Configured keywords go before the keyword class, which serves as the fallback until then.
    // The pointer points into the table and must not be kept across a ZKIdeStyleIntern, which can
    // move or overwrite entries.
    if (token.tokenClass == ZKIdeTokenClass::Keyword && gColouring.keywordsConfigured)
        return &gColouring.styles[gColouring.keywordStyles[token.keyword]];
    if (gColouring.classesConfigured)
        return &gColouring.styles[gColouring.classStyles[static_cast<size_t>(token.tokenClass)]];
    return nullptr;
}

} // namespace

uint8_t ZKIdeStyleIntern(uint16_t textStyle, ZKColor color)
{
    std::vector<ZKIdeStyle>& styles = gColouring.styles;
    // An equal style is looked for first, even among entries without uses, so a style that was
    // released and is asked for again gets its old index while the entry still holds it.
    auto taken = std::find_if(styles.begin(), styles.end(), [&](const ZKIdeStyle& style) {
        return style.textStyle == textStyle && style.color == color;
    });
    // Otherwise an unused entry is taken over before the table grows.
    if (taken == styles.end())
        taken = std::find_if(styles.begin(), styles.end(), [](const ZKIdeStyle& style) { return style.useCount == 0; });
    // The limit keeps the highest index at 255, which fits the byte returned. Inserting can move
    // the storage, so the iterator is taken from the insert.
    if (taken == styles.end() && styles.size() < kMaxStyles)
        taken = styles.insert(styles.end(), ZKIdeStyle{});
    // With every entry in use, the first gives way.
    if (taken == styles.end())
        taken = styles.begin();
    // Adds to the count instead of setting it, since an equal entry or the first one of a full
    // table already has users.
    taken->useCount++;
    taken->textStyle = textStyle;
    taken->color = color;
    return static_cast<uint8_t>(taken - styles.begin());
}

void ZKIdeApplyTokenStyles(ZKParagraph& paragraph, std::span<const ZKIdeToken> tokens)
{
    std::vector<ZKTextStyleRun> runs;
    runs.reserve(tokens.size());
    for (const ZKIdeToken& token : tokens) {
        const ZKIdeStyle* style = styleOf(token);
        // Tokens without a style add no run, and neither do empty ones, such as the empty rest of
        // a line after a continuation character.
        if (!style || token.start == token.end)
            continue;
        const ZKTextRange range = {static_cast<int32_t>(token.start), static_cast<int32_t>(token.end)};
        runs.push_back({range, style->color, style->textStyle});
    }
    // The runs hold copies of colour and style, so they no longer depend on the table.
    paragraph.setColorAndStyleOfRuns(runs);
}

ZKStatementPtr ZKIdeNewScriptConfigure()
{
    return std::make_unique<ZKIdeScriptConfigure>();
}

ZKStatementPtr ZKIdeNewScriptDescribe()
{
    return std::make_unique<ZKIdeScriptDescribe>();
}
