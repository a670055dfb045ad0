// The value that passes between syntax nodes, variables and properties: either a foundation value or a plain number,
// truth value or piece of geometry that has not been boxed.
#include "lang/exec_value.h"

#include "foundation/data.h"
#include "foundation/list.h"
#include "support/value_queries.h"

#include <cmath>

namespace {

// Turns unboxed payloads into foundation values, finds numbers that are known without parsing, and
// rounds reals to integers. copyValue() in the header shares held values itself and comes to
// copyOtherValue() for the rest, which calls the make functions below. They return null when the
// foundation value cannot be created. box() uses the same path but keeps the outcome in the exec
// value, so that it can lend the handle.
constexpr uint32_t kColorByteShift = 8;

ZKRef<ZKValueRef> makeNumber(double value)
{
    ZKRef<ZKNumberRef> number;
    if (!ZKNumberCreateWithReal(value, number.out()))
        return nullptr;
    return number;
}

ZKRef<ZKValueRef> makeInteger(int32_t value)
{
    ZKRef<ZKNumberRef> number;
    if (!ZKNumberCreateWithInteger(value, number.out()))
        return nullptr;
    return number;
}

ZKRef<ZKValueRef> makeUnsigned(uint32_t value)
{
    ZKRef<ZKNumberRef> number;
    if (!ZKNumberCreateWithUnsignedInteger(value, number.out()))
        return nullptr;
    return number;
}

ZKRef<ZKValueRef> makeFormatted(const char* format, auto... numbers)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringFormat(text.out(), format, numbers...))
        return nullptr;
    return text;
}

ZKRef<ZKValueRef> makeChar(ZKNativeChar character)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithNativeChars(&character, 1, text.out()))
        return nullptr;
    return text;
}

// The number that the text of a string is known to spell. While octals are read, "010" is 8 although its cache, made
// when octals were not read, may say 10, so the cache is then trusted only for text that has no leading zero.
double knownNumberOfString(ZKStringRef string, bool convertOctals)
{
    double value;
    // Asks only for a number the string already has. Without one the caller must take the way that
    // parses.
    if (!ZKStringGetNumericValue(string, value))
        return kZKNoNumber;
    if (convertOctals) {
        // Looks for the first character after blanks and signs. "-010" meets '0' and counts as
        // unknown, while "10" meets '1' and its number stands. "0" and "0.5" count as unknown too,
        // which only costs a parse.
        for (uint32_t index = 0; index < ZKStringGetLength(string); ++index) {
            const ZKUniChar unit = ZKStringGetCharAtIndex(string, index);
            if (unit == ' ' || unit == '\t' || unit == '-' || unit == '+')
                continue;
            if (unit == '0')
                return kZKNoNumber;
            break;
        }
    }
    return value;
}

} // namespace

// Unboxed values other than None are never empty, not even 0 or false.
bool ZKExecValue::isEmpty() const
{
    if (isNone())
        return true;
    return holdsValue() && ZKValueIsEmpty(m_payload.value);
}

ZKRef<ZKValueRef> ZKExecValue::copyOtherValue() const
{
    using enum ZKExecValueType;
    switch (m_type) {
    case None:
        return ZKRef<ZKValueRef>::retain(kZKNull);
    case Value:
    case Boolean:
    case String:
    case Name:
    case Data:
    case Array:
    case Number:
        return ZKRef<ZKValueRef>::adopt(share(m_payload.value, m_type));
    case UnsignedInteger:
        return makeUnsigned(m_payload.unsignedInteger);
    case Integer:
        return makeInteger(m_payload.integer);
    case Bool:
        return ZKRef<ZKValueRef>::retain(ZKBooleanFromBool(m_payload.truth));
    case Double:
        return makeNumber(m_payload.real);
    case Float:
        return makeNumber(m_payload.single);
    case Char:
        return makeChar(m_payload.character);
    case Point:
        return makeFormatted("%d,%d", m_payload.point.x, m_payload.point.y);
    case Color:
        // Drops the low eight bits of each channel, so 65280 is written as 255.
        return makeFormatted("%u,%u,%u", m_payload.color.red >> kColorByteShift,
                             m_payload.color.green >> kColorByteShift, m_payload.color.blue >> kColorByteShift);
    case Rectangle: {
        const ZKRectangle rect = m_payload.rectangle;
        // Written as left, top, right and bottom, not as a width and a height.
        return makeFormatted("%d,%d,%d,%d", rect.x, rect.y, rect.right(), rect.bottom());
    }
    }
    return nullptr;
}

// The handle returned is borrowed and lasts only as long as this value keeps it. A value that
// already holds one is left alone.
ZKValueRef ZKExecValue::box()
{
    if (holdsValue())
        return m_payload.value;
    ZKRef<ZKValueRef> boxed = copyValue();
    // Out of memory: the value stays unboxed, and the caller gets kZKNull rather than a null
    // handle.
    if (!boxed)
        return kZKNull;
    // An unset value becomes null, which is no longer unset.
    const ZKExecValueType type = isNone() ? ZKExecValueType::Value : typeOf(boxed.get());
    // The type was read from boxed beforehand, because release() gives its reference away to the
    // payload.
    replace(type, {.value = boxed.release()});
    return m_payload.value;
}

// Returns a reference that the caller owns. If no copy can be made, the original is shared
// instead, so a held value does not turn into null.
ZKValueRef ZKExecValue::snapshot(ZKValueRef value)
{
    ZKValueRef copy = nullptr;
    if (!ZKValueCopy(value, copy))
        return ZKValueRetain(value);
    return copy;
}

// Double does not appear because knownNumber() has answered it already. Truth values, data, arrays
// and geometry have no number.
double ZKExecValue::knownNumberOfOtherType(bool convertOctals) const
{
    using enum ZKExecValueType;
    switch (m_type) {
    case Integer:
        return m_payload.integer;
    case UnsignedInteger:
        return m_payload.unsignedInteger;
    case Float:
        return m_payload.single;
    case String:
        return knownNumberOfString(string(), convertOctals);
    case Name:
        return knownNumberOfString(ZKNameGetString(name()), convertOctals);
    case Value:
    case Number:
        return ZKValueGetKnownNumber(m_payload.value, convertOctals);
    default:
        return kZKNoNumber;
    }
}

double ZKValueGetKnownNumber(ZKValueRef value, bool convertOctals)
{
    if (ZKValueIs<ZKNumberRef>(value))
        return ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value));
    if (ZKValueIs<ZKStringRef>(value))
        return knownNumberOfString(ZKValueCast<ZKStringRef>(value), convertOctals);
    if (ZKValueIs<ZKNameRef>(value))
        return knownNumberOfString(ZKNameGetString(ZKValueCast<ZKNameRef>(value)), convertOctals);
    return kZKNoNumber;
}

int32_t ZKRoundToInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The cast below cuts off the fraction, so half is first added away from zero: 2.5 becomes 3.0
    // and gives 3, and -2.4 becomes -2.9 and gives -2.
    const double rounded = value < 0 ? value - 0.5 : value + 0.5;
    // The limits are tested before the cast, since casting a double outside the range of the
    // integer is undefined.
    if (rounded <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (rounded >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

uint32_t ZKRoundToUnsigned(double value)
{
    // Everything below zero gives 0, so only the upper end is left to test: 5e9 gives 4294967295.
    if (std::isnan(value) || value < 0)
        return 0;
    const double rounded = value + 0.5;
    if (rounded >= static_cast<double>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(rounded);
}
