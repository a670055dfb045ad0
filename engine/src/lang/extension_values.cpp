// Script values as the typed values of the builder language, and back.
#include "lang/extension_values.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/record.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "lang/execution_context.h"

namespace {

// The underlying type of a builtin type info.
ZKTypeInfoRef builtin(ZKTypeInfoRef type)
{
    return ZKTypeInfoGetBoundOrSelf(type);
}

// The text of a value that has one: strings, names, data, booleans, numbers, arrays and nothing.
bool stringForm(ZKExecutionContext& context, ZKValueRef value, ZKRef<ZKStringRef>& text)
{
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Null:
    case ZKValueTypeCode::Boolean:
    case ZKValueTypeCode::Number:
    case ZKValueTypeCode::Name:
    case ZKValueTypeCode::String:
    case ZKValueTypeCode::Data:
    case ZKValueTypeCode::Array:
        return context.convertToString(value, text);
    default:
        return false;
    }
}

bool convertAny(ZKExecutionContext& context, ZKRef<ZKValueRef>& value);

// An array whose elements are converted as for any; copied only when an element changes.
bool convertArrayElements(ZKExecutionContext& context, ZKRef<ZKValueRef>& value,
                          bool (*convert)(ZKExecutionContext&, ZKRef<ZKValueRef>&))
{
    auto array = ZKValueCast<ZKArrayRef>(value.get());
    ZKRef<ZKArrayRef> copy;
    for (const ZKArrayElement element : ZKArrayElements(array)) {
        ZKRef<ZKValueRef> converted = ZKRetain(element.value);
        if (!convert(context, converted))
            return false;
        if (converted.get() == element.value)
            continue;
        if (!copy && !ZKArrayMutableCopy(array, copy.out()))
            return false;
        if (!ZKArrayStoreValue(copy, ZKKeyCase::Sensitive, element.key, converted))
            return false;
    }
    if (copy) {
        ZKRef<ZKArrayRef> frozen;
        if (!copy.consume(ZKArrayCopyAndRelease, frozen.inOut()))
            return false;
        value = std::move(frozen);
    }
    return true;
}

bool convertAny(ZKExecutionContext& context, ZKRef<ZKValueRef>& value)
{
    if (auto name = ZKValueAs<ZKNameRef>(value)) {
        value = ZKRetain(ZKNameGetString(name));
        return true;
    }
    if (ZKValueIs<ZKArrayRef>(value))
        return convertArrayElements(context, value, convertAny);
    return true;
}

bool arrayForm(ZKExecutionContext& context, ZKRef<ZKValueRef>& value, bool& converted)
{
    if (ZKValueIs<ZKArrayRef>(value))
        return converted = true, convertAny(context, value);
    ZKRef<ZKStringRef> text;
    if (!stringForm(context, value, text))
        return true;
    value = ZKRetain(kZKEmptyArray);
    converted = true;
    return true;
}

// The text from which a scalar of type `Handle` is read. It is null when there is none to read: the value is of the
// type already, or an empty text given for an optional one has become null, both of which are converted; or it has no
// text form, which is not.
template <typename Handle>
ZKRef<ZKStringRef> textToRead(ZKExecutionContext& context, const ZKResolvedTypeInfo& type, ZKRef<ZKValueRef>& value,
                              bool& converted)
{
    ZKRef<ZKStringRef> text;
    if (ZKValueIs<Handle>(value)) {
        converted = true;
        return {};
    }
    if (!stringForm(context, value, text))
        return {};
    if (type.isOptional && ZKStringIsEmpty(text)) {
        value = ZKRetain(kZKNull);
        converted = true;
        return {};
    }
    return text;
}

bool toBoolean(ZKExecutionContext& context, const ZKResolvedTypeInfo& type, ZKRef<ZKValueRef>& value, bool& converted)
{
    const ZKRef<ZKStringRef> text = textToRead<ZKBooleanRef>(context, type, value, converted);
    if (!text)
        return true;
    for (const bool truth : {true, false}) {
        if (ZKStringIsEqualToCString(text, truth ? "true" : "false", kZKStringOptionCompareFolded)) {
            value = ZKRetain(static_cast<ZKValueRef>(ZKBooleanFromBool(truth)));
            return converted = true;
        }
    }
    return true;
}

bool toNumber(ZKExecutionContext& context, const ZKResolvedTypeInfo& type, ZKRef<ZKValueRef>& value, bool& converted)
{
    const ZKRef<ZKStringRef> text = textToRead<ZKNumberRef>(context, type, value, converted);
    if (!text)
        return true;
    double real = 0;
    if (!ZKTypeConvertStringToReal(text, real, context.convertOctals()))
        return true;
    ZKRef<ZKNumberRef> number;
    if (!ZKNumberCreateWithReal(real, number.out()))
        return false;
    value = std::move(number);
    return converted = true;
}

// The value becomes the container that `create` makes of the converted elements; false where it could make none.
template <typename Container, typename Create>
bool becomeContainerOf(const std::vector<ZKRef<ZKValueRef>>& elements, ZKRef<ZKValueRef>& value, bool& converted,
                       Create create)
{
    std::vector<ZKValueRef> handles(elements.begin(), elements.end());
    ZKRef<Container> made;
    if (!create(handles.data(), static_cast<uint32_t>(handles.size()), made.out()))
        return false;
    value = std::move(made);
    return converted = true;
}

bool toProperList(ZKExecutionContext& context, ZKRef<ZKValueRef>& value, bool& converted)
{
    if (ZKValueIs<ZKProperListRef>(value))
        return converted = true;
    bool isArray = false;
    if (!arrayForm(context, value, isArray))
        return false;
    if (!isArray)
        return true;
    auto array = ZKValueCast<ZKArrayRef>(value.get());
    const uint32_t count = ZKArrayGetCount(array);
    std::vector<ZKRef<ZKValueRef>> elements;
    // Only a sequence, keyed 1 to its count, is a list.
    for (uint32_t index = 1; index <= count; ++index) {
        ZKValueRef element = nullptr;
        if (!ZKArrayFetchValueAtIndex(array, static_cast<int32_t>(index), element))
            return true;
        ZKRef<ZKValueRef> convertedElement = ZKRetain(element);
        if (!convertAny(context, convertedElement))
            return false;
        elements.push_back(std::move(convertedElement));
    }
    return becomeContainerOf<ZKProperListRef>(elements, value, converted, ZKProperListCreate);
}

// The type that a made value takes: the declared name, where there is one, so that the machine takes the value for
// one of that type.
ZKTypeInfoRef madeType(const ZKResolvedTypeInfo& type)
{
    return type.namedType ? type.namedType : type.type;
}

bool toRecord(ZKExecutionContext& context, const ZKResolvedTypeInfo& resolved, ZKRef<ZKValueRef>& value,
              bool& converted)
{
    const ZKTypeInfoRef type = resolved.type;
    if (ZKValueIs<ZKRecordRef>(value) && builtin(ZKValueGetTypeInfo(value)) == type)
        return converted = true;
    bool isArray = false;
    if (!arrayForm(context, value, isArray))
        return false;
    if (!isArray)
        return true;
    auto array = ZKValueCast<ZKArrayRef>(value.get());
    const uint32_t fields = ZKRecordTypeInfoGetFieldCount(type);
    if (ZKArrayGetCount(array) != fields)
        return true;
    std::vector<ZKRef<ZKValueRef>> values;
    for (uint32_t field = 0; field < fields; ++field) {
        ZKValueRef element = nullptr;
        if (!ZKArrayFetchValue(array, ZKKeyCase::Insensitive, ZKRecordTypeInfoGetFieldName(type, field), element))
            return true;
        ZKRef<ZKValueRef> fieldValue = ZKRetain(element);
        bool fieldConverted = false;
        if (!ZKEngineConvertValueToTypeInfo(context, ZKRecordTypeInfoGetFieldType(type, field), fieldValue,
                                            fieldConverted))
            return false;
        if (!fieldConverted)
            return true;
        values.push_back(std::move(fieldValue));
    }
    return becomeContainerOf<ZKRecordRef>(values, value, converted,
                                          [&resolved](const ZKValueRef* items, uint32_t count, ZKRecordRef& record) {
                                              return ZKRecordCreate(madeType(resolved), items, count, record);
                                          });
}

bool toForeign(ZKExecutionContext& context, const ZKResolvedTypeInfo& resolved, ZKRef<ZKValueRef>& value,
               bool& converted)
{
    const ZKTypeInfoRef type = resolved.type;
    if (ZKValueIs<ZKForeignValueRef>(value) && builtin(ZKValueGetTypeInfo(value)) == type)
        return converted = true;
    const ZKTypeInfoRef bridge = ZKForeignTypeInfoGetDescriptor(type)->bridgeType;
    if (!bridge || bridge == kZKNullTypeInfo)
        return true;
    bool bridged = false;
    if (!ZKEngineConvertValueToTypeInfo(context, bridge, value, bridged))
        return false;
    if (!bridged)
        return true;
    ZKRef<ZKForeignValueRef> exported;
    if (!ZKForeignValueExport(madeType(resolved), value, exported.out()))
        return false;
    value = std::move(exported);
    return converted = true;
}

} // namespace

bool ZKEngineConvertValueToTypeInfo(ZKExecutionContext& context, ZKTypeInfoRef type, ZKRef<ZKValueRef>& value,
                                    bool& converted)
{
    converted = false;
    ZKResolvedTypeInfo resolved;
    if (!ZKTypeInfoResolve(type, resolved))
        return false;
    const ZKTypeInfoRef target = resolved.type;
    if (target == builtin(kZKAnyTypeInfo))
        return converted = true, convertAny(context, value);
    if (target == builtin(kZKBooleanTypeInfo))
        return toBoolean(context, resolved, value, converted);
    if (target == builtin(kZKNumberTypeInfo))
        return toNumber(context, resolved, value, converted);
    if (target == builtin(kZKStringTypeInfo)) {
        ZKRef<ZKStringRef> text;
        if (stringForm(context, value, text)) {
            value = std::move(text);
            converted = true;
        }
        return true;
    }
    if (target == builtin(kZKDataTypeInfo)) {
        if (ZKValueIs<ZKDataRef>(value))
            return converted = true;
        ZKRef<ZKStringRef> text;
        ZKRef<ZKDataRef> data;
        if (!stringForm(context, value, text))
            return true;
        if (!ZKDataConvertStringToData(text, data.out()))
            return false;
        value = std::move(data);
        return converted = true;
    }
    if (target == builtin(kZKArrayTypeInfo))
        return arrayForm(context, value, converted);
    if (target == builtin(kZKProperListTypeInfo))
        return toProperList(context, value, converted);
    if (ZKTypeInfoIsRecord(target))
        return toRecord(context, resolved, value, converted);
    if (ZKTypeInfoIsForeign(target))
        return toForeign(context, resolved, value, converted);
    return true;
}

bool ZKEngineConvertValueToExtension(ZKExecutionContext& context, ZKTypeInfoRef type, ZKRef<ZKValueRef>& value)
{
    bool converted = false;
    if (!ZKEngineConvertValueToTypeInfo(context, type, value, converted))
        return false;
    return converted || ZKErrorThrowGeneric(ZKSTR("cannot convert value"));
}

namespace {

bool arrayOfList(ZKExecutionContext& context, ZKProperListRef list, ZKRef<ZKValueRef>& value)
{
    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutable(array.out()))
        return false;
    int32_t index = 0;
    for (ZKValueRef element : ZKProperListElements(list)) {
        ZKRef<ZKValueRef> converted = ZKRetain(element);
        if (!ZKEngineConvertValueFromExtension(context, converted) ||
            !ZKArrayStoreValueAtIndex(array, ++index, converted))
            return false;
    }
    ZKRef<ZKArrayRef> frozen;
    if (!array.consume(ZKArrayCopyAndRelease, frozen.inOut()))
        return false;
    value = std::move(frozen);
    return true;
}

bool arrayOfRecord(ZKExecutionContext& context, ZKRecordRef record, ZKRef<ZKValueRef>& value)
{
    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutable(array.out()))
        return false;
    uint64_t position = 0;
    ZKNameRef field = nullptr;
    ZKValueRef fieldValue = nullptr;
    while (ZKRecordIterate(record, position, field, fieldValue)) {
        ZKRef<ZKValueRef> converted = ZKRetain(fieldValue);
        if (!ZKEngineConvertValueFromExtension(context, converted) ||
            !ZKArrayStoreValue(array, ZKKeyCase::Insensitive, field, converted))
            return false;
    }
    ZKRef<ZKArrayRef> frozen;
    if (!array.consume(ZKArrayCopyAndRelease, frozen.inOut()))
        return false;
    value = std::move(frozen);
    return true;
}

// A foreign value whose type has a form of the builder language's is given in that form, as the machine gives the
// answer of a foreign handler; one whose contents are undefined is nothing. Other foreign values have no script form.
bool importForeign(ZKExecutionContext& context, ZKRef<ZKValueRef>& value)
{
    const ZKForeignTypeDescriptor* descriptor = ZKForeignTypeInfoGetDescriptor(ZKValueGetTypeInfo(value));
    if (!descriptor || descriptor->bridgeType == kZKNullTypeInfo || !descriptor->importValue)
        return ZKErrorThrowGeneric(ZKSTR("unrepresentable value"));
    void* contents = ZKForeignValueGetContentsPtr(ZKValueCast<ZKForeignValueRef>(value.get()));
    if (descriptor->defined && !descriptor->defined(contents)) {
        value = ZKRetain(kZKNull);
        return true;
    }
    ZKRef<ZKValueRef> imported;
    if (!descriptor->importValue(contents, false, imported.out()))
        return false;
    value = std::move(imported);
    return ZKEngineConvertValueFromExtension(context, value);
}

} // namespace

bool ZKEngineConvertValueFromExtension(ZKExecutionContext& context, ZKRef<ZKValueRef>& value)
{
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Null:
    case ZKValueTypeCode::Boolean:
    case ZKValueTypeCode::Number:
    case ZKValueTypeCode::Name:
    case ZKValueTypeCode::String:
    case ZKValueTypeCode::Data:
        return true;
    case ZKValueTypeCode::Array:
        return convertArrayElements(context, value, ZKEngineConvertValueFromExtension);
    case ZKValueTypeCode::ProperList:
        return arrayOfList(context, ZKValueCast<ZKProperListRef>(value.get()), value);
    case ZKValueTypeCode::Record:
        return arrayOfRecord(context, ZKValueCast<ZKRecordRef>(value.get()), value);
    case ZKValueTypeCode::Foreign:
        return importForeign(context, value);
    default:
        return ZKErrorThrowGeneric(ZKSTR("unrepresentable value"));
    }
}
