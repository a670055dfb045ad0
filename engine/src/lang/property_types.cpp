// The C++ types that properties can have, and how each is shown to scripts and taken from them.
#include "lang/property_types.h"

#include "foundation/list.h"
#include "support/exec_errors.h"
#include "support/point_list.h"

namespace ZKPropertyValues {

namespace {

// Builds the text in a mutable list and hands it over only at the end. After the first append that
// fails, the remaining values are passed over and result is left as it was.
template <typename Values, typename Append>
void join(Context& context, const Values& values, char delimiter, ZKExecValue& result, Append append)
{
    ZKRef<ZKListRef> list;
    ZKRef<ZKStringRef> text;
    bool succeeded = ZKListCreateMutableWithCharDelimiter(delimiter, list.out());
    for (const auto& value : values)
        succeeded = succeeded && append(list.get(), value);
    if (context.check(succeeded && ZKListCopyAsString(list, text.out())))
        result.set(std::move(text));
}

// Reads the number in the wider type first, so that the range can be checked before anything is
// cut off. For a uint8_t, 300 and -1 are both refused, while 255 passes; a refused number leaves
// value unchanged.
template <typename Wide, typename Narrow>
bool parseNarrow(Context& context, const ZKExecValue& source, Narrow& value)
{
    Wide wide = 0;
    if (!parse(context, source, wide))
        return false;
    if (!std::in_range<Narrow>(wide))
        return context.fail(ZKExecError::PropertyValueNotNumber);
    value = static_cast<Narrow>(wide);
    return true;
}

// An empty piece is 0, and a delimiter at the very end adds none.
template <typename Number, typename Read>
bool parseNumbers(Context& context, const ZKExecValue& source, char delimiter, std::vector<Number>& values, Read read)
{
    StringList pieces;
    if (!parseList(context, source, delimiter, pieces))
        return false;
    // For "1,,3," parseList() gives "1", "", "3" and "". The last is dropped here and the one in
    // the middle stays, so the numbers are 1, 0 and 3. Only one piece is dropped, however many
    // delimiters end the text.
    if (!pieces.empty() && ZKStringIsEmpty(pieces.back()))
        pieces.pop_back();

    for (const ZKRef<ZKStringRef>& piece : pieces) {
        // The number is added as 0 before it is read, which is all that an empty piece needs. On a
        // bad piece the values read so far stay in the vector, so a caller should use it only on
        // success.
        Number& value = values.emplace_back(0);
        if (!ZKStringIsEmpty(piece) && !read(piece.get(), value))
            return context.fail(ZKExecError::PropertyValueNotNumber);
    }
    return true;
}

} // namespace

// A null handle is shown as the empty string, so getters can answer null for a value that is not
// set.
void formatHandle(ZKValueRef value, ZKExecValue& result)
{
    value ? result.set(value) : result.set(kZKEmptyString);
}

void formatMixed(ZKExecValue& result)
{
    result.set(ZKSTR("mixed"));
}

void format(Context& context, const std::vector<ZKPoint>& points, ZKExecValue& result)
{
    join(context, points, '\n', result, [](ZKListRef list, ZKPoint point) {
        // One matching coordinate is enough to make a point a separator, which becomes an empty
        // line. The points 1,2, then a separator, then 3,4 give three lines, the middle one empty.
        if (point.x == kZKSeparatorPoint.x || point.y == kZKSeparatorPoint.y)
            return ZKListAppend(list, kZKEmptyString);
        return ZKListAppendFormat(list, "%d,%d", point.x, point.y);
    });
}

void formatList(Context& context, const StringList& values, char delimiter, ZKExecValue& result)
{
    // A null string among the values becomes an empty piece, which keeps the later ones in their
    // positions.
    join(context, values, delimiter, result,
         [](ZKListRef list, const ZKRef<ZKStringRef>& text) { return ZKListAppend(list, text.getOr(kZKEmptyString)); });
}

void formatList(Context& context, std::span<const uint32_t> values, char delimiter, ZKExecValue& result)
{
    join(context, values, delimiter, result,
         [](ZKListRef list, uint32_t value) { return ZKListAppendFormat(list, "%d", value); });
}

void formatList(Context& context, std::span<const int32_t> values, char delimiter, ZKExecValue& result)
{
    join(context, values, delimiter, result,
         [](ZKListRef list, int32_t value) { return ZKListAppendFormat(list, "%d", value); });
}

void formatList(Context& context, std::span<const double> values, char delimiter, ZKExecValue& result)
{
    join(context, values, delimiter, result,
         [](ZKListRef list, double value) { return ZKListAppendFormat(list, "%f", value); });
}

// Through a signed number, so that a negative one is out of range rather than 0.
bool parse(Context& context, const ZKExecValue& source, uint8_t& value)
{
    return parseNarrow<int32_t>(context, source, value);
}

bool parse(Context& context, const ZKExecValue& source, int16_t& value)
{
    return parseNarrow<int32_t>(context, source, value);
}

bool parse(Context& context, const ZKExecValue& source, uint16_t& value)
{
    return parseNarrow<int32_t>(context, source, value);
}

// Fails in two steps with different errors: first when the source gives no text, then when the
// text is no pair. The coordinates are read as 16-bit numbers, and value is assigned only when
// both are known.
bool parse(Context& context, const ZKExecValue& source, ZKIntegerPair& value)
{
    ZKRef<ZKStringRef> text;
    int16_t x, y;
    if (!parse(context, source, text))
        return false;
    if (!ZKStringToPoint(text, x, y))
        return context.fail(ZKExecError::PropertyValueNotPairOfIntegers);
    value = {x, y};
    return true;
}

// Works like the pair, with the edges in the order left, top, right, bottom. A failure leaves the
// old value whole.
bool parse(Context& context, const ZKExecValue& source, ZKIntegerQuadruple& value)
{
    ZKRef<ZKStringRef> text;
    int16_t left, top, right, bottom;
    if (!parse(context, source, text))
        return false;
    if (!ZKStringToRectangleEdges(text, left, top, right, bottom))
        return context.fail(ZKExecError::PropertyValueNotQuadrupleOfIntegers);
    value = {left, top, right, bottom};
    return true;
}

bool parse(Context& context, const ZKExecValue& source, std::vector<ZKPoint>& points)
{
    ZKRef<ZKStringRef> text;
    if (!parse(context, source, text))
        return false;
    // A line that is no point only parts two figures, so there is no such thing as a bad list.
    ZKStringToPoints(points, text);
    return true;
}

// Cuts the text at each delimiter and adds the pieces to whatever values already holds. Pieces are
// not trimmed, and empty ones are kept.
bool parseList(Context& context, const ZKExecValue& source, char delimiter, StringList& values)
{
    ZKRef<ZKStringRef> text;
    if (!parse(context, source, text))
        return false;

    const uint32_t length = ZKStringGetLength(text);
    // The end of the text counts as one more delimiter, hence `<=`. In "a,b" the cuts fall at 1
    // and 3, giving "a" and "b"; "a," gives "a" and an empty piece. The test of the length makes
    // an empty text give no pieces rather than one empty one.
    for (uint32_t start = 0, end = 0; length > 0 && end <= length; ++end) {
        // The bound is tested first, so that no character is read past the end.
        if (end < length && ZKStringGetCharAtIndex(text, end) != delimiter)
            continue;
        if (!ZKStringCopySubstring(text, ZKRangeMakeMinMax(start, end), values.emplace_back().out()))
            return context.fail(ZKExecError::PropertyValueNotString);
        start = end + 1;
    }
    return true;
}

bool parseList(Context& context, const ZKExecValue& source, char delimiter, std::vector<uint32_t>& values)
{
    return parseNumbers(context, source, delimiter, values, [](ZKStringRef piece, uint32_t& value) {
        // Goes through a signed number, so a negative piece is accepted and wraps: "-1" is stored
        // as 4294967295.
        int32_t integer = 0;
        const bool isInteger = ZKStringToInteger(piece, integer);
        value = static_cast<uint32_t>(integer);
        return isInteger;
    });
}

bool parseList(Context& context, const ZKExecValue& source, char delimiter, std::vector<double>& values)
{
    return parseNumbers(context, source, delimiter, values,
                        [](ZKStringRef piece, double& value) { return ZKStringToReal(piece, value); });
}

} // namespace ZKPropertyValues
