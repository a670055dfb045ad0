// The builder language's module over the browser library, and the conversions between its values and the engine's.
#include "modules/browser/browser_module.h"

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "modules/browser/browser_library.h"
#include "modules/browser/browser_values.h"
#include "modules/engine/engine_functions.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/c_strings.h"
#include "support/global.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The names by which scripts and widgets know the properties, in the order of their numbers.
constexpr std::array<std::string_view, 8> kPropertyNames = {
    "verticalScrollbarEnabled",
    "horizontalScrollbarEnabled",
    "allowNewWindows",
    "enableContextMenu",
    "url",
    "htmlText",
    "userAgent",
    "javaScriptHandlers",
};
// These two tables choose the library call for a property: the ones here travel as UTF-8 text,
// those in kBoolProperties as a bool. A number found in neither makes
// ZKBrowserModuleGetEnumProperty and ZKBrowserModuleSetEnumProperty return false, so a new
// property has to be entered in one of them as well as in kPropertyNames.
constexpr int32_t kStringProperties[] = {kZKBrowserPropertyUrl, kZKBrowserPropertyHtmlText, kZKBrowserPropertyUserAgent,
                                         kZKBrowserPropertyJavaScriptHandlers};
constexpr int32_t kBoolProperties[] = {kZKBrowserPropertyVerticalScrollbarEnabled,
                                       kZKBrowserPropertyHorizontalScrollbarEnabled, kZKBrowserPropertyAllowNewWindows,
                                       kZKBrowserPropertyEnableContextMenu};

// What ZKBrowserModuleInit has set up and ZKBrowserModuleFinalize has to take down again.
struct BrowserModuleState {
    // Set as the last step of ZKBrowserModuleInit, so that a start that failed can be tried again
    // and a second call after success does nothing.
    bool initialized = false;
    // Filled in by ZKEngineAddRunloopAction; it stays null when the library has no run-loop
    // callback to offer.
    void* runloopAction = nullptr;
};

ZK_GLOBAL BrowserModuleState gBrowserModule;

// Writes "what %@" with the index into the engine's log, and fails.
bool logFailure(const char* format, uint32_t index)
{
    // The result is false whether or not the message could be made, which lets callers write
    // "return logFailure(...)" as their own failure.
    ZKRef<ZKNumberRef> number;
    ZKRef<ZKProperListRef> values;
    ZKRef<ZKStringRef> text;
    if (!ZKNumberCreateWithUnsignedInteger(index, number.out()))
        return false;
    // The list is created from an array of plain values, so the number is passed under that type
    // while `number` goes on holding the reference.
    const ZKValueRef element = reinterpret_cast<ZKValueRef>(number.get());
    if (ZKProperListCreate(&element, 1, values.out()) && ZKStringCreateWithCString(format, text.out()))
        ZKEngineExecLogWithValues(text, values);
    return false;
}

// Takes over `copy`, which must be a heap block that the caller owns and must not be null, since
// strlen reads it at once. The caller must not free it afterwards.
ZKRef<ZKValueRef> stringValue(char* copy)
{
    ZKRef<ZKStringRef> string;
    if (!ZKStringCreateWithBytesAndRelease(reinterpret_cast<uint8_t*>(copy), static_cast<uint32_t>(strlen(copy)),
                                           kZKStringEncodingUTF8, string.out()))
        return nullptr;
    return string;
}

// Integers and doubles both end up here, so a browser integer 7 becomes the real number 7.0. An
// int32_t fits a double exactly, and nothing is lost on the way.
ZKRef<ZKValueRef> numberValue(double number)
{
    ZKRef<ZKNumberRef> made;
    if (!ZKNumberCreateWithReal(number, made.out()))
        return nullptr;
    return made;
}

// Declared ahead because the conversion is recursive: elementValue calls these two for nested
// containers, and they call it for each of their elements.
bool listToValues(ZKBrowserListRef list, ZKBrowserNoneElement none, ZKProperListRef& result);
bool dictionaryToArray(ZKBrowserDictionaryRef dictionary, ZKBrowserNoneElement none, ZKArrayRef& result);

// The value of one element, reached by `get`, which takes the out value of each kind in turn; the messages name it by
// its index.
template <typename Getter>
ZKRef<ZKValueRef> elementValue(int32_t type, uint32_t index, ZKBrowserNoneElement none, Getter&& get)
{
    // The type of the local variable passed to `get` picks the getter's overload, so each case
    // fetches with the library function of its own kind. In the failing returns the comma operator
    // logs first and then yields a null reference, which the callers take as the failure of the
    // whole conversion.
    switch (type) {
    case kZKBrowserValueTypeBoolean: {
        bool flag = false;
        if (!get(flag))
            return logFailure("couldn't get boolean %@", index), nullptr;
        // The result owns a reference like those of the other cases, so one is added to the
        // boolean that ZKBooleanFromBool gives.
        return ZKRef<ZKValueRef>::retain(reinterpret_cast<ZKValueRef>(ZKBooleanFromBool(flag)));
    }
    case kZKBrowserValueTypeInteger: {
        int32_t integer = 0;
        if (!get(integer))
            return logFailure("couldn't get integer %@", index), nullptr;
        return numberValue(integer);
    }
    case kZKBrowserValueTypeDouble: {
        double number = 0;
        if (!get(number))
            return logFailure("couldn't get double %@", index), nullptr;
        return numberValue(number);
    }
    case kZKBrowserValueTypeUTF8String: {
        char* text = nullptr;
        if (!get(text))
            return logFailure("couldn't get string %@", index), nullptr;
        // The string getters hand out a fresh copy, and stringValue takes it over, so nothing is
        // left to free here.
        return stringValue(text);
    }
    case kZKBrowserValueTypeList: {
        // The nested list is only borrowed: fetchList passes on the stored pointer without
        // retaining it. It lives as long as the outer list keeps it, and must not be released
        // here. The same holds for the dictionary below.
        ZKBrowserListRef inner = nullptr;
        if (!get(inner))
            return logFailure("couldn't get list %@", index), nullptr;
        ZKRef<ZKProperListRef> converted;
        // The treatment of none elements passes down to every depth. A failure inside is logged
        // from the inside out: the inner list reports its own element first, then this line names
        // the position of the inner list in the outer one.
        if (!listToValues(inner, none, converted.out()))
            return logFailure("couldn't convert list %@", index), nullptr;
        return converted;
    }
    case kZKBrowserValueTypeDictionary: {
        ZKBrowserDictionaryRef inner = nullptr;
        if (!get(inner))
            return logFailure("couldn't get dictionary %@", index), nullptr;
        ZKRef<ZKArrayRef> converted;
        if (!dictionaryToArray(inner, none, converted.out()))
            return logFailure("couldn't convert dictionary %@", index), nullptr;
        return converted;
    }
    case kZKBrowserValueTypeNone:
        // kZKNull stands for the empty element here, because a null reference would be read by the
        // callers as a failure.
        if (none == ZKBrowserNoneElement::Nothing)
            return ZKRef<ZKValueRef>::retain(kZKNull);
        [[fallthrough]];
    default:
        // The number in this message is the type found, not the element's index as in the others.
        // A none element comes here too when the caller asked for ZKBrowserNoneElement::Fails.
        return logFailure("unrecognised type %@", static_cast<uint32_t>(type)), nullptr;
    }
}

// Each kind of out value, fetched from a list element.
struct ListGetter {
    // Borrowed, without a reference of its own; the getter is a temporary that lives only for the
    // call of elementValue.
    ZKBrowserListRef list;
    uint32_t index;
    bool operator()(bool& value) const { return ZKBrowserListGetBoolean(list, index, &value); }
    bool operator()(int32_t& value) const { return ZKBrowserListGetInteger(list, index, &value); }
    bool operator()(double& value) const { return ZKBrowserListGetDouble(list, index, &value); }
    // The only overload whose result the caller owns; the list and dictionary ones below give
    // borrowed pointers, and the numbers are plain copies.
    bool operator()(char*& value) const { return ZKBrowserListGetUTF8String(list, index, &value); }
    bool operator()(ZKBrowserListRef& value) const { return ZKBrowserListGetList(list, index, &value); }
    bool operator()(ZKBrowserDictionaryRef& value) const { return ZKBrowserListGetDictionary(list, index, &value); }
};

// The same set of overloads as ListGetter, reached by key instead of index, so that elementValue
// serves both containers.
struct DictionaryGetter {
    ZKBrowserDictionaryRef dictionary;
    // Must outlive the getter: dictionaryToArray keeps the block in ownedKey until the end of the
    // loop's turn.
    const char* key;
    bool operator()(bool& value) const { return ZKBrowserDictionaryGetBoolean(dictionary, key, &value); }
    bool operator()(int32_t& value) const { return ZKBrowserDictionaryGetInteger(dictionary, key, &value); }
    bool operator()(double& value) const { return ZKBrowserDictionaryGetDouble(dictionary, key, &value); }
    bool operator()(char*& value) const { return ZKBrowserDictionaryGetUTF8String(dictionary, key, &value); }
    bool operator()(ZKBrowserListRef& value) const { return ZKBrowserDictionaryGetList(dictionary, key, &value); }
    bool operator()(ZKBrowserDictionaryRef& value) const
    {
        return ZKBrowserDictionaryGetDictionary(dictionary, key, &value);
    }
};

// Elements are gathered in a list of its own and handed over only when all have been converted, so
// `result` is untouched on failure. A browser list of true, 3 and "a" gives a list of the boolean
// true, the number 3.0 and the string "a", in that order.
bool listToValues(ZKBrowserListRef list, ZKBrowserNoneElement none, ZKProperListRef& result)
{
    uint32_t size = 0;
    if (!ZKBrowserListGetSize(list, &size)) {
        // There is no element to name yet and the text has no place for a number, so the 0 is only
        // a filler.
        logFailure("couldn't get size", 0);
        return false;
    }
    ZKRef<ZKProperListRef> values;
    if (!ZKProperListCreateMutable(values.out()))
        return false;
    for (uint32_t index = 0; index < size; ++index) {
        int32_t type = kZKBrowserValueTypeNone;
        if (!ZKBrowserListGetType(list, index, &type))
            return logFailure("couldn't get type of %@", index);
        ZKRef<ZKValueRef> value = elementValue(type, index, none, ListGetter{list, index});
        // One element that fails ends the conversion; the values gathered so far go away with the
        // `values` reference.
        if (!value || !ZKProperListPushElementOntoBack(values, value))
            return false;
    }
    // The caller receives the reference that `values` held, and has to release it.
    result = values.release();
    return true;
}

// Works as listToValues does, with keys in place of positions: each key is fetched by index, and
// its type and value are then looked up by that key. The order of the entries is not carried over
// as such, only the pairing of key and value.
bool dictionaryToArray(ZKBrowserDictionaryRef dictionary, ZKBrowserNoneElement none, ZKArrayRef& result)
{
    uint32_t count = 0;
    if (!ZKBrowserDictionaryGetKeyCount(dictionary, &count)) {
        logFailure("couldn't get size", 0);
        return false;
    }
    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutable(array.out()))
        return false;
    for (uint32_t index = 0; index < count; ++index) {
        char* key = nullptr;
        if (!ZKBrowserDictionaryGetKey(dictionary, index, &key))
            return logFailure("couldn't get key of %@", index);
        // ZKBrowserDictionaryGetKey gives a copy, freed here at the end of each turn and on the
        // early returns too.
        ZKBlockPtr<char> ownedKey(key);
        int32_t type = kZKBrowserValueTypeNone;
        if (!ZKBrowserDictionaryGetType(dictionary, key, &type))
            return logFailure("couldn't get type of %@", index);
        ZKRef<ZKValueRef> value = elementValue(type, index, none, DictionaryGetter{dictionary, key});
        ZKRef<ZKNameRef> name = ZKNameFromString(ZKStringFromUTF8(key));
        // Keys are stored without regard to case, as ZKBrowserDictionary::find also ignores it
        // when looking them up.
        if (!value || !name || !ZKArrayStoreValue(array, ZKKeyCase::Insensitive, name, value))
            return false;
    }
    result = array.release();
    return true;
}

bool among(int32_t property, std::span<const int32_t> properties)
{
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

// The false it returns is for callers that want to fail in the same statement. If the text cannot
// be put together, no error is thrown.
bool throwWithName(const char* message, ZKStringRef name)
{
    ZKRef<ZKStringRef> reason;
    if (ZKStringFormat(reason.out(), "%s%@", message, name))
        ZKErrorThrowGenericWithMessage(reason, nullptr);
    return false;
}

// The property's number; an unknown name throws. Names match exactly.
std::optional<int32_t> lookUpProperty(ZKStringRef name)
{
    const std::string text = ZKStringToStdUTF8(name);
    auto found = std::find(kPropertyNames.begin(), kPropertyNames.end(), text);
    if (found == kPropertyNames.end()) {
        throwWithName("Unknown property: ", name);
        return std::nullopt;
    }
    // The position in the table is the property's number: "url" is the fifth name and gives 4.
    // Reordering kPropertyNames would therefore make names reach the wrong properties.
    return static_cast<int32_t>(found - kPropertyNames.begin());
}

// A wait for the page gives up when the running script is being stopped or the engine quits: the engine's waits then
// return at once, without taking the events that would bring the page's answer.
bool waitForTheEngine()
{
    ZKEngineRunloopWait();
    return !gZKAbortRequested && !gZKRunLoop.quit;
}

// The counterpart of waitForTheEngine: the library calls it to end a wait that runs inside the
// engine's run loop.
void breakTheEnginesWait()
{
    ZKEngineRunloopBreakWait();
}

} // namespace

bool ZKBrowserModuleInitialize()
{
    return ZKBrowserLibraryInitialize();
}

void ZKBrowserModuleFinalize()
{
    // The engine closes before the modules finish, and its display takes the actions with it.
    void* action = std::exchange(gBrowserModule.runloopAction, nullptr);
    // The field has already been emptied, so a second call finds no action. Without a display the
    // pointer is dropped and not passed on, as what it named is gone.
    if (action && gZKDisplay)
        ZKEngineRemoveRunloopAction(action);
    if (std::exchange(gBrowserModule.initialized, false))
        ZKBrowserLibraryFinalize();
}

// The entry for native callers, who choose what a none element becomes. The cast checks nothing,
// so `list` has to be a browser list; null is refused by ZKBrowserListGetSize and ends as a logged
// failure.
bool ZKBrowserListToValues(void* list, ZKBrowserNoneElement none, ZKProperListRef& result)
{
    return listToValues(static_cast<ZKBrowserListRef>(list), none, result);
}

// Script code gets the strict form: a single none element, at any depth, fails the conversion and
// leaves *result as it was.
ZK_EXPORT bool ZKBrowserModuleListToList(void* list, ZKProperListRef* result)
{
    return listToValues(static_cast<ZKBrowserListRef>(list), ZKBrowserNoneElement::Fails, *result);
}

ZK_EXPORT bool ZKBrowserModuleDictionaryToArray(void* dictionary, ZKArrayRef* result)
{
    return dictionaryToArray(static_cast<ZKBrowserDictionaryRef>(dictionary), ZKBrowserNoneElement::Fails, *result);
}

// On success the caller owns a reference to *value; on failure *value is not written. Nothing is
// thrown here, which leaves the wording of the error to ZKBrowserModuleGetProperty.
ZK_EXPORT bool ZKBrowserModuleGetEnumProperty(void* browser, int32_t property, ZKValueRef* value)
{
    auto* target = static_cast<ZKBrowserRef>(browser);
    if (among(property, kStringProperties)) {
        char* text = nullptr;
        if (!ZKBrowserGetStringProperty(target, property, &text))
            return false;
        // A call that succeeds but gives no text counts as a failure, and the test keeps null away
        // from strlen in stringValue.
        ZKRef<ZKValueRef> string = text ? stringValue(text) : nullptr;
        return string && (*value = string.release(), true);
    }
    if (among(property, kBoolProperties)) {
        bool flag = false;
        if (!ZKBrowserGetBoolProperty(target, property, &flag))
            return false;
        *value = ZKValueRetain(reinterpret_cast<ZKValueRef>(ZKBooleanFromBool(flag)));
        return true;
    }
    return false;
}

// An unknown name has already thrown in lookUpProperty, and the test of `number` then skips the
// second error. Null is returned in both failing cases, which is why the module's table declares
// the result as optional.
ZK_EXPORT ZKValueRef ZKBrowserModuleGetProperty(void* browser, ZKStringRef property)
{
    std::optional<int32_t> number = lookUpProperty(property);
    ZKValueRef value = nullptr;
    if (number && !ZKBrowserModuleGetEnumProperty(browser, *number, &value))
        throwWithName("Error retrieving browser property: ", property);
    return value;
}

ZK_EXPORT bool ZKBrowserModuleSetEnumProperty(void* browser, int32_t property, ZKValueRef value)
{
    auto* target = static_cast<ZKBrowserRef>(browser);
    if (among(property, kStringProperties)) {
        // A value that is not a string gives null here and fails; numbers are not turned into
        // text.
        ZKStringRef string = ZKValueAs<ZKStringRef>(value);
        // Holds the UTF-8 copy for the length of the library call and frees it on return.
        ZKBlockPtr<char> text;
        return string && ZKStringConvertToUTF8String(string, text.out()) &&
               ZKBrowserSetStringProperty(target, property, text.get());
    }
    // Only a boolean value is accepted, so the string "true" is refused. Once the type is known,
    // comparing the pointer with kZKTrue tells true from false.
    if (among(property, kBoolProperties))
        return ZKValueIs<ZKBooleanRef>(value) &&
               ZKBrowserSetBoolProperty(target, property, value == reinterpret_cast<ZKValueRef>(kZKTrue));
    return false;
}

// Has no result to give back, so both an unknown name and a refused value reach the script as
// thrown errors.
ZK_EXPORT void ZKBrowserModuleSetProperty(void* browser, ZKStringRef property, ZKValueRef value)
{
    std::optional<int32_t> number = lookUpProperty(property);
    if (number && !ZKBrowserModuleSetEnumProperty(browser, *number, value))
        throwWithName("Error setting browser property: ", property);
}

ZK_EXPORT void ZKBrowserModuleInit()
{
    if (gBrowserModule.initialized || !ZKBrowserLibraryInitialize())
        return;
    // Both wait functions go in before the run-loop callback is registered, so that the library
    // already waits through the engine when the run loop first calls it.
    ZKBrowserLibrarySetWaitFunction(waitForTheEngine);
    ZKBrowserLibrarySetBreakWaitFunction(breakTheEnginesWait);
    ZKBrowserRunloopCallback callback = nullptr;
    void* context = nullptr;
    // The callback and its context go to the engine as they are, and the action it returns is kept
    // for ZKBrowserModuleFinalize to remove.
    if (ZKBrowserLibraryGetRunloopCallback(&callback, &context))
        ZKEngineAddRunloopAction(reinterpret_cast<void*>(callback), context, &gBrowserModule.runloopAction);
    gBrowserModule.initialized = true;
}
