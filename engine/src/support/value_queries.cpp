// Small questions about foundation values, and their text where there is no script context to ask.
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

bool ZKArrayHasNestedArray(ZKArrayRef array)
{
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        if (ZKValueIsArray(element.value))
            return true;
    }
    return false;
}

bool ZKArrayIsSequence(ZKArrayRef array)
{
    int32_t first;
    return ZKArrayGetIndexRange(array, first) && first == 1;
}
