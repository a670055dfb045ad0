// Conversions of exec values, which take the short way for the types that are not boxed.
#include "lang/execution_context.h"

#include <cmath>

namespace {

// Converts exec values from one type to another, taking the answer straight from the payload where
// it can. Otherwise a ZKLentValue supplies the foundation value, and the context's conversion for
// foundation values does the work. The convert overloads just return false when they fail, whereas
// convertExecValue, which picks the overload by a type known only at run time, also calls fail().
// The four unboxed number types are read as doubles, which hold every 32-bit integer and float
// exactly.
bool nativeNumber(const ZKExecValue& value, double& result)
{
    using enum ZKExecValueType;
    switch (value.type()) {
    case Double:
        result = value.real();
        return true;
    case Integer:
        result = value.integer();
        return true;
    case UnsignedInteger:
        result = value.unsignedInteger();
        return true;
    case Float:
        result = value.single();
        return true;
    default:
        return false;
    }
}

} // namespace

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKValueRef>& result) const
{
    // None arrives here as kZKNull and so converts. The result is replaced only once there is a
    // copy.
    ZKRef<ZKValueRef> copy = value.copyValue();
    if (!copy)
        return false;
    result = std::move(copy);
    return true;
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKBooleanRef>& result) const
{
    if (value.is(ZKExecValueType::Bool)) {
        result.assign(ZKBooleanFromBool(value.truth()));
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToBoolean(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKStringRef>& result) const
{
    using enum ZKExecValueType;
    switch (value.type()) {
    case Double:
        return formatReal(value.real(), result);
    case Integer:
        return formatInteger(value.integer(), result);
    case UnsignedInteger:
        return formatUnsigned(value.unsignedInteger(), result);
    case String:
        // An immutable string can be shared as it is. A mutable one must not be, since later
        // changes to it would reach whoever holds the result, so it takes the general way below.
        if (!ZKStringIsMutable(value.string())) {
            result.assign(value.string());
            return true;
        }
        break;
    default:
        break;
    }
    const ZKLentValue lent(value);
    return lent && convertToString(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKNameRef>& result) const
{
    double number;
    // Every unboxed number reaches formatKey as a double, so the integer 3 and the real 3.0 name
    // the same key.
    if (nativeNumber(value, number))
        return formatKey(number, result);
    const ZKLentValue lent(value);
    return lent && convertToName(lent.get(), result);
}

// Tries the cheap sources of an index first: unboxed numbers, then strings, then names. Whatever
// is none of these must be a boxed number, or there is no index.
bool ZKExecutionContext::convertOtherToIndexKey(const ZKExecValue& value, int32_t& index) const
{
    double number;
    if (nativeNumber(value, number))
        return indexOfKey(number, index);
    // Text that spells a whole number as "%d" does is the same key as that number, whatever the number format.
    if (value.is(ZKExecValueType::String))
        return ZKNameParseIndex(value.string(), index);
    // Such as the variable of a walk over the keys, which holds each key's name.
    if (value.is(ZKExecValueType::Name))
        return ZKNameGetIndex(value.name(), index);
    // holdsValue() has to come first, because value() means nothing for an unboxed payload such as
    // a point.
    return value.holdsValue() && ZKValueIs<ZKNumberRef>(value.value()) &&
           indexOfKey(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value.value())), index);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKDataRef>& result) const
{
    const ZKLentValue lent(value);
    return lent && convertToData(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKArrayRef>& result) const
{
    const ZKLentValue lent(value);
    return lent && convertToArray(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRef<ZKNumberRef>& result) const
{
    double number;
    if (!nativeNumber(value, number)) {
        const ZKLentValue lent(value);
        return lent && convertToNumber(lent.get(), result);
    }
    // Built aside, so that result stays as it was when no number can be made.
    ZKRef<ZKNumberRef> made;
    if (!ZKNumberCreateWithReal(number, made.out()))
        return false;
    result = std::move(made);
    return true;
}

bool ZKExecutionContext::convert(const ZKExecValue& value, double& result) const
{
    // Covers unboxed numbers, boxed ones and text whose number is already known, without parsing.
    // NaN means that no number was at hand.
    const double known = value.knownNumber(m_convertOctals);
    if (!std::isnan(known)) {
        result = known;
        return true;
    }
    // A real that is itself NaN looks like an unknown number above. It is returned here as it is,
    // instead of being boxed and converted.
    if (value.is(ZKExecValueType::Double)) {
        result = value.real();
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToReal(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, int32_t& result) const
{
    // The two 32-bit integer types pass their bits to each other unchanged.
    if (value.is(ZKExecValueType::Integer) || value.is(ZKExecValueType::UnsignedInteger)) {
        result = value.integer();
        return true;
    }
    double number;
    if (!convert(value, number))
        return false;
    // Rounds half away from zero and stops at the ends of the range: 2.5 gives 3, and 3e9 gives
    // 2147483647.
    result = ZKRoundToInteger(number);
    return true;
}

bool ZKExecutionContext::convert(const ZKExecValue& value, uint32_t& result) const
{
    if (value.is(ZKExecValueType::Integer) || value.is(ZKExecValueType::UnsignedInteger)) {
        // The bits are kept, so the integer -1 gives 4294967295. The real -1.0 takes the way below
        // and is rounded to 0.
        result = value.unsignedInteger();
        return true;
    }
    double number;
    if (!convert(value, number))
        return false;
    result = ZKRoundToUnsigned(number);
    return true;
}

bool ZKExecutionContext::convert(const ZKExecValue& value, bool& result) const
{
    if (value.is(ZKExecValueType::Bool)) {
        result = value.truth();
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToBool(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKNativeChar& result) const
{
    if (value.is(ZKExecValueType::Char)) {
        result = value.character();
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToChar(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKPoint& result) const
{
    if (value.is(ZKExecValueType::Point)) {
        result = value.point();
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToPoint(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKColor& result) const
{
    if (value.is(ZKExecValueType::Color)) {
        result = value.color();
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToColor(lent.get(), result);
}

bool ZKExecutionContext::convert(const ZKExecValue& value, ZKRectangle& result) const
{
    if (value.is(ZKExecValueType::Rectangle)) {
        result = value.rectangle();
        return true;
    }
    const ZKLentValue lent(value);
    return lent && convertToRectangle(lent.get(), result);
}

namespace {

// Converts in place by way of a temporary, so value keeps its old content when the conversion
// fails.
template <typename T>
bool convertInto(const ZKExecutionContext& context, ZKExecValue& value)
{
    T converted{};
    if (!context.convert(value, converted))
        return false;
    value = ZKExecValue(std::move(converted));
    return true;
}

// None of the set() overloads yields the type Char, so a character has to be stored with
// setChar().
template <>
bool convertInto<ZKNativeChar>(const ZKExecutionContext& context, ZKExecValue& value)
{
    ZKNativeChar converted;
    if (!context.convert(value, converted))
        return false;
    value.setChar(converted);
    return true;
}

// There is no convert overload for float. The number is found as a double and then narrowed, which
// can lose digits.
template <>
bool convertInto<float>(const ZKExecutionContext& context, ZKExecValue& value)
{
    double converted;
    if (!context.convert(value, converted))
        return false;
    value.set(static_cast<float>(converted));
    return true;
}

// The result has the type of its kind, which for Value may be any.
template <typename Handle>
bool convertIntoHandle(const ZKExecutionContext& context, ZKExecValue& value)
{
    ZKRef<Handle> converted;
    if (!context.convert(value, converted))
        return false;
    // Moving lets the exec value take over the reference when it is the only one. Otherwise it
    // shares or copies the value.
    value = ZKExecValue(std::move(converted));
    return true;
}

// Chooses the conversion by the type wanted. The false at the end is reached only by a number that
// names no type.
bool convertTo(const ZKExecutionContext& context, ZKExecValue& value, ZKExecValueType type)
{
    using enum ZKExecValueType;
    switch (type) {
    case None:
        // Any value can become None. What it held is released.
        value.clear();
        return true;
    case Value:
        return convertIntoHandle<ZKValueRef>(context, value);
    case Boolean:
        return convertIntoHandle<ZKBooleanRef>(context, value);
    case String:
        return convertIntoHandle<ZKStringRef>(context, value);
    case Name:
        return convertIntoHandle<ZKNameRef>(context, value);
    case Data:
        return convertIntoHandle<ZKDataRef>(context, value);
    case Array:
        return convertIntoHandle<ZKArrayRef>(context, value);
    case Number:
        return convertIntoHandle<ZKNumberRef>(context, value);
    case UnsignedInteger:
        return convertInto<uint32_t>(context, value);
    case Integer:
        return convertInto<int32_t>(context, value);
    case Bool:
        return convertInto<bool>(context, value);
    case Double:
        return convertInto<double>(context, value);
    case Float:
        return convertInto<float>(context, value);
    case Char:
        return convertInto<ZKNativeChar>(context, value);
    case Point:
        return convertInto<ZKPoint>(context, value);
    case Color:
        return convertInto<ZKColor>(context, value);
    case Rectangle:
        return convertInto<ZKRectangle>(context, value);
    }
    return false;
}

} // namespace

bool ZKExecutionContext::convertExecValue(ZKExecValue& value, ZKExecValueType type)
{
    if (value.is(type))
        return true;
    // The work is done on a copy that is moved back only on success, so a caller still has the
    // original value after a failure.
    ZKExecValue converted = value;
    if (!convertTo(*this, converted, type))
        return fail();
    value = std::move(converted);
    return true;
}

// Prepares an operand for arithmetic: on success the value is a Double or an Array and nothing
// else. On failure it is unchanged, and no error is raised here.
bool ZKExecutionContext::coerceToNumberOrArray(ZKExecValue& value) const
{
    using enum ZKExecValueType;
    switch (value.type()) {
    case Array:
    case Double:
        return true;
    // An unset value counts as 0. An empty string is treated differently: unless numberOf finds a
    // number in it, it becomes the empty array further down.
    case None:
        value.set(0.0);
        return true;
    case UnsignedInteger:
    case Integer:
    case Float: {
        double number;
        convert(value, number);
        value.set(number);
        return true;
    }
    // These must leave before value() is read below, since their payload is not a handle.
    case Bool:
    case Char:
    case Point:
    case Color:
    case Rectangle:
        return false;
    default:
        break;
    }
    double number;
    // Numbers are tried before arrays and emptiness, so text that gives a number never ends up as
    // an array.
    if (numberOf(value.value(), number)) {
        value.set(number);
        return true;
    }
    if (ZKValueIs<ZKArrayRef>(value.value())) {
        // Only the label changes. An array held as Value must read as Array for callers that go by
        // type().
        value.retype(Array);
        return true;
    }
    if (value.isEmpty()) {
        value.set(kZKEmptyArray);
        return true;
    }
    return false;
}

namespace {

// Most texts tested by `if` differ from "true" in length, which settles it without a caseless compare.
bool saysTrue(ZKStringRef text)
{
    return ZKStringGetLength(text) == ZKStringGetLength(kZKTrueString) &&
           ZKStringIsEqualTo(text, kZKTrueString, kZKStringOptionCompareCaseless);
}

} // namespace

// Only a truth value, or text or data that says true, counts as true. Numbers, arrays, geometry
// and None are false, so the number 1 is not true. Nothing here raises an error.
bool ZKExecutionContext::isTrue(const ZKExecValue& value) const
{
    if (value.is(ZKExecValueType::Bool))
        return value.truth();
    if (!value.holdsValue())
        return false;
    const ZKValueRef held = value.value();
    // Comparing handles is enough because truth values are represented by shared constants such as
    // kZKTrue.
    if (ZKValueIs<ZKBooleanRef>(held))
        return held == kZKTrue;
    if (ZKValueIs<ZKStringRef>(held))
        return saysTrue(ZKValueCast<ZKStringRef>(held));
    if (ZKValueIs<ZKNameRef>(held))
        return saysTrue(ZKNameGetString(ZKValueCast<ZKNameRef>(held)));
    if (ZKValueIs<ZKDataRef>(held)) {
        ZKRef<ZKBooleanRef> boolean;
        // Data that cannot be converted counts as false.
        return convertToBoolean(held, boolean) && boolean.get() == kZKTrue;
    }
    return false;
}
