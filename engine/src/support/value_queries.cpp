#include "support/value_queries.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "support/numbers.h"
#include "support/text_bridge.h"

#include <algorithm>

bool ZKValueIsEmpty(ZKValueRef value)
{
    if (!value)
        return true;
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Null:
        return true;
    case ZKValueTypeCode::Name:
        return ZKNameIsEmpty(ZKValueCast<ZKNameRef>(value));
    case ZKValueTypeCode::String:
        return ZKStringIsEmpty(ZKValueCast<ZKStringRef>(value));
    case ZKValueTypeCode::Data:
        return ZKDataIsEmpty(ZKValueCast<ZKDataRef>(value));
    case ZKValueTypeCode::Array:
        return ZKArrayIsEmpty(ZKValueCast<ZKArrayRef>(value));
    case ZKValueTypeCode::List:
        return ZKListIsEmpty(ZKValueCast<ZKListRef>(value));
    default:
        return false;
    }
}

bool ZKValueIsArray(ZKValueRef value)
{
    return ZKValueIs<ZKArrayRef>(value);
}

bool ZKValueToString(ZKValueRef value, ZKStringRef& string)
{
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Boolean:
        return ZKStringCopy(value == kZKTrue ? kZKTrueString : kZKFalseString, string);
    case ZKValueTypeCode::Number:
        return ZKRealToString(kZKDefaultNumberWidth, kZKDefaultNumberPrecision, 0, string,
                              ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value)));
    case ZKValueTypeCode::Name:
        return ZKStringCopy(ZKNameGetString(ZKValueCast<ZKNameRef>(value)), string);
    case ZKValueTypeCode::String:
        return ZKStringCopy(ZKValueCast<ZKStringRef>(value), string);
    case ZKValueTypeCode::Data:
        return ZKStringCreateWithCharSpan(ZKDataGetChars(ZKValueCast<ZKDataRef>(value)), string);
    default:
        return ZKStringCopy(kZKEmptyString, string);
    }
}

namespace {

// Only a canonical decimal is an integer key: no plus sign, white space or leading zero.
bool ZKNameToInteger(ZKNameRef name, int32_t& value)
{
    return ZKNameGetIndex(name, value);
}

} // namespace

bool ZKArrayHasNestedArray(ZKArrayRef array)
{
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        if (ZKValueIsArray(element.value))
            return true;
    }
    return false;
}

namespace {

// Whether the keys are integers without a gap, and whether they also begin at 1. An empty array is neither.
bool ZKArrayGetContiguousRange(ZKArrayRef array, int32_t& first)
{
    int32_t smallest = INT32_MAX;
    int32_t largest = INT32_MIN;
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        int32_t index;
        if (!ZKNameToInteger(element.key, index))
            return false;
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    if (int64_t{largest} - smallest + 1 != ZKArrayGetCount(array))
        return false;
    first = smallest;
    return true;
}

} // namespace

bool ZKArrayIsSequence(ZKArrayRef array)
{
    int32_t first;
    return ZKArrayGetContiguousRange(array, first) && first == 1;
}
