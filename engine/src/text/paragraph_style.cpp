// The setters of paragraph attributes, which follow the rules of the paragraph properties, and the words and lists
// by which scripts give alignments and tab stops.
#include "text/paragraph_style.h"

#include "foundation/string.h"
#include "support/error_list.h"
#include "support/numbers.h"
#include "support/text_bridge.h"
#include "text/character_style.h"

#include <algorithm>
#include <string>

namespace {

// The largest value an int16_t holds, so the cast in limitSpacing cannot change the number.
constexpr uint32_t kMaxSpacing = 32767;
constexpr uint32_t kMaxTabStop = UINT16_MAX;

struct AlignName {
    ZKTextAlign align;
    const char* name;
};

// The first entry is also what ZKTextAlignGetName falls back on, so the order matters.
constexpr AlignName kAlignNames[] = {
    {ZKTextAlign::Left, "left"},
    {ZKTextAlign::Center, "center"},
    {ZKTextAlign::Right, "right"},
    {ZKTextAlign::Justify, "justify"},
};

// A larger space is cut down, not refused: 40000 becomes 32767. No value stays no value.
std::optional<int16_t> limitSpacing(std::optional<uint32_t> space)
{
    if (!space)
        return std::nullopt;
    return static_cast<int16_t>(std::min(*space, kMaxSpacing));
}

std::string toUTF8(ZKStringRef text)
{
    char* bytes = nullptr;
    uint32_t count = 0;
    // Null text and a failed conversion both give an empty string, which parseNumbers accepts as a
    // list without numbers.
    if (text == nullptr || !ZKStringConvertToUTF8(text, bytes, count))
        return {};
    std::string result(bytes, count);
    // The converted bytes belong to this function and are freed once the string has its own copy.
    free(bytes);
    return result;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Each piece must be a whole number; an empty text gives no number.
bool parseNumbers(std::string_view text, std::vector<uint32_t>& numbers)
{
    if (trimmed(text).empty())
        return true;
    while (true) {
        const size_t comma = text.find(',');
        std::string_view piece = trimmed(text.substr(0, comma));
        uint32_t value = 0;
        // Anything left in the piece after its number makes the whole list fail, as in "10,2x".
        // Numbers read before that stay in the vector, so a caller must not use it after a false
        // result.
        if (!ZKParseUnsigned(piece, value) || !piece.empty())
            return false;
        numbers.push_back(value);
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

void ZKParagraphStyle::setListStyle(ZKListStyle style)
{
    // Leaving a list also puts the depth back to 1, so a later list does not start at the old
    // depth. Going from one list style to another keeps the depth.
    if (style == ZKListStyle::None) {
        listStyle = ZKListStyle::None;
        listDepth = 1;
        return;
    }
    if (!isList())
        listDepth = 1;
    listStyle = style;
}

// A depth out of range changes nothing and returns false. A valid one turns a plain paragraph into
// a disc list, since a depth has meaning only in a list.
bool ZKParagraphStyle::setListDepth(uint32_t depth)
{
    if (depth < 1 || depth > kZKMaxListDepth)
        return false;
    if (!isList())
        listStyle = ZKListStyle::Disc;
    listDepth = static_cast<uint8_t>(depth);
    return true;
}

void ZKParagraphStyle::setListIndent(std::optional<int16_t> indent)
{
    if (!indent) {
        listIndent.reset();
        return;
    }
    if (!isList())
        setListStyle(ZKListStyle::Disc);
    // getLeftSpacing and getListLabelIndent look at the first indent before the list indent, so
    // one left here would hide the new value.
    firstIndent.reset();
    listIndent = indent;
}

void ZKParagraphStyle::setFirstIndent(std::optional<int16_t> indent)
{
    // The two share one value in stack files, so a first indent replaces a list indent.
    if (indent)
        listIndent.reset();
    firstIndent = indent;
}

void ZKParagraphStyle::setListIndex(std::optional<uint16_t> index)
{
    // List numbers start at 1, so 0 is raised to 1; no value clears the index.
    if (index && *index == 0)
        index = 1;
    listIndex = index;
}

void ZKParagraphStyle::setSpaceAbove(std::optional<uint32_t> space)
{
    spaceAbove = limitSpacing(space);
}

void ZKParagraphStyle::setSpaceBelow(std::optional<uint32_t> space)
{
    spaceBelow = limitSpacing(space);
}

void ZKParagraphStyle::setTabStops(std::vector<uint16_t> stops)
{
    // An empty list is stored as no value, and getTabStops then goes on to the field's stops.
    if (stops.empty())
        tabStops.reset();
    else
        tabStops = std::move(stops);
}

void ZKParagraphStyle::setMetadata(ZKStringRef text)
{
    metadata = ZKInternAttributeText(text);
}

bool ZKParagraphStyle::isEmpty() const
{
    return *this == ZKParagraphStyle();
}

const char* ZKTextAlignGetName(ZKTextAlign align)
{
    for (const AlignName& entry : kAlignNames) {
        if (entry.align == align)
            return entry.name;
    }
    // An alignment missing from the table is given as "left", whereas ZKTextAlignFromName reports
    // an unknown name as no value.
    return kAlignNames[0].name;
}

std::optional<ZKTextAlign> ZKTextAlignFromName(ZKStringRef name)
{
    if (name == nullptr)
        return std::nullopt;
    for (const AlignName& entry : kAlignNames) {
        if (ZKStringIsEqualToCString(name, entry.name, kZKStringOptionCompareCaseless))
            return entry.align;
    }
    return std::nullopt;
}

// On failure an error is recorded and the caller's stops stay as they were; an empty text succeeds
// with no stops. As widths, "100,50,50" gives 100, 150, 200. As stops, "100,50" gives 100, 150,
// while "100,100" keeps two equal stops, which getFixedCellWidth looks for.
bool ZKParseTabStops(ZKTabListForm form, ZKStringRef text, std::vector<uint16_t>& stops)
{
    std::vector<uint32_t> numbers;
    if (!parseNumbers(toUTF8(text), numbers)) {
        gZKExecErrors.addWithoutText(ZKExecError::FieldTabstopsNotPositiveInteger, 0, 0);
        return false;
    }
    std::vector<uint16_t> result;
    uint32_t previous = 0;
    for (uint32_t number : numbers) {
        // Among stops, a number below the stop before it is a distance; among widths, every number is.
        const bool relative = form == ZKTabListForm::Widths || number < previous;
        const uint32_t stop = relative ? previous + number : number;
        // The number is tested as well as the sum, because the sum can wrap around: 100 plus
        // 4294967295 comes to 99 in 32 bits and would pass alone.
        if (number > kMaxTabStop || stop > kMaxTabStop) {
            gZKExecErrors.addWithoutText(ZKExecError::PropertyValueNotNumber, 0, 0);
            return false;
        }
        result.push_back(static_cast<uint16_t>(stop));
        previous = stop;
    }
    stops = std::move(result);
    return true;
}

// Turns stops back into the text ZKParseTabStops reads: 100, 150, 200 become "100,50,50" as
// widths. Stops from that parser never descend, so in either form they read back as the same list.
ZKRef<ZKStringRef> ZKFormatTabStops(ZKTabListForm form, std::span<const uint16_t> stops)
{
    std::string text;
    uint16_t previous = 0;
    for (uint16_t stop : stops) {
        if (!text.empty())
            text += ',';
        text += std::to_string(form == ZKTabListForm::Widths ? stop - previous : stop);
        previous = stop;
    }
    return ZKStringFromUTF8(text);
}
