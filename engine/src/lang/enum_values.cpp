// The words of enumerations and sets, and the typed elements of settings arrays.
#include "lang/execution_context.h"

#include "foundation/list.h"
#include "lang/enum_type.h"
#include "support/char_span.h"
#include "support/exec_errors.h"

#include <string>

// Translates between the words of a script and the numbers or bits behind enumerations and sets,
// and reads typed elements out of settings arrays. Parsing turns the source into a string and
// looks it up in the table of tags, while formatting walks the same table the other way and writes
// an exec value. These four methods report trouble through fail(). The array fetchers only return
// false, and leave it to their caller whether an absent or unsuitable element is an error.
bool ZKExecutionContext::parseEnumValue(const ZKEnumTypeInfo& info, const ZKExecValue& source, uint32_t& value)
{
    ZKRef<ZKStringRef> text;
    if (!convert(source, text))
        return fail();
    for (const ZKEnumTypeElement& element : info.elements) {
        // A read-only tag is passed over, so setting one ends in the same error as an unknown
        // word. Case does not matter here, unlike in parseSetValue.
        if (!element.readOnly && ZKStringIsEqualToCString(text, element.tag, kZKStringOptionCompareCaseless)) {
            value = element.value;
            return true;
        }
    }
    return fail(ZKExecError::PropertyInvalidEnumerationValue);
}

void ZKExecutionContext::formatEnumValue(const ZKEnumTypeInfo& info, uint32_t value, ZKExecValue& result)
{
    for (const ZKEnumTypeElement& element : info.elements) {
        if (element.value != value)
            continue;
        ZKRef<ZKStringRef> tag;
        if (!ZKStringCreateWithCString(element.tag, tag.out())) {
            fail();
            return;
        }
        result = ZKExecValue(std::move(tag));
        return;
    }
    // A number without a tag reads as the empty string and is not an error.
    result = ZKExecValue(kZKEmptyString);
}

namespace {

constexpr uint32_t kMaskBits = 32;

// The mask with only this member's bit: value 3 gives 8. A value of 32 or more gives 0, because
// shifting a 32-bit number that far is undefined, so such a member neither sets a bit nor is ever
// listed.
uint32_t bitOf(const ZKEnumTypeElement& element)
{
    return element.value < kMaskBits ? 1u << element.value : 0;
}

} // namespace

// Reads a comma-separated list into a mask. With tags "a" for bit 0 and "c" for bit 2, the text
// "a,c" gives 1 | 4 = 5. Words must match a tag exactly, in case and in spaces, and a word that
// matches none adds nothing and raises no error.
bool ZKExecutionContext::parseSetValue(const ZKEnumTypeInfo& info, const ZKExecValue& source, uint32_t& mask)
{
    ZKRef<ZKStringRef> text;
    if (!convert(source, text))
        return fail();
    // Cleared only after the conversion has succeeded, so a failed one leaves the caller's mask as
    // it was.
    mask = 0;
    const std::string chars = ZKStringToStdNative(text);
    // A view into chars, which must therefore stay alive and unchanged until the loop ends.
    std::string_view rest = chars;
    while (true) {
        const size_t comma = rest.find(',');
        // Without a further comma this takes all that is left. Empty text thus makes one pass with
        // an empty word.
        const std::string_view member = rest.substr(0, comma);
        for (const ZKEnumTypeElement& element : info.elements) {
            if (member == element.tag) {
                mask |= bitOf(element);
                break;
            }
        }
        if (comma == rest.npos)
            return true;
        rest.remove_prefix(comma + 1);
    }
}

// Lists the members in the order of the table, not in the order in which a script once gave them.
// The result is written last, so it keeps its old value when any step fails.
void ZKExecutionContext::formatSetValue(const ZKEnumTypeInfo& info, uint32_t mask, ZKExecValue& result)
{
    ZKRef<ZKListRef> list;
    ZKRef<ZKStringRef> text;
    if (!ZKListCreateMutableWithCharDelimiter(',', list.out())) {
        fail();
        return;
    }
    for (const ZKEnumTypeElement& element : info.elements) {
        if ((mask & bitOf(element)) != 0 && !ZKListAppendNativeChars(list, element.tag)) {
            fail();
            return;
        }
    }
    if (!ZKListCopyAsString(list, text.out())) {
        fail();
        return;
    }
    result = ZKExecValue(std::move(text));
}

namespace {

// Borrowed; null when the key is absent.
ZKValueRef elementOf(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key)
{
    ZKValueRef element = nullptr;
    return ZKArrayFetchValue(array, keyCase, key, element) ? element : nullptr;
}

// Stores the lines only when both the conversion and the split have succeeded.
bool splitLines(const ZKExecutionContext& context, ZKValueRef element, ZKOut<ZKArrayRef> result)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKArrayRef> lines;
    return context.convertToString(element, text) &&
           ZKStringSplit(text, kZKLineEndString, nullptr, kZKStringOptionCompareExact, lines.out()) &&
           result.put(std::move(lines));
}

} // namespace

bool ZKExecutionContext::fetchArrayElementAsString(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key,
                                                   ZKOut<ZKStringRef> result) const
{
    const ZKValueRef element = elementOf(array, keyCase, key);
    return element && convertToString(element, result);
}

bool ZKExecutionContext::fetchArrayElementAsInteger(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key,
                                                    int32_t& result) const
{
    const ZKValueRef element = elementOf(array, keyCase, key);
    return element && convertToInteger(element, result);
}

bool ZKExecutionContext::fetchArrayElementAsReal(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key,
                                                 double& result) const
{
    const ZKValueRef element = elementOf(array, keyCase, key);
    return element && convertToReal(element, result);
}

bool ZKExecutionContext::fetchArrayElementAsLines(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key,
                                                  ZKOut<ZKArrayRef> result) const
{
    const ZKValueRef element = elementOf(array, keyCase, key);
    return element && splitLines(*this, element, result);
}

// An absent key counts as false and succeeds. An element that is present but cannot be converted
// still makes this return false.
bool ZKExecutionContext::fetchOptionalArrayElementAsBoolean(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key,
                                                            ZKOut<ZKBooleanRef> result) const
{
    const ZKValueRef element = elementOf(array, keyCase, key);
    return element ? convertToBoolean(element, result) : result.put(ZKRetain(kZKFalse));
}

bool ZKExecutionContext::fetchOptionalArrayElementAsString(ZKArrayRef array, ZKKeyCase keyCase, ZKNameRef key,
                                                           ZKOut<ZKStringRef> result) const
{
    const ZKValueRef element = elementOf(array, keyCase, key);
    return element ? convertToString(element, result) : result.put(ZKRetain(kZKEmptyString));
}
