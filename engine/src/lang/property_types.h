// The C++ types that properties can have, and how each is shown to scripts and taken from them.
//
//  - bool, the integers, double, ZKPoint, ZKRectangle, ZKColor, ZKExecValue and every foundation handle;
//  - std::optional<T>, where empty is no value, and for getters of text ranges ZKMixed<T>;
//  - ZKLines<T> and ZKItems<T>, std::vector<ZKPoint>, ZKIntegerPair and ZKIntegerQuadruple;
//  - an enumeration E, given `const ZKEnumTypeInfo& ZKEnumTypeOf(E)`, and ZKPropertySet<info>;
//  - any other T, given `bool ZKCustomParse(ZKExecutionContext&, ZKStringRef, T&)`, which raises its own error, and
//    `void ZKCustomFormat(ZKExecutionContext&, const T&, ZKRef<ZKStringRef>&)`.
//
// The functions that a type needs are found by argument-dependent lookup, so they stand in the type's own namespace.
#pragma once

#include "lang/enum_type.h"
#include "lang/execution_context.h"

#include <array>
#include <optional>
#include <vector>

// What owns a value of the type: a ZKRef for a handle, and otherwise the type itself.
template <typename T>
using ZKOwner = std::conditional_t<ZKAnyHandle<T>, ZKRef<T>, T>;

// Reads as "mixed" when the value differs across the range.
template <typename T>
struct ZKMixed {
    ZKOwner<T> value{};
    bool mixed = false;
};

// Of uint32_t, double or ZKRef<ZKStringRef>.
template <typename T, char Delimiter>
struct ZKDelimitedValues : std::vector<T> {
    using std::vector<T>::vector;
    ZKDelimitedValues(std::vector<T> values) : std::vector<T>(std::move(values)) {}
};

template <typename T>
using ZKLines = ZKDelimitedValues<T, '\n'>;
template <typename T>
using ZKItems = ZKDelimitedValues<T, ','>;

// Scripts can give only 16-bit numbers.
using ZKIntegerPair = std::array<int32_t, 2>;
using ZKIntegerQuadruple = std::array<int32_t, 4>;

template <const ZKSetTypeInfo& Info>
struct ZKPropertySet {
    uint32_t mask = 0;
};

// For an enumeration that has different words in different properties, or a plain number that has words.
template <const ZKEnumTypeInfo& Info, typename Value = uint32_t>
struct ZKPropertyEnum {
    Value value{};
};

namespace ZKPropertyValues {

using Context = ZKExecutionContext;
using StringList = std::vector<ZKRef<ZKStringRef>>;

template <typename T>
concept Enumeration = std::is_enum_v<T> && requires(T value)
{
    ZKEnumTypeOf(value);
};

template <typename T>
concept CustomOutput = requires(Context& context, const T& value, ZKRef<ZKStringRef>& text)
{
    ZKCustomFormat(context, value, text);
};

template <typename T>
concept CustomInput = requires(Context& context, ZKStringRef text, T& value)
{
    ZKCustomParse(context, text, value);
};

// From a getter's value to a script's.

template <typename T>
requires std::is_arithmetic_v<T> || std::same_as<T, ZKPoint> || std::same_as<T, ZKRectangle> || std::same_as<T, ZKColor>
void format(Context&, T value, ZKExecValue& result)
{
    result.set(value);
}

inline void format(Context&, const ZKExecValue& value, ZKExecValue& result)
{
    result = value;
}

// A null handle is the empty string.
void formatHandle(ZKValueRef value, ZKExecValue& result);
void format(Context&, const std::vector<ZKPoint>& points, ZKExecValue& result);
void formatList(Context&, const StringList& values, char delimiter, ZKExecValue& result);
void formatList(Context&, std::span<const uint32_t> values, char delimiter, ZKExecValue& result);
void formatList(Context&, std::span<const int32_t> values, char delimiter, ZKExecValue& result);
void formatList(Context&, std::span<const double> values, char delimiter, ZKExecValue& result);
void formatMixed(ZKExecValue& result);

template <ZKAnyHandle Handle>
void format(Context&, Handle value, ZKExecValue& result)
{
    formatHandle(value, result);
}

template <typename Handle>
void format(Context&, const ZKRef<Handle>& value, ZKExecValue& result)
{
    formatHandle(value.get(), result);
}

template <typename T, char Delimiter>
void format(Context& context, const ZKDelimitedValues<T, Delimiter>& values, ZKExecValue& result)
{
    formatList(context, values, Delimiter, result);
}

template <size_t Count>
void format(Context& context, const std::array<int32_t, Count>& values, ZKExecValue& result)
{
    formatList(context, values, ',', result);
}

template <Enumeration T>
void format(Context& context, T value, ZKExecValue& result)
{
    context.formatEnumValue(ZKEnumTypeOf(value), static_cast<uint32_t>(value), result);
}

template <const ZKEnumTypeInfo& Info, typename Value>
void format(Context& context, ZKPropertyEnum<Info, Value> value, ZKExecValue& result)
{
    context.formatEnumValue(Info, static_cast<uint32_t>(value.value), result);
}

template <const ZKSetTypeInfo& Info>
void format(Context& context, ZKPropertySet<Info> set, ZKExecValue& result)
{
    context.formatSetValue(Info, set.mask, result);
}

template <CustomOutput T>
void format(Context& context, const T& value, ZKExecValue& result)
{
    ZKRef<ZKStringRef> text;
    ZKCustomFormat(context, value, text);
    if (!context.hasFailed())
        formatHandle(text.get(), result);
}

template <typename T>
void format(Context& context, const std::optional<T>& value, ZKExecValue& result)
{
    value ? format(context, *value, result) : formatHandle(nullptr, result);
}

template <typename T>
void format(Context& context, const ZKMixed<T>& value, ZKExecValue& result)
{
    value.mixed ? formatMixed(result) : format(context, value.value, result);
}

// From a script's value to a setter's. Failure has failed the context.

template <typename T>
requires requires(Context& context, const ZKExecValue& source, T& value)
{
    context.convert(source, value);
}
bool parse(Context& context, const ZKExecValue& source, T& value)
{
    return context.check(context.convert(source, value));
}

inline bool parse(Context&, const ZKExecValue& source, ZKExecValue& value)
{
    value = source;
    return true;
}

bool parse(Context&, const ZKExecValue& source, uint8_t& value);
bool parse(Context&, const ZKExecValue& source, int16_t& value);
bool parse(Context&, const ZKExecValue& source, uint16_t& value);
bool parse(Context&, const ZKExecValue& source, ZKIntegerPair& value);
bool parse(Context&, const ZKExecValue& source, ZKIntegerQuadruple& value);
bool parse(Context&, const ZKExecValue& source, std::vector<ZKPoint>& points);
bool parseList(Context&, const ZKExecValue& source, char delimiter, StringList& values);
bool parseList(Context&, const ZKExecValue& source, char delimiter, std::vector<uint32_t>& values);
bool parseList(Context&, const ZKExecValue& source, char delimiter, std::vector<double>& values);

template <typename T, char Delimiter>
bool parse(Context& context, const ZKExecValue& source, ZKDelimitedValues<T, Delimiter>& values)
{
    return parseList(context, source, Delimiter, values);
}

template <typename T>
bool parseTag(Context& context, const ZKEnumTypeInfo& info, const ZKExecValue& source, T& value)
{
    uint32_t number = 0;
    const bool isTag = context.parseEnumValue(info, source, number);
    value = static_cast<T>(number);
    return isTag;
}

template <Enumeration T>
bool parse(Context& context, const ZKExecValue& source, T& value)
{
    return parseTag(context, ZKEnumTypeOf(value), source, value);
}

template <const ZKEnumTypeInfo& Info, typename Value>
bool parse(Context& context, const ZKExecValue& source, ZKPropertyEnum<Info, Value>& value)
{
    return parseTag(context, Info, source, value.value);
}

template <const ZKSetTypeInfo& Info>
bool parse(Context& context, const ZKExecValue& source, ZKPropertySet<Info>& set)
{
    return context.parseSetValue(Info, source, set.mask);
}

template <CustomInput T>
bool parse(Context& context, const ZKExecValue& source, T& value)
{
    ZKRef<ZKStringRef> text;
    return parse(context, source, text) && context.check(ZKCustomParse(context, text.get(), value));
}

template <typename T>
bool parse(Context& context, const ZKExecValue& source, std::optional<T>& value)
{
    if (!source.isEmpty())
        return parse(context, source, value.emplace());
    value.reset();
    return true;
}

} // namespace ZKPropertyValues
