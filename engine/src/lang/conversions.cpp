// The conversions of foundation values that give scripts their typeless feel: everything converts through text.
#include "lang/execution_context.h"

#include "foundation/data.h"
#include "foundation/list.h"
#include "support/char_span.h"
#include "support/color.h"
#include "support/decimal_digits.h"
#include "support/value_queries.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Beyond this a double no longer holds every integer, and "%f" may print digits that to_chars does not.
constexpr double kLargestExactInteger = 9007199254740992.0;

// The value must be a name or a string, so callers test it with isText first: whatever is not a
// name is cast to a string. No reference is taken, so the result is good only while the value
// lives.
ZKStringRef textOf(ZKValueRef value)
{
    return ZKValueIs<ZKNameRef>(value) ? ZKNameGetString(ZKValueCast<ZKNameRef>(value))
                                       : ZKValueCast<ZKStringRef>(value);
}

bool isText(ZKValueRef value)
{
    return ZKValueIs<ZKStringRef>(value) || ZKValueIs<ZKNameRef>(value);
}

// Writes the result only when the string could be made. The length is narrowed to 32 bits, which
// is ample for the short number texts passed here.
bool makeString(std::string_view chars, ZKOut<ZKStringRef> result)
{
    ZKRef<ZKStringRef> string;
    if (!ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(chars.data()),
                                       static_cast<uint32_t>(chars.size()), string.out()))
        return false;
    return result.put(std::move(string));
}

// Callers of formatPlainInteger size their buffers by the class's constant, while
// ZKWriteDecimalDigits fills them by its own, so the two must agree.
static_assert(ZKExecutionContext::kIntegerTextSize == kZKDecimalDigitsRoom);

// Whole numbers take no printf, because scripts count all the time.
bool makeIntegerString(int64_t value, ZKOut<ZKStringRef> result)
{
    // The digits live in this local buffer, so they have to become a string before the function
    // returns.
    std::array<char, ZKExecutionContext::kIntegerTextSize> buffer;
    return makeString(ZKWriteDecimalDigits(value, buffer), result);
}

// Each byte becomes one native character; nothing is decoded.
bool stringOfData(ZKDataRef data, ZKRef<ZKStringRef>& result)
{
    return ZKStringCreateWithNativeChars(ZKDataGetBytePtr(data), ZKDataGetLength(data), result.out());
}

// The whole text must be one of the two words, in any mix of upper and lower case. Nothing is
// trimmed and no number counts as a boolean; any other text fails and leaves the result alone.
bool parseBoolean(ZKStringRef text, ZKOut<ZKBooleanRef> result)
{
    if (ZKStringIsEqualTo(text, kZKTrueString, kZKStringOptionCompareCaseless))
        return result.put(ZKRetain(kZKTrue));
    if (ZKStringIsEqualTo(text, kZKFalseString, kZKStringOptionCompareCaseless))
        return result.put(ZKRetain(kZKFalse));
    return false;
}

// The text of a real in the number format, which remembers no number of its own.
bool realText(double value, ZKNumberFormat format, ZKRef<ZKStringRef>& text)
{
    // A NaN has no sign that a script could use, so it prints as "nan" whatever its sign bit says.
    if (std::isnan(value))
        return makeString("nan", text);
    // Only the infinities get here, since NaN is already handled. They are written as "inf" or
    // "-inf", four characters at most, so the buffer cannot run out and the error code needs no
    // look.
    if (!std::isfinite(value)) {
        // The C library pads these with spaces, which no script could read back as the number.
        char buffer[8];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return makeString({buffer, static_cast<size_t>(end - buffer)}, text);
    }
    // The test also bounds the value, so the cast to a 64-bit integer below it cannot overflow.
    if (format.printsAsPlainInteger(value))
        return makeIntegerString(value == 0 ? 0 : static_cast<int64_t>(value), text);
    return ZKRealToString(format.width, format.trailing, format.force, text.out(), value);
}

} // namespace

// Answers whether the bare digits of the value are what the number format would print, so that
// callers can skip the slower formatting. The range test has to come first, because casting a
// double that does not fit an int64_t is undefined. It is written as a negated "less than" so that
// NaN fails it too.
bool ZKNumberFormat::printsAsPlainInteger(double value) const
{
    // Below that bound the integer conversion is exact, and cheaper than a call of trunc.
    if (!(std::fabs(value) < kLargestExactInteger) || value != static_cast<double>(static_cast<int64_t>(value)) ||
        force != 0)
        return false;
    // The decimal point takes a place of its own, but only if there are decimals: a trailing of 6
    // counts as 7, a trailing of 0 as 0. With a width of 8, 7 + 1 already fills it, so no whole
    // number needs padding.
    const uint32_t decimals = trailing == 0 ? 0 : trailing + 1u;
    // Every number has a digit, so the usual format needs no count of them.
    if (decimals + 1 >= width)
        return true;
    // Starts at one because zero, which never enters the loop, still prints a digit.
    uint32_t digits = 1;
    for (auto rest = static_cast<uint64_t>(std::fabs(value)); rest >= 10; rest /= 10)
        ++digits;
    // The minus sign fills a place of the width as well.
    if (value < 0)
        ++digits;
    // With a width of 10 and a trailing of 2, decimals is 3. Then 42 gives 2 + 3 = 5, which is
    // short of 10 and needs the real formatter, while -1234567 gives 8 + 3 = 11 and prints
    // plainly.
    return digits + decimals >= width;
}

// The text may be rounded by the number format, so the string also remembers the exact value.
// parseNumber can then return that value instead of reading the rounded digits.
bool ZKExecutionContext::formatReal(double value, ZKOut<ZKStringRef> result) const
{
    ZKRef<ZKStringRef> text;
    if (!realText(value, m_numberFormat, text))
        return false;
    // Others may hold the same text, as every string of one character does; the number it came from is not theirs.
    if (ZKValueGetRetainCount(text) == 1)
        ZKStringSetNumericValue(text, value);
    return result.put(std::move(text));
}

// Unlike formatReal this does not ask who else holds the string. The digits spell the integer
// exactly, so the remembered number is right for every holder of that text.
bool ZKExecutionContext::formatInteger(int32_t value, ZKOut<ZKStringRef> result) const
{
    ZKRef<ZKStringRef> text;
    if (!makeIntegerString(value, text))
        return false;
    ZKStringSetNumericValue(text, value);
    return result.put(std::move(text));
}

// The value is widened to 64 bits on the way, so 3000000000 keeps its sign and prints as it is.
bool ZKExecutionContext::formatUnsigned(uint32_t value, ZKOut<ZKStringRef> result) const
{
    ZKRef<ZKStringRef> text;
    if (!makeIntegerString(value, text))
        return false;
    ZKStringSetNumericValue(text, value);
    return result.put(std::move(text));
}

// Gives the digits that the string formatters would give, but without creating a string. An empty
// view means that the value is no number or that the format wants more than digits, and the caller
// must then convert it the long way. The view lies in the caller's buffer and lasts no longer than
// that.
std::string_view ZKExecutionContext::formatPlainInteger(const ZKExecValue& value,
                                                        std::span<char, kIntegerTextSize> buffer) const
{
    // 64 bits hold both the signed and the unsigned 32-bit range, so one writer serves all three
    // cases.
    int64_t number;
    switch (value.type()) {
    case ZKExecValueType::Double:
        if (!m_numberFormat.printsAsPlainInteger(value.real()))
            return {};
        number = value.real() == 0 ? 0 : static_cast<int64_t>(value.real());
        break;
    case ZKExecValueType::Integer:
        number = value.integer();
        break;
    case ZKExecValueType::UnsignedInteger:
        number = value.unsignedInteger();
        break;
    default:
        return {};
    }
    return ZKWriteDecimalDigits(number, buffer);
}

// The base of most conversions below, which first ask for text and then read it. Some results are
// shared strings that are merely retained, such as the constants and the spelling of a name, so
// callers must not change what they get; convertToMutableString is there for that.
bool ZKExecutionContext::convertToString(ZKValueRef value, ZKOut<ZKStringRef> result) const
{
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Null:
    // An array has no text of its own, so its elements are lost here without an error.
    case ZKValueTypeCode::Array:
        return result.put(ZKRetain(kZKEmptyString));
    case ZKValueTypeCode::Boolean:
        return result.put(ZKRetain(value == kZKTrue ? kZKTrueString : kZKFalseString));
    case ZKValueTypeCode::Number: {
        const auto number = ZKValueCast<ZKNumberRef>(value);
        // A number stored as an integer bypasses the number format altogether; one stored as a
        // real goes through it, even when its value is whole.
        if (ZKNumberIsInteger(number))
            return formatInteger(ZKNumberFetchAsInteger(number), result);
        return formatReal(ZKNumberFetchAsReal(number), result);
    }
    case ZKValueTypeCode::Name:
        return result.put(ZKRetain(ZKNameGetString(ZKValueCast<ZKNameRef>(value))));
    case ZKValueTypeCode::String: {
        ZKRef<ZKStringRef> copy;
        return ZKStringCopy(ZKValueCast<ZKStringRef>(value), copy.out()) && result.put(std::move(copy));
    }
    case ZKValueTypeCode::Data: {
        ZKRef<ZKStringRef> text;
        return stringOfData(ZKValueCast<ZKDataRef>(value), text) && result.put(std::move(text));
    }
    case ZKValueTypeCode::List: {
        ZKRef<ZKStringRef> text;
        return ZKListCopyAsString(ZKValueCast<ZKListRef>(value), text.out()) && result.put(std::move(text));
    }
    default:
        return false;
    }
}

// The second copy is needed because convertToString may hand out a shared constant or a name's own
// spelling, which must not be edited.
bool ZKExecutionContext::convertToMutableString(ZKValueRef value, ZKOut<ZKStringRef> result) const
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKStringRef> copy;
    return convertToString(value, text) && ZKStringMutableCopy(text, copy.out()) && result.put(std::move(copy));
}

// A value that indexOfKey accepts gets its name from the index, with no text made. Any other is
// spelled in the current number format, so two reals that the format rounds to the same text
// become the same key.
bool ZKExecutionContext::formatKey(double value, ZKOut<ZKNameRef> result) const
{
    ZKRef<ZKNameRef> name;
    if (int32_t index = 0; indexOfKey(value, index))
        return ZKNameCreateWithIndex(index, name.out()) && result.put(std::move(name));
    // The spelling of a key is every use's, and reads as what it spells, not as the number it was rounded from.
    ZKRef<ZKStringRef> text;
    return realText(value, m_numberFormat, text) && ZKNameCreate(text, name.out()) && result.put(std::move(name));
}

// Every number is fetched as a real, so an integer 1 and a real 1.0 arrive at the same key. Null
// and arrays convert to empty text and so give the empty name.
bool ZKExecutionContext::convertToName(ZKValueRef value, ZKOut<ZKNameRef> result) const
{
    if (ZKValueIs<ZKNameRef>(value))
        return result.put(ZKRetain(ZKValueCast<ZKNameRef>(value)));
    // Whole numbers are the commonest keys, and have names of their own.
    if (ZKValueIs<ZKNumberRef>(value))
        return formatKey(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value)), result);
    ZKRef<ZKNameRef> name;
    // A name keeps a copy of its spelling only when it is new, so text goes to it as it is.
    if (ZKValueIs<ZKStringRef>(value))
        return ZKNameCreate(ZKValueCast<ZKStringRef>(value), name.out()) && result.put(std::move(name));
    ZKRef<ZKStringRef> text;
    return convertToString(value, text) && ZKNameCreate(text, name.out()) && result.put(std::move(name));
}

// Data is passed on untouched, and everything else goes through its text: a number becomes the
// bytes of its printed form, not of its binary value.
bool ZKExecutionContext::convertToData(ZKValueRef value, ZKOut<ZKDataRef> result) const
{
    if (ZKValueIs<ZKDataRef>(value))
        return result.put(ZKRetain(ZKValueCast<ZKDataRef>(value)));
    ZKRef<ZKStringRef> text;
    ZKRef<ZKDataRef> data;
    return convertToString(value, text) && ZKDataConvertStringToData(text, data.out()) && result.put(std::move(data));
}

// Only booleans, text and data can succeed. Null and numbers fail, so neither 0 nor 1 is taken for
// a boolean.
bool ZKExecutionContext::convertToBoolean(ZKValueRef value, ZKOut<ZKBooleanRef> result) const
{
    if (ZKValueIs<ZKBooleanRef>(value))
        return result.put(ZKRetain(ZKValueCast<ZKBooleanRef>(value)));
    if (isText(value))
        return parseBoolean(textOf(value), result);
    if (ZKValueIs<ZKDataRef>(value)) {
        ZKRef<ZKStringRef> text;
        return stringOfData(ZKValueCast<ZKDataRef>(value), text) && parseBoolean(text, result);
    }
    return false;
}

// The common path of the numeric conversions. Null counts as 0, and text and data are parsed;
// booleans, arrays and lists fail. The result means something only when this returns true.
bool ZKExecutionContext::numberOf(ZKValueRef value, double& result) const
{
    if (ZKValueIs<ZKNumberRef>(value)) {
        result = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value));
        return true;
    }
    if (ZKValueGetTypeCode(value) == ZKValueTypeCode::Null) {
        result = 0;
        return true;
    }
    if (ZKValueIs<ZKDataRef>(value)) {
        ZKRef<ZKStringRef> text;
        return stringOfData(ZKValueCast<ZKDataRef>(value), text) && parseNumber(text, result);
    }
    return isText(value) && parseNumber(textOf(value), result);
}

// Tries the cheap answers first: empty text is 0, then comes a number the string already
// remembers, and only then is the text read. A successful reading may be stored in the string, so
// repeated arithmetic on one string parses it once.
bool ZKExecutionContext::parseNumber(ZKStringRef text, double& result) const
{
    if (ZKStringIsEmpty(text)) {
        result = 0;
        return true;
    }
    const double known = ZKValueGetKnownNumber(text, m_convertOctals);
    // NaN stands for "no number known", so a string that remembers NaN itself is read again as
    // text.
    if (!std::isnan(known)) {
        result = known;
        return true;
    }
    if (!ZKTypeConvertStringToReal(text, result, m_convertOctals))
        return false;
    // With octals read, the same text would read otherwise once they are not, so that reading is not kept.
    if (!m_convertOctals)
        ZKStringSetNumericValue(text, result);
    return true;
}

// A number is returned as it is and keeps its integer or real kind. Text and data yield a real,
// even for "5".
bool ZKExecutionContext::convertToNumber(ZKValueRef value, ZKOut<ZKNumberRef> result) const
{
    if (ZKValueIs<ZKNumberRef>(value))
        return result.put(ZKRetain(ZKValueCast<ZKNumberRef>(value)));
    ZKRef<ZKNumberRef> number;
    // numberOf would give 0 for null too, but the number would then be created as a real instead
    // of an integer.
    if (ZKValueGetTypeCode(value) == ZKValueTypeCode::Null)
        return ZKNumberCreateWithInteger(0, number.out()) && result.put(std::move(number));
    double real;
    return numberOf(value, real) && ZKNumberCreateWithReal(real, number.out()) && result.put(std::move(number));
}

bool ZKExecutionContext::convertToReal(ZKValueRef value, double& result) const
{
    return numberOf(value, result);
}

// Fractions are not an error: the value is rounded to an integer, and the result is written only
// on success.
bool ZKExecutionContext::convertToInteger(ZKValueRef value, int32_t& result) const
{
    double real;
    if (!numberOf(value, real))
        return false;
    result = ZKRoundToInteger(real);
    return true;
}

bool ZKExecutionContext::convertToUnsignedInteger(ZKValueRef value, uint32_t& result) const
{
    double real;
    if (!numberOf(value, real))
        return false;
    result = ZKRoundToUnsigned(real);
    return true;
}

// No value is ever wrapped into an array. Arrays pass through and empty values give the empty
// array. For "abc", Strict fails, while the other conversion succeeds with an empty array and
// drops the text.
bool ZKExecutionContext::convertToArray(ZKValueRef value, ZKOut<ZKArrayRef> result, ArrayConversion conversion) const
{
    if (ZKValueIs<ZKArrayRef>(value))
        return result.put(ZKRetain(ZKValueCast<ZKArrayRef>(value)));
    if (ZKValueIsEmpty(value))
        return result.put(ZKRetain(kZKEmptyArray));
    if (conversion == ArrayConversion::Strict)
        return false;
    // The text is made only to learn whether the value converts at all; its content is not used.
    ZKRef<ZKStringRef> text;
    return convertToString(value, text) && result.put(ZKRetain(kZKEmptyArray));
}

bool ZKExecutionContext::convertToBool(ZKValueRef value, bool& result) const
{
    // A shortcut for the commonest true value, which spares the reference counting of the full
    // conversion.
    if (value == kZKTrue) {
        result = true;
        return true;
    }
    ZKRef<ZKBooleanRef> boolean;
    if (!convertToBoolean(value, boolean))
        return false;
    // There is one object for true, so comparing pointers is enough.
    result = boolean.get() == kZKTrue;
    return true;
}

// Empty text gives the character 0 and succeeds. The integer 7 gives the character "7", while 12
// fails because its text has two characters.
bool ZKExecutionContext::convertToChar(ZKValueRef value, ZKNativeChar& result) const
{
    ZKRef<ZKStringRef> text;
    if (!convertToString(value, text) || ZKStringGetLength(text) > 1)
        return false;
    result = ZKStringIsEmpty(text) ? 0 : ZKStringGetNativeCharAtIndex(text, 0);
    return true;
}

bool ZKExecutionContext::convertToPoint(ZKValueRef value, ZKPoint& result) const
{
    ZKRef<ZKStringRef> text;
    return convertToString(value, text) && ZKStringToPoint(text, result.x, result.y);
}

bool ZKExecutionContext::convertToRectangle(ZKValueRef value, ZKRectangle& result) const
{
    ZKRef<ZKStringRef> text;
    int16_t left, top, right, bottom;
    if (!convertToString(value, text) || !ZKStringToRectangleEdges(text, left, top, right, bottom))
        return false;
    // The subtraction is done in int, so even -32768 to 32767 gives 65535, which just fits the
    // unsigned result. Edges that meet or are reversed give 1: from 10 to 10, or from 30 to 20, so
    // no rectangle is empty.
    const auto extent = [](int16_t from, int16_t to) { return static_cast<uint16_t>(to > from ? to - from : 1); };
    result = {left, top, extent(left, right), extent(top, bottom)};
    return true;
}

bool ZKExecutionContext::convertToColor(ZKValueRef value, ZKColor& result) const
{
    ZKRef<ZKStringRef> text;
    return convertToString(value, text) && ZKColorParse(text, result);
}
