// Variables, and containers: the places, a variable or an element of one, that scripts write to.
#include "lang/variable.h"

#include "foundation/data.h"
#include "lang/execution_context.h"
#include "lang/variable_reference.h"

namespace {

// Whether the caller, who holds the value, may change it without anybody else noticing.
bool isSoleHolder(ZKValueRef value)
{
    // The one reference is the caller's own. At two, a change in place would show up in whatever
    // else holds the value.
    return ZKValueGetRetainCount(value) == 1;
}

// True for a string or a name with characters outside the native set. Other values, numbers and
// arrays among them, answer false.
bool isUnicodeText(ZKValueRef value)
{
    if (ZKValueIs<ZKStringRef>(value))
        return !ZKStringIsNative(ZKValueCast<ZKStringRef>(value));
    if (ZKValueIs<ZKNameRef>(value))
        return !ZKStringIsNative(ZKNameGetString(ZKValueCast<ZKNameRef>(value)));
    return false;
}

// Data can be held under its own type or as a general value that turns out to be data, so both
// forms are tested.
bool isData(const ZKExecValue& value)
{
    return value.is(ZKExecValueType::Data) || (value.holdsValue() && ZKValueIs<ZKDataRef>(value.value()));
}

// A mutable string of the value's text that the place may hold; the value is converted through the context.
ZKRef<ZKStringRef> mutableTextOf(const ZKExecutionContext& context, const ZKExecValue& value)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKStringRef> copy;
    // A value without text starts as the empty string instead of failing, so only the copying can
    // make this return null.
    if (value.isNone() || !context.convert(value, text))
        text.assign(kZKEmptyString);
    // The copy is made even if the text is mutable already, since others may hold that text.
    if (!ZKStringMutableCopy(text, copy.out()))
        return nullptr;
    return copy;
}

ZKRef<ZKDataRef> mutableDataOf(const ZKExecutionContext& context, const ZKExecValue& value)
{
    ZKRef<ZKDataRef> data;
    ZKRef<ZKDataRef> copy;
    // Data is copied byte for byte. Anything else goes through its text, and as above a value
    // without text counts as empty.
    if (value.is(ZKExecValueType::Data) || (value.holdsValue() && ZKValueIs<ZKDataRef>(value.value()))) {
        data.assign(ZKValueCast<ZKDataRef>(value.value()));
    } else {
        ZKRef<ZKStringRef> text;
        if (value.isNone() || !context.convert(value, text))
            text.assign(kZKEmptyString);
        if (!ZKDataConvertStringToData(text, data.out()))
            return nullptr;
    }
    if (!ZKDataMutableCopy(data, copy.out()))
        return nullptr;
    return copy;
}

// Every mode but After puts the text in front, so the mode has to be checked before.
// setWithPreposition lets only After and Before through.
bool insertText(ZKStringRef target, ZKPutMode mode, ZKStringRef text)
{
    return mode == ZKPutMode::After ? ZKStringAppend(target, text) : ZKStringPrepend(target, text);
}

bool insertData(ZKDataRef target, ZKPutMode mode, ZKDataRef data)
{
    return mode == ZKPutMode::After ? ZKDataAppend(target, data) : ZKDataPrepend(target, data);
}

} // namespace

// The name may be null, and the variable then has none. Otherwise the variable keeps a reference
// of its own.
ZKVariable::ZKVariable(ZKNameRef name) : m_name(name ? ZKValueRetain(name) : nullptr) {}

// The empty name is recognized by identity and a string by its length. An array or data without
// contents is not empty in this sense.
bool ZKVariable::isEmpty() const
{
    if (m_value.holdsValue() && m_value.value() == kZKEmptyName)
        return true;
    return m_value.is(ZKExecValueType::String) && ZKStringIsEmpty(m_value.string());
}

// The flag records that the value comes from the variable's name and was not put there by a
// script. A variable without a name holds the empty name.
void ZKVariable::setToOwnName()
{
    m_value = ZKExecValue(m_name ? m_name : kZKEmptyName);
    m_flags |= Flag::OwnName;
}

// The flag alone does not prove that the name is still there, so the value is compared too. A
// variable foo that holds the name Foo is cleared, while one that holds bar keeps its value and
// loses only the flag.
void ZKVariable::clearOwnName()
{
    if (has(Flag::OwnName) && m_value.is(ZKExecValueType::Name) && m_name &&
        ZKNameIsEqualToCaseless(m_value.name(), m_name))
        m_value.clear();
    m_flags &= ~Flag::OwnName;
}

// Reading changes nothing and reports no failure: a missing element, or a variable that holds no
// array, reads as the empty string. The answer is borrowed, so retain it if it has to outlast a
// change to the variable.
ZKValueRef ZKVariable::fetchOnPath(ZKKeyPath path, bool caseSensitive)
{
    if (path.empty())
        return getValueRef();
    ZKValueRef element = nullptr;
    if (!isArray() || !ZKArrayFetchValueOnPath(m_value.array(), ZKKeyCaseOf(caseSensitive), path.data(),
                                               static_cast<uint32_t>(path.size()), element))
        return kZKEmptyString;
    return element;
}

ZKValueRef ZKVariable::fetchAtIndex(int32_t index)
{
    ZKValueRef element = nullptr;
    if (!isArray() || !ZKArrayFetchValueAtIndex(m_value.array(), index, element))
        return kZKEmptyString;
    return element;
}

ZKValueRef ZKVariable::fetchWithText(ZKStringRef key, bool caseSensitive)
{
    ZKValueRef element = nullptr;
    if (!isArray() || !ZKArrayFetchValueWithText(m_value.array(), ZKKeyCaseOf(caseSensitive), key, element))
        return kZKEmptyString;
    return element;
}

// The whole value is answered as it is held, so an unboxed number stays unboxed. Only elements go
// through a value reference.
ZKExecValue ZKVariable::evalOnPath(const ZKExecutionContext& context, ZKKeyPath path)
{
    if (path.empty())
        return m_value;
    return ZKExecValue(fetchOnPath(path, context.caseSensitive()));
}

bool ZKVariable::setNativeChars(std::string_view chars)
{
    ZKRef<ZKStringRef> text;
    // The bytes are taken as native characters. If the string cannot be made, the variable keeps
    // its old value.
    if (!ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(chars.data()),
                                       static_cast<uint32_t>(chars.size()), text.out()))
        return false;
    store(ZKExecValue(std::move(text)));
    return true;
}

// Every change to an element starts here. The array may be changed in place only if it is mutable
// and held by this variable alone; otherwise the variable first gets another one. The answer
// belongs to the variable, and it is null when no array could be made.
ZKArrayRef ZKVariable::ensureMutableArray()
{
    // The caller is about to write, so the value no longer counts as the variable's own name.
    m_flags &= ~Flag::OwnName;
    if (isArray() && ZKArrayIsMutable(m_value.array()) && isSoleHolder(m_value.value())) [[likely]]
        return m_value.array();
    return makeMutableArray();
}

// An array is copied with its elements, but any other value is given up for an empty array:
// storing under a key in a variable that holds "abc" loses the "abc". The old value is replaced
// only once the new array exists.
ZKArrayRef ZKVariable::makeMutableArray()
{
    ZKRef<ZKArrayRef> array;
    const bool made = isArray() ? ZKArrayMutableCopy(m_value.array(), array.out()) : ZKArrayCreateMutable(array.out());
    if (!made)
        return nullptr;
    m_value = ZKExecValue(std::move(array));
    return m_value.array();
}

// The answer is the address of the element inside the array, so the caller can swap the value
// there. An element that is missing is made with the empty string. Use the address before the
// array is changed again.
ZKValueRef* ZKVariable::ensureElement(ZKKeyPath path, bool caseSensitive)
{
    const ZKArrayRef array = ensureMutableArray();
    if (!array)
        return nullptr;
    return ZKArrayGetPlaceOnPath(array, ZKKeyCaseOf(caseSensitive), path.data(), static_cast<uint32_t>(path.size()),
                                 kZKEmptyString);
}

// The watchers are not told here; set and setExecValue do that after a successful store.
bool ZKVariable::storeOnPath(ZKKeyPath path, bool caseSensitive, ZKValueRef value)
{
    if (path.empty()) {
        store(ZKExecValue(value));
        return true;
    }
    ZKRef<ZKValueRef> copy;
    const ZKArrayRef array = ensureMutableArray();
    // The array gets a copy, so that a later change to a mutable original does not reach the
    // element.
    return array && ZKValueCopy(value, copy.out()) &&
           ZKArrayStoreValueOnPath(array, ZKKeyCaseOf(caseSensitive), path.data(), static_cast<uint32_t>(path.size()),
                                   copy);
}

bool ZKVariable::storeAtIndex(int32_t index, ZKValueRef value)
{
    ZKRef<ZKValueRef> copy;
    const ZKArrayRef array = ensureMutableArray();
    return array && ZKValueCopy(value, copy.out()) && ZKArrayStoreValueAtIndex(array, index, copy);
}

bool ZKVariable::putAtIndex(ZKExecutionContext& context, int32_t index, const ZKExecValue& value)
{
    // The boxed value is already one that later changes to the original do not reach, which the array holds as it is.
    const ZKRef<ZKValueRef> boxed = value.copyValue();
    // The boxing comes first: if it fails, a variable that holds no array has not yet lost its
    // value to an empty one.
    const ZKArrayRef array = boxed ? ensureMutableArray() : nullptr;
    if (!array || !ZKArrayStoreValueAtIndex(array, index, boxed))
        return false;
    notifyWatchers(context);
    return true;
}

bool ZKVariable::storeWithText(ZKStringRef key, bool caseSensitive, ZKValueRef value)
{
    ZKRef<ZKValueRef> copy;
    const ZKArrayRef array = ensureMutableArray();
    return array && ZKValueCopy(value, copy.out()) &&
           ZKArrayStoreValueWithText(array, ZKKeyCaseOf(caseSensitive), key, copy);
}

// Unlike ensureElement, this makes no element and leaves a variable without an array as it is;
// null says that nothing was found. An array that others share is still copied first, because the
// caller may write through the address.
ZKValueRef* ZKVariable::findElement(ZKNameRef key, bool caseSensitive)
{
    const ZKArrayRef array = isArray() ? ensureMutableArray() : nullptr;
    return array ? ZKArrayFindPlace(array, ZKKeyCaseOf(caseSensitive), key) : nullptr;
}

ZKValueRef* ZKVariable::findElementAtIndex(int32_t index)
{
    const ZKArrayRef array = isArray() ? ensureMutableArray() : nullptr;
    return array ? ZKArrayFindPlaceAtIndex(array, index) : nullptr;
}

ZKValueRef* ZKVariable::findElementWithText(ZKStringRef key, bool caseSensitive)
{
    const ZKArrayRef array = isArray() ? ensureMutableArray() : nullptr;
    return array ? ZKArrayFindPlaceWithText(array, ZKKeyCaseOf(caseSensitive), key) : nullptr;
}

// An empty path clears the variable itself and, if it mirrors the environment, the variable there
// as well. A longer path removes one element.
bool ZKVariable::remove(const ZKExecutionContext& context, ZKKeyPath path)
{
    if (path.empty()) {
        clear();
        if (mirrorsEnvironment())
            unsetEnvironment();
        return true;
    }
    // With no array there is no such element, which counts as success. The test has to come before
    // ensureMutableArray, which would replace a plain value with an empty array.
    if (!isArray())
        return true;
    const ZKArrayRef array = ensureMutableArray();
    return array && ZKArrayRemoveValueOnPath(array, ZKKeyCaseOf(context.caseSensitive()), path.data(),
                                             static_cast<uint32_t>(path.size()));
}

bool ZKVariable::removeAtIndex(int32_t index)
{
    // As in remove, a plain value must not be turned into an array only to delete from it.
    if (!isArray())
        return true;
    const ZKArrayRef array = ensureMutableArray();
    return array && ZKArrayRemoveValueAtIndex(array, index);
}

bool ZKVariable::set(ZKExecutionContext& context, ZKValueRef value, ZKPutMode mode, ZKKeyPath path)
{
    if (mode != ZKPutMode::Into)
        return setWithPreposition(context, ZKExecValue(value), mode, path);
    if (!storeOnPath(path, context.caseSensitive(), value))
        return false;
    // The watchers are told last, so that they find the new value in place, and not at all if the
    // store failed.
    notifyWatchers(context);
    return true;
}

// The value is moved into the variable when the path is empty, which saves boxing a number. An
// element is held as a value reference, so there the number has to be boxed.
bool ZKVariable::setExecValue(ZKExecutionContext& context, ZKExecValue&& value, ZKPutMode mode, ZKKeyPath path)
{
    if (mode != ZKPutMode::Into)
        return setWithPreposition(context, value, mode, path);
    if (path.empty()) {
        assign(context, std::move(value));
        return true;
    }
    const ZKRef<ZKValueRef> boxed = value.copyValue();
    if (!boxed || !storeOnPath(path, context.caseSensitive(), boxed))
        return false;
    notifyWatchers(context);
    return true;
}

// Tells whether bytes can be joined to what is there while keeping it as bytes. Text with
// characters outside the native set has no such form and answers false. A value held unboxed, such
// as a number, answers true.
bool ZKVariable::acceptsData(const ZKExecutionContext& context, ZKKeyPath path)
{
    if (!path.empty())
        return !isUnicodeText(fetchOnPath(path, context.caseSensitive()));
    if (!m_value.holdsValue())
        return true;
    return !isUnicodeText(m_value.value());
}

// The string may be changed in place and belongs to the variable or its element, so the caller
// does not release it. Null means that it could not be made.
ZKStringRef ZKVariable::makeMutableString(const ZKExecutionContext& context, ZKKeyPath path)
{
    if (!path.empty()) {
        // A missing element is made by this, and so are the arrays needed to hold it, even if the
        // caller then adds nothing.
        ZKValueRef* place = ensureElement(path, context.caseSensitive());
        if (!place)
            return nullptr;
        if (ZKValueIs<ZKStringRef>(*place) && ZKStringIsMutable(ZKValueCast<ZKStringRef>(*place)) &&
            isSoleHolder(*place))
            return ZKValueCast<ZKStringRef>(*place);
        // The new text is complete before the element is touched, so a failure here leaves the old
        // value in place.
        ZKRef<ZKStringRef> text = mutableTextOf(context, ZKExecValue(*place));
        if (!text)
            return nullptr;
        // The place takes over the reference that `text` gives up, and the old value loses the one
        // that the place held. Leaving out either half would leak a value or release it once too
        // often.
        ZKValueRelease(std::exchange(*place, text.release()));
        return ZKValueCast<ZKStringRef>(*place);
    }
    // With a path, ensureMutableArray has already dropped this flag.
    m_flags &= ~Flag::OwnName;
    if (m_value.is(ZKExecValueType::String) && ZKStringIsMutable(m_value.string()) && isSoleHolder(m_value.value()))
        return m_value.string();
    ZKRef<ZKStringRef> text = mutableTextOf(context, m_value);
    if (!text)
        return nullptr;
    m_value = ZKExecValue(std::move(text));
    return m_value.string();
}

// Works as makeMutableString does, but for bytes. Text found in the place is converted, so callers
// ask acceptsData first or know that the place holds data already.
ZKDataRef ZKVariable::ensureMutableData(const ZKExecutionContext& context, ZKKeyPath path)
{
    if (!path.empty()) {
        ZKValueRef* place = ensureElement(path, context.caseSensitive());
        if (!place)
            return nullptr;
        if (ZKValueIs<ZKDataRef>(*place) && ZKDataIsMutable(ZKValueCast<ZKDataRef>(*place)) && isSoleHolder(*place))
            return ZKValueCast<ZKDataRef>(*place);
        ZKRef<ZKDataRef> data = mutableDataOf(context, ZKExecValue(*place));
        if (!data)
            return nullptr;
        // The reference changes hands as it does for a string above.
        ZKValueRelease(std::exchange(*place, data.release()));
        return ZKValueCast<ZKDataRef>(*place);
    }
    m_flags &= ~Flag::OwnName;
    if (m_value.is(ZKExecValueType::Data) && ZKDataIsMutable(m_value.data()) && isSoleHolder(m_value.value()))
        return m_value.data();
    ZKRef<ZKDataRef> data = mutableDataOf(context, m_value);
    if (!data)
        return nullptr;
    m_value = ZKExecValue(std::move(data));
    return m_value.data();
}

bool ZKVariable::setWithPreposition(ZKExecutionContext& context, const ZKExecValue& value, ZKPutMode mode,
                                    ZKKeyPath path)
{
    // Replacing the whole value is the callers' own work, so only the two modes that add to a
    // value are valid here.
    if (mode != ZKPutMode::After && mode != ZKPutMode::Before)
        return false;
    // The outcome stays data only if both sides allow it. Data put after the native text "ab"
    // makes the variable data that starts with those two bytes; put after text beyond the native
    // set, it is converted to text instead. Text put after data makes the whole text.
    if (isData(value) && acceptsData(context, path)) {
        const ZKDataRef target = ensureMutableData(context, path);
        if (!target || !insertData(target, mode, ZKValueCast<ZKDataRef>(value.value())))
            return false;
    } else {
        ZKRef<ZKStringRef> text;
        // The conversion comes before the target is prepared, so a value without text leaves the
        // variable unchanged.
        if (!context.convert(value, text))
            return false;
        const ZKStringRef target = ensureMutableString(context, path);
        if (!target || !insertText(target, mode, text))
            return false;
    }
    notifyWatchers(context);
    return true;
}

// The range counts bytes in data and characters in text. Native text has one byte for each
// character, so a range found in the text still fits after the conversion to data, and acceptsData
// keeps other text out of that branch.
bool ZKVariable::replaceRange(ZKExecutionContext& context, ZKValueRef value, ZKRange range, ZKKeyPath path)
{
    if (ZKValueIs<ZKDataRef>(value) && acceptsData(context, path)) {
        const ZKDataRef target = ensureMutableData(context, path);
        if (!target || !ZKDataReplace(target, range, ZKValueCast<ZKDataRef>(value)))
            return false;
    } else {
        ZKRef<ZKStringRef> text;
        if (!context.convertToString(value, text))
            return false;
        const ZKStringRef target = ensureMutableString(context, path);
        if (!target || !ZKStringReplace(target, range, text))
            return false;
    }
    notifyWatchers(context);
    return true;
}

bool ZKVariable::deleteRange(ZKExecutionContext& context, ZKRange range, ZKKeyPath path)
{
    // The place is only read here, which creates nothing. A path without an element reads as the
    // empty string and so takes the text branch.
    const bool isDataValue = path.empty() ? m_value.is(ZKExecValueType::Data)
                                          : ZKValueIs<ZKDataRef>(fetchOnPath(path, context.caseSensitive()));
    if (isDataValue) {
        const ZKDataRef target = ensureMutableData(context, path);
        // Deleting is replacing the range with nothing. Data is cut as bytes and stays data, while
        // any other value becomes text.
        if (!target || !ZKDataReplace(target, range, kZKEmptyData))
            return false;
    } else {
        const ZKStringRef target = ensureMutableString(context, path);
        if (!target || !ZKStringReplace(target, range, kZKEmptyString))
            return false;
    }
    notifyWatchers(context);
    return true;
}
