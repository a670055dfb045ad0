// Reading and writing the HTML-like text of fields.
#include "desktop/styled_text_pickles.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "support/names.h"
#include "text/formats/html_entities.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"
#include "text/text_style.h"

#include <gtest/gtest.h>

namespace {

// Feeds HTML-like markup to the importer and checks the text, paragraph attributes and block
// styles that come out, then sends paragraphs through the exporter and reads the result back. The
// small helpers convert between std::string and the engine's strings and data, so that a case can
// be written as plain literals. Both reading helpers set up the name table before they import. The
// two round-trip tests share one sample text, one comparing styles and the other comparing the
// written markup.
ZKRef<ZKStringRef> string(const std::string& text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithUTF8(text, result.out()));
    return result;
}

// A null string becomes "(null)", so an absent link or font name shows up as a readable mismatch.
std::string utf8(ZKStringRef text)
{
    return text ? ZKStringToStdUTF8(text) : "(null)";
}

void initializeNames()
{
    // A static local is initialized on the first call only, so the names are set up once per
    // process however many tests ask for it.
    [[maybe_unused]] static const bool named = [] {
        ZKInitializeNames();
        return true;
    }();
}

// Hands over raw bytes, so the importer has to settle their encoding: without a meta element the
// byte 8E reads as "é", and with charset UTF-8 the bytes C3 A9 do.
ZKParagraphList read(const std::string& html)
{
    initializeNames();
    ZKRef<ZKDataRef> data;
    EXPECT_TRUE(ZKDataCreateWithBytes(html.data(), static_cast<uint32_t>(html.size()), data.out()));
    return ZKImportHtmlText(reinterpret_cast<ZKValueRef>(data.get()));
}

// Hands over a string instead of bytes, so characters outside ASCII arrive without any charset
// declaration.
ZKParagraphList readUnicode(const std::string& html)
{
    initializeNames();
    ZKRef<ZKStringRef> text = string(html);
    return ZKImportHtmlText(reinterpret_cast<ZKValueRef>(text.get()));
}

// Own writes only what the paragraphs set themselves; Effective also writes values nobody set,
// such as a left alignment.
std::string write(const ZKParagraphList& paragraphs, bool effective = false)
{
    ZKRef<ZKDataRef> data =
        ZKExportHtmlText(paragraphs, kZKWholeText, effective ? ZKAttributeValues::Effective : ZKAttributeValues::Own);
    return data ? std::string(ZKDataGetChars(data)) : "(null)";
}

std::string text(const ZKParagraphList& paragraphs)
{
    return utf8(paragraphs.text());
}

// Looks the style up at each index instead of comparing block lists, so text that is split into
// blocks differently but looks the same still passes. An empty paragraph has only its attributes
// compared.
void expectSameStyles(const ZKParagraphList& expected, const ZKParagraphList& actual)
{
    // Text and paragraph count must agree before the loop, because it uses the expected side's
    // numbers and indices on the actual side. A failure here leaves this helper, not the test that
    // called it.
    ASSERT_EQ(text(expected), text(actual));
    ASSERT_EQ(expected.size(), actual.size());
    for (uint32_t number = 0; number < expected.size(); number++) {
        const ZKParagraph& want = *expected.at(number);
        const ZKParagraph& got = *actual.at(number);
        EXPECT_EQ(want.attrs(), got.attrs()) << "paragraph " << number;
        for (int32_t index = 0; index < want.length(); index++)
            EXPECT_EQ(want.findBlockAt(index).style(), got.findBlockAt(index).style())
                << "paragraph " << number << " index " << index;
    }
}

TEST(HtmlText, EntitiesAndText)
{
    struct Case {
        const char* html;
        const char* text;
    };
    // A reference that lacks its semicolon, has no digits, overflows or has an unknown name stays
    // as typed; names are case-sensitive, so &EACUTE; is unknown. Number 150 gives an en dash,
    // U+2013. Outside pre, a line feed within a paragraph becomes a space and those at its edges
    // vanish. The expected literal is split before "A" because a hex escape would otherwise take
    // that letter as another digit.
    const Case cases[] = {
        {"a &amp b", "a &amp b"},
        {"a & b", "a & b"},
        {"&#150;&#x41;&eacute;&Eacute;&EACUTE;", "\xE2\x80\x93"
                                                 "A\xC3\xA9\xC3\x89&EACUTE;"},
        {"x &apos;&quot;&lt;&gt;&amp;", "x '\"<>&"},
        {"&#99999999999;&#;&#x;&", "&#99999999999;&#;&#x;&"},
        {"<p>one\ntwo</p>", "one two"},
        {"<p>\none\n</p>", "one"},
        {"<title>T</title><table><tr><td>cell</td></tr></table>", "Tcell"},
        {"<P>a</P><p>b", "a\nb"},
        {"<pre>a\nb\n\nc</pre>", "a\nb\n\nc"},
        {"<ul>dropped<li>kept</li></ul>", "kept"},
        {"a<br>b<hr>c", "a\nb\nc"},
        {"caf\x8e", "caf\xC3\xA9"},
        {"<meta charset=\"UTF-8\">caf\xC3\xA9", "caf\xC3\xA9"},
        // Each byte of a malformed sequence becomes a replacement character, as of an overlong "<" and of a sequence
        // cut short by the byte after it; an encoded surrogate becomes one.
        {"<meta charset=\"UTF-8\">a\xC0\xBCz", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"<meta charset=\"UTF-8\">\xED\xA0\x80", "\xEF\xBF\xBD"},
        {"<meta charset=\"UTF-8\">\xE2\x82z", "\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"<unclosed", ""},
        {"", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(text(read(test.html)), test.text) << test.html;
    EXPECT_EQ(text(readUnicode("caf\xC3\xA9 \xF0\x9F\x98\x80")), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

TEST(HtmlText, CharacterStyles)
{
    // The text is "ccbfnhsd", one letter for each combination, so the indices below are: 0
    // condensed, 1 and 2 condensed and bold, 3 the font, 4 the named anchor, 5 the link, 6 raised
    // and 7 lowered.
    const ZKParagraphList paragraphs =
        read("<condensed>c<b>cb</b></condensed><font face='Helvetica' size=+1 color=#FF0000>f</font>"
             "<a name=anchor>n</a><a href=\"x&amp;y\">h</a><sup>s</sup><sub shift=\"2\">d</sub>");
    const ZKParagraph& paragraph = *paragraphs.first();
    const auto styleAt = [&](int32_t index) { return paragraph.findBlockAt(index).style(); };
    EXPECT_EQ(ZKTextStyleGetExpansion(*styleAt(0).textStyle), ZKTextExpansion::Condensed);
    EXPECT_EQ(ZKTextStyleGetExpansion(*styleAt(1).textStyle), ZKTextExpansion::Condensed);
    EXPECT_EQ(ZKTextStyleGetWeight(*styleAt(1).textStyle), ZKTextWeight::Bold);
    EXPECT_EQ(styleAt(3).textSize, 17);
    EXPECT_EQ(ZKColorToPixel(*styleAt(3).foreColor), 0xFF0000u);
    EXPECT_EQ(utf8(ZKNameGetString(styleAt(3).textFont)), "Helvetica");
    EXPECT_EQ(utf8(styleAt(4).linkText), "anchor");
    // An anchor with a name stores its text as link text but sets no text style; only the href
    // form turns on the link flag.
    EXPECT_FALSE(styleAt(4).textStyle);
    EXPECT_EQ(utf8(styleAt(5).linkText), "x&y");
    EXPECT_TRUE(*styleAt(5).textStyle & kZKTextStyleLink);
    // Negative shifts raise and positive ones lower. A plain sup gets -4, while the shift
    // attribute of the sub gives its own value, 2.
    EXPECT_EQ(styleAt(6).textShift, -4);
    EXPECT_EQ(styleAt(7).textShift, 2);
}

TEST(HtmlText, ListsAndParagraphAttributes)
{
    // Gives five paragraphs: "one", "more", "two", "deep" and "x". The second is a further
    // paragraph of the first item, so it is in the list without a number of its own. The value
    // attribute overrides the counting that start began, and the nested list is one level deeper
    // with the default disc. Attribute values come double-quoted, single-quoted, bare and missing.
    const ZKParagraphList paragraphs = read("<ol type=\"i\" start=3><li>one<p>more</p></li><li value=7>two</li>"
                                            "<ul><li>deep</li></ul></ol><p align=center hidden leftindent='5'>x</p>");
    ASSERT_EQ(paragraphs.size(), 5u);
    EXPECT_EQ(paragraphs.at(0)->attrs().listStyle, ZKListStyle::LowerRoman);
    EXPECT_EQ(paragraphs.at(0)->attrs().listIndex, 3);
    EXPECT_EQ(paragraphs.at(1)->attrs().listStyle, ZKListStyle::Skip);
    EXPECT_EQ(paragraphs.at(2)->attrs().listIndex, 7);
    EXPECT_EQ(paragraphs.at(3)->attrs().listDepth, 2);
    EXPECT_EQ(paragraphs.at(3)->attrs().listStyle, ZKListStyle::Disc);
    const ZKParagraphStyle& last = paragraphs.at(4)->attrs();
    EXPECT_FALSE(last.isList());
    EXPECT_EQ(last.textAlign, ZKTextAlign::Center);
    EXPECT_TRUE(last.hidden);
    EXPECT_EQ(last.leftIndent, 5);

    // The end of a list ends the paragraph of its last item, closed or not.
    const ZKParagraphList open = read("<ul><li>item</ul>after");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(text(open), "item\nafter");
    EXPECT_EQ(open.at(0)->attrs().listStyle, ZKListStyle::Disc);
    EXPECT_FALSE(open.at(1)->attrs().isList());
}

TEST(HtmlText, EscapesTabsNbspAndMarkup)
{
    // Tab, no-break space, markup characters and characters outside ASCII are written as
    // references, while a double quote in running text stays as it is.
    ZKParagraphList paragraphs(std::make_unique<ZKParagraph>(string("a\t\xC2\xA0<&>\"\xE2\x80\x94\xE2\x88\x80")));
    EXPECT_EQ(write(paragraphs), "<p>a&#9;&nbsp;&lt;&amp;&gt;\"&mdash;&forall;</p>");
}

ZKParagraphList sampleText()
{
    // Starting from read gives a list with one paragraph and also sets up the names before a font
    // is assigned below.
    ZKParagraphList paragraphs = read("x");
    ZKParagraph& first = *paragraphs.first();
    first.setText(string("bold condensed, link & \"quoted\" \xF0\x9F\x98\x80 image"));
    first.applyToBlocks({0, 4}, [](ZKBlock& block) {
        ZKCharacterStyle style = block.style();
        constexpr uint16_t kBoldCondensed = 0x37;
        style.setTextStyle(kBoldCondensed);
        block.setStyle(style);
    });
    first.applyToBlocks({15, 19}, [](ZKBlock& block) {
        ZKCharacterStyle style = block.style();
        // The link text holds a literal "&amp;" besides quotes. The exporter must escape its
        // ampersand again, or it would read back as a lone "&".
        style.setLinkText(string("a \"b\" &amp; c\xC3\xA9"));
        style.setTextStyle(kZKTextStylePlain | kZKTextStyleLink);
        block.setStyle(style);
    });
    first.setTextFontOfCharRange({20, 30}, string("Odd \"Face\" &amp;"));
    first.setTextSizeOfCharRange({20, 30}, 20);
    // Counted in UTF-16 units, the emoji takes up indices 32 and 33, so this range covers the
    // whole pair and does not cut it.
    first.applyToBlocks({32, 34}, [](ZKBlock& block) {
        ZKCharacterStyle style = block.style();
        style.setImageSource(string("pic&1"));
        style.setMetadata(string("meta<>"));
        block.setStyle(style);
    });
    ZKParagraphStyle attrs;
    attrs.textAlign = ZKTextAlign::Right;
    attrs.setMetadata(string("para \"meta\""));
    attrs.hidden = true;
    attrs.setTabStops({10, 40});
    attrs.backgroundColor = ZKColorFromBytes(1, 2, 3);
    attrs.hGrid = true;
    attrs.dontWrap = false;
    first.setAttrs(attrs);
    // The order matters: an item, an unnumbered paragraph of that item, a deeper list, then a
    // return to depth 1 with another style. The exporter has to nest, close and reopen lists to
    // keep all four.
    for (const auto& [style, depth, line] :
         {std::tuple{ZKListStyle::Decimal, 1, "one"}, std::tuple{ZKListStyle::Skip, 1, "one more"},
          std::tuple{ZKListStyle::Circle, 2, "deep"}, std::tuple{ZKListStyle::UpperLatin, 1, "two"}}) {
        auto paragraph = std::make_unique<ZKParagraph>(string(line));
        ZKParagraphStyle list;
        list.setListStyle(style);
        list.setListDepth(depth);
        paragraph->setAttrs(list);
        paragraphs.append(std::move(paragraph));
    }
    // A paragraph outside the lists comes last, so a list left open by the exporter would show as
    // list attributes here.
    paragraphs.append(std::make_unique<ZKParagraph>(string("plain")));
    return paragraphs;
}

TEST(HtmlText, ExportThenImportKeepsParagraphsAndStyles)
{
    const ZKParagraphList paragraphs = sampleText();
    const std::string html = write(paragraphs);
    // The round trip alone would accept any nesting of the two elements, so the written order is
    // checked separately.
    EXPECT_NE(html.find("<b><condensed>bold</condensed></b>"), std::string::npos) << html;
    expectSameStyles(paragraphs, read(html));
}

TEST(HtmlText, HostileInputEnds)
{
    // Alternates 10000 nested lists with 10000 pairs of style elements, none of them closed. Only
    // an end with at least one paragraph is asked for, here and in the next three checks.
    std::string deep;
    for (int level = 0; level < 20000; level++)
        deep += level % 2 ? "<ol><li>" : "<b><font size=9>";
    EXPECT_FALSE(read(deep).empty());
    // The last ampersand begins a numeric reference with 100000 digits, and those before it begin
    // nothing.
    EXPECT_FALSE(read(std::string(100000, '&') + "#" + std::string(100000, '9') + ";").empty());
    EXPECT_FALSE(read("<p a='unclosed value>text").empty());
    // Ends inside a quoted attribute value and after three of the emoji's four bytes.
    EXPECT_FALSE(read("<img src=x char=\"\xF0\x9F\x98").empty());
    EXPECT_EQ(text(read("<pre><b>x\ny</b></pre>after")), "x\nyafter");
}

} // namespace

namespace {

TEST(HtmlText, EffectiveExportReadsBackToItself)
{
    // Effective values become the paragraphs' own values once read back, so the styles would no
    // longer equal the sample's. The markup is compared instead: writing it a second time must
    // change nothing.
    const std::string html = write(sampleText(), true);
    // Nothing in the sample sets a shift of 0 or a left alignment, so finding both proves that
    // unset values were written out.
    EXPECT_NE(html.find("<sub shift=\"0\">"), std::string::npos) << html;
    EXPECT_NE(html.find(" align=\"left\""), std::string::npos) << html;
    EXPECT_EQ(write(read(html), true), html);
}

TEST(HtmlText, BreaksAndHeadings)
{
    // The break inside the item starts a paragraph that stays in the list without a marker, which
    // makes four paragraphs: "a", "b", "head" and "tail".
    const ZKParagraphList paragraphs = read("<ul><li>a<br>b</li></ul><h5>head</h5>tail");
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs.at(1)->attrs().listStyle, ZKListStyle::Skip);
    const ZKCharacterStyle& heading = paragraphs.at(2)->findBlockAt(0).style();
    EXPECT_EQ(heading.textSize, 12);
    EXPECT_EQ(ZKTextStyleGetWeight(*heading.textStyle), ZKTextWeight::Bold);
    EXPECT_TRUE(*heading.textStyle & kZKTextStyleItalic);
    // The heading's size, bold and italic end with its element, so the text after it carries no
    // style at all.
    EXPECT_TRUE(paragraphs.at(3)->findBlockAt(0).style().isEmpty());
}

} // namespace

namespace {

TEST(HtmlText, ClipboardPicklesConvertBothWays)
{
    initializeNames();
    // Already written the way the exporter writes it, with the attribute value quoted and the
    // accented letter as a reference, so the result can be compared character for character.
    const std::string html = "<p align=\"center\"><b>bold</b> &eacute;</p>";
    ZKRef<ZKDataRef> data;
    ASSERT_TRUE(ZKDataCreateWithBytes(html.data(), static_cast<uint32_t>(html.size()), data.out()));
    ZKRef<ZKDataRef> pickle = ZKStyledTextPickleFromHTML(data);
    ASSERT_TRUE(pickle);
    ZKRef<ZKDataRef> back = ZKStyledTextPickleToHTML(pickle);
    ASSERT_TRUE(back);
    EXPECT_EQ(ZKDataGetChars(back), html);
}

} // namespace
