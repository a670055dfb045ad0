// Styled text from nested arrays: the form that styled-text export writes, and looser ones: bare runs, nested
// sequences and line feeds inside the texts of runs. What does not convert is passed over.
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "support/color.h"
#include "support/numbers.h"
#include "support/value_queries.h"
#include "text/formats/text_import.h"
#include "text/list_label.h"
#include "text/paragraph_style.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a nested array into a list of paragraphs in one walk. ZKStyledArrayToParagraphs hands a
// sequence to a Reader, which sorts the elements into inner sequences, paragraphs with runs and
// bare runs, and appends to m_paragraphs as it goes. Text goes to the last paragraph of that list,
// so makeParagraph has to come before readRun. m_startNew tells from one element to the next
// whether a bare run opens a paragraph. Attributes are read through the fetch helpers, which
// answer nothing for a missing key, so that the attribute can stay unset.
ZKValueRef fetch(ZKArrayRef array, ZKNameRef key)
{
    ZKValueRef value = nullptr;
    if (!ZKArrayFetchValue(array, ZKKeyCase::Insensitive, key, value))
        return nullptr;
    return value;
}

// An array is refused before the conversion, so a nested array under a text key counts as missing.
ZKRef<ZKStringRef> fetchString(ZKArrayRef array, ZKNameRef key)
{
    ZKValueRef value = fetch(array, key);
    ZKRef<ZKStringRef> text;
    if (value == nullptr || ZKValueIsArray(value) || !ZKValueToString(value, text.out()))
        return nullptr;
    return text;
}

// A value beyond the range of Number moves to the nearest end of it, so that the cast does not
// wrap: 40000 read as int16_t gives 32767.
template <typename Number>
std::optional<Number> fetchNumber(ZKArrayRef array, ZKNameRef key)
{
    ZKRef<ZKStringRef> text = fetchString(array, key);
    int32_t value = 0;
    if (!text || !ZKStringToInteger(text, value))
        return std::nullopt;
    return static_cast<Number>(
        std::clamp<int64_t>(value, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()));
}

// Kept apart from fetchNumber, whose int32_t cannot hold the upper half of this range.
std::optional<uint32_t> fetchUnsigned(ZKArrayRef array, ZKNameRef key)
{
    ZKRef<ZKStringRef> text = fetchString(array, key);
    uint32_t value = 0;
    if (!text || !ZKStringToUnsigned(text, value))
        return std::nullopt;
    return value;
}

// A number of any form, rounded to the nearest integer as the property setters round it.
template <typename Number>
std::optional<Number> fetchRounded(ZKArrayRef array, ZKNameRef key)
{
    ZKRef<ZKStringRef> text = fetchString(array, key);
    double value = 0;
    // Infinities and NaN are turned away here: clamp would hand a NaN through, and casting that to
    // an integer is undefined.
    if (!text || !ZKStringToReal(text, value) || !std::isfinite(value))
        return std::nullopt;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast,
    // because casting a double that is out of range is undefined.
    return static_cast<Number>(
        std::clamp<double>(std::round(value), std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()));
}

std::optional<bool> fetchBoolean(ZKArrayRef array, ZKNameRef key)
{
    ZKRef<ZKStringRef> text = fetchString(array, key);
    if (!text)
        return std::nullopt;
    // Text other than "true", in whatever case, gives false and not nothing, so "1" and "yes"
    // switch an attribute off.
    return ZKStringIsEqualToCString(text, "true", kZKStringOptionCompareCaseless);
}

std::optional<ZKColor> fetchColor(ZKArrayRef array, ZKNameRef key)
{
    ZKRef<ZKStringRef> text = fetchString(array, key);
    ZKColor color;
    if (!text || ZKStringIsEmpty(text) || !ZKColorParse(text, color))
        return std::nullopt;
    return color;
}

// 300 gives 255, where a plain cast would give 44.
uint8_t toByte(uint32_t value)
{
    return static_cast<uint8_t>(std::min<uint32_t>(value, UINT8_MAX));
}

void readListAttrs(ZKArrayRef array, ZKParagraphStyle& attrs)
{
    // An unknown style name is dropped by itself; the depth, indent and index are still read.
    if (ZKRef<ZKStringRef> name = fetchString(array, ZKNAME("listStyle")))
        if (std::optional<ZKListStyle> style = ZKListStyleFromName(name))
            attrs.setListStyle(*style);
    if (std::optional<uint32_t> depth = fetchUnsigned(array, ZKNAME("listDepth")))
        attrs.setListDepth(*depth);
    if (std::optional<int16_t> indent = fetchNumber<int16_t>(array, ZKNAME("listIndent")))
        attrs.setListIndent(indent);
    if (std::optional<uint32_t> index = fetchUnsigned(array, ZKNAME("listIndex")))
        attrs.setListIndex(static_cast<uint16_t>(std::min<uint32_t>(*index, UINT16_MAX)));
}

void readSpacing(ZKArrayRef array, ZKParagraphStyle& attrs)
{
    if (std::optional<int16_t> indent = fetchNumber<int16_t>(array, ZKNAME("firstIndent")))
        attrs.setFirstIndent(indent);
    if (std::optional<int16_t> indent = fetchNumber<int16_t>(array, ZKNAME("leftIndent")))
        attrs.leftIndent = indent;
    if (std::optional<int16_t> indent = fetchNumber<int16_t>(array, ZKNAME("rightIndent")))
        attrs.rightIndent = indent;
    if (std::optional<uint32_t> space = fetchUnsigned(array, ZKNAME("spaceAbove")))
        attrs.setSpaceAbove(space);
    if (std::optional<uint32_t> space = fetchUnsigned(array, ZKNAME("spaceBelow")))
        attrs.setSpaceBelow(space);
    if (ZKRef<ZKStringRef> text = fetchString(array, ZKNAME("tabStops"))) {
        std::vector<uint16_t> stops;
        // The stops are set only when the parse succeeds; otherwise whatever it left in the vector
        // is dropped.
        if (ZKParseTabStops(ZKTabListForm::Stops, text, stops))
            attrs.setTabStops(std::move(stops));
    }
}

void readBoxAttrs(ZKArrayRef array, ZKParagraphStyle& attrs)
{
    if (std::optional<ZKColor> color = fetchColor(array, ZKNAME("backgroundColor")))
        attrs.backgroundColor = color;
    if (std::optional<uint32_t> width = fetchUnsigned(array, ZKNAME("borderWidth")))
        attrs.borderWidth = toByte(*width);
    if (std::optional<ZKColor> color = fetchColor(array, ZKNAME("borderColor")))
        attrs.borderColor = color;
    if (std::optional<bool> on = fetchBoolean(array, ZKNAME("hGrid")))
        attrs.hGrid = on;
    if (std::optional<bool> on = fetchBoolean(array, ZKNAME("vGrid")))
        attrs.vGrid = on;
    if (std::optional<bool> on = fetchBoolean(array, ZKNAME("dontWrap")))
        attrs.dontWrap = on;
    if (std::optional<uint32_t> padding = fetchUnsigned(array, ZKNAME("padding")))
        attrs.padding = toByte(*padding);
}

// A missing key leaves its attribute as ZKParagraphStyle made it, so an empty array gives the same
// style as no array.
ZKParagraphStyle readParagraphStyle(ZKArrayRef array)
{
    ZKParagraphStyle attrs;
    if (ZKRef<ZKStringRef> name = fetchString(array, ZKNAME("textAlign")))
        attrs.textAlign = ZKTextAlignFromName(name);
    readListAttrs(array, attrs);
    readSpacing(array, attrs);
    readBoxAttrs(array, attrs);
    return attrs;
}

ZKCharacterStyle readCharacterStyle(ZKArrayRef array)
{
    ZKCharacterStyle style;
    style.foreColor = fetchColor(array, ZKNAME("textColor"));
    style.backColor = fetchColor(array, ZKNAME("backgroundColor"));
    if (std::optional<int16_t> shift = fetchRounded<int16_t>(array, ZKNAME("textShift")))
        style.setTextShift(*shift);
    if (ZKRef<ZKStringRef> font = fetchString(array, ZKNAME("textFont")))
        style.setTextFont(font);
    // The size is tested after rounding: 0.4 becomes 0 and is dropped, 0.5 becomes 1 and is kept.
    // Sizes above 65535 are cut to that.
    if (std::optional<int32_t> size = fetchRounded<int32_t>(array, ZKNAME("textSize")); size && *size > 0)
        style.textSize = static_cast<uint16_t>(std::min<int32_t>(*size, UINT16_MAX));
    uint16_t word = 0;
    if (ZKRef<ZKStringRef> text = fetchString(array, ZKNAME("textStyle")); text && ZKTextStyleParse(text, word))
        style.setTextStyle(word);
    // This setter and the next are called even when the key is missing, and then receive null.
    style.setLinkText(fetchString(array, ZKNAME("linkText")));
    style.setImageSource(fetchString(array, ZKNAME("imageSource")));
    return style;
}

// Holds the state of a single import. take() moves the list out, so it is the last call.
class Reader {
public:
    ZKParagraphList take() { return std::move(m_paragraphs); }

    void readParagraphs(ZKArrayRef array)
    {
        const uint32_t count = ZKArrayGetCount(array);
        // Array indices count from 1.
        for (uint32_t index = 1; index <= count; index++) {
            ZKArrayRef element = elementAt(array, index);
            if (element == nullptr)
                continue;
            // The sequence test comes first: a sequence has no named keys, so the lookup of "runs"
            // would fail and it would end up as a bare run.
            if (ZKArrayIsSequence(element))
                readInnerSequence(element);
            else if (fetch(element, ZKNAME("runs")))
                readParagraph(element);
            else
                readBareRun(element);
        }
    }

private:
    // An inner sequence starts as the outer level stands, and whatever it leaves open stays inside it: bare runs
    // after it start a paragraph of their own when they would have before it.
    void readInnerSequence(ZKArrayRef sequence)
    {
        // For a paragraph with runs, then an inner sequence holding bare run B, then bare run C:
        // m_startNew is true on entry, B opens a paragraph and clears it, and the restored value
        // makes C open another. Without the restore C would join B.
        const bool startNew = m_startNew;
        readParagraphs(sequence);
        m_startNew = startNew;
    }

    // Null stands both for an index that cannot be read and for an element that is not an array;
    // callers skip either.
    static ZKArrayRef elementAt(ZKArrayRef array, uint32_t index)
    {
        ZKValueRef value = nullptr;
        if (!ZKArrayFetchValueAtIndex(array, static_cast<int32_t>(index), value))
            return nullptr;
        return ZKValueAs<ZKArrayRef>(value);
    }

    void readParagraph(ZKArrayRef element)
    {
        ZKValueRef runs = fetch(element, ZKNAME("runs"));
        // Null when the value is not an array; an empty value then still makes a paragraph without
        // text.
        ZKArrayRef runArray = ZKValueAs<ZKArrayRef>(runs);
        // Runs are a sequence, or nothing at all.
        if (runArray ? !ZKArrayIsEmpty(runArray) && !ZKArrayIsSequence(runArray) : !ZKValueIsEmpty(runs))
            return;
        ZKArrayRef style = ZKValueAs<ZKArrayRef>(fetch(element, ZKNAME("style")));
        ZKParagraphStyle attrs = style ? readParagraphStyle(style) : ZKParagraphStyle();
        if (ZKRef<ZKStringRef> metadata = fetchString(element, ZKNAME("metadata")))
            attrs.setMetadata(metadata);
        attrs.hidden = fetchBoolean(element, ZKNAME("hidden")).value_or(false);
        // The paragraph joins the list before its runs are read, because appendText adds to the
        // last one.
        makeParagraph(std::move(attrs));
        // A bare run that follows must not flow into this paragraph.
        m_startNew = true;
        const uint32_t count = runArray ? ZKArrayGetCount(runArray) : 0;
        for (uint32_t index = 1; index <= count; index++) {
            if (ZKArrayRef run = elementAt(runArray, index))
                readRun(run);
        }
    }

    void readBareRun(ZKArrayRef element)
    {
        // Bare runs in a row share one paragraph. It is opened before the run is read, so an
        // element without any text still leaves an empty paragraph behind.
        if (m_startNew || m_paragraphs.empty()) {
            makeParagraph({});
            m_startNew = false;
        }
        readRun(element);
    }

    void makeParagraph(ZKParagraphStyle attrs)
    {
        ZKParagraph& paragraph = m_paragraphs.append(std::make_unique<ZKParagraph>());
        paragraph.setAttrs(std::move(attrs));
    }

    // Nested sequences are walked depth first, so their runs join the paragraph in reading order.
    // A run takes its style from its own array; nothing is passed down from the sequence around
    // it.
    void readRun(ZKArrayRef run)
    {
        if (ZKArrayIsSequence(run)) {
            const uint32_t count = ZKArrayGetCount(run);
            for (uint32_t index = 1; index <= count; index++) {
                if (ZKArrayRef inner = elementAt(run, index))
                    readRun(inner);
            }
            return;
        }
        ZKArrayRef styleArray = ZKValueAs<ZKArrayRef>(fetch(run, ZKNAME("style")));
        ZKCharacterStyle style = styleArray ? readCharacterStyle(styleArray) : ZKCharacterStyle();
        style.setMetadata(fetchString(run, ZKNAME("metadata")));
        ZKRef<ZKStringRef> text = fetchString(run, ZKNAME("text"));
        // An empty "text" counts as missing, so "unicodeText" can still supply the characters.
        if (!text || ZKStringIsEmpty(text))
            text = fetchString(run, ZKNAME("unicodeText"));
        if (text && !ZKStringIsEmpty(text))
            appendText(text, style);
    }

    // Each line feed starts a paragraph like the one before, but without its list number.
    void appendText(ZKStringRef text, const ZKCharacterStyle& style)
    {
        const uint32_t length = ZKStringGetLength(text);
        uint32_t pieceStart = 0;
        // The loop goes one step past the last character, so that the end of the text closes the
        // last piece as a line feed does. "a\n\nb" gives "a", an empty paragraph and "b"; "a\n"
        // leaves an empty paragraph open, which the next run continues.
        for (uint32_t index = 0; index <= length; index++) {
            if (index < length && ZKStringGetCharAtIndex(text, index) != '\n')
                continue;
            if (index > pieceStart) {
                ZKRef<ZKStringRef> piece;
                if (ZKStringCopySubstring(text, {pieceStart, index - pieceStart}, piece.out()))
                    m_paragraphs.last()->appendText(piece, style);
            }
            if (index < length) {
                // A copy, so that dropping the list number does not touch the paragraph before.
                // The hidden flag and the metadata are carried along with the rest.
                ZKParagraphStyle attrs = m_paragraphs.last()->attrs();
                attrs.listIndex.reset();
                makeParagraph(std::move(attrs));
            }
            pieceStart = index + 1;
        }
    }

    ZKParagraphList m_paragraphs;
    // True when the next bare run must open a paragraph: at the start, and after a paragraph with
    // runs.
    bool m_startNew = true;
};

} // namespace

// A lone paragraph or run has to be wrapped in a sequence; given a keyed array, the answer is an
// empty list.
ZKParagraphList ZKStyledArrayToParagraphs(ZKValueRef value)
{
    ZKArrayRef array = ZKValueAs<ZKArrayRef>(value);
    if (array == nullptr || !ZKArrayIsSequence(array))
        return {};
    Reader reader;
    reader.readParagraphs(array);
    return reader.take();
}
