// Case, length, and the conversions between numbers and characters or bytes.
#include "exec/strings/string_functions.h"

#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/text/locale.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"

#include <cstring>

namespace {

constexpr ZKCodepoint kLastCodepoint = 0x10FFFF;
constexpr ZKUniChar kReplacementCharacter = 0xFFFD;
constexpr uint32_t kNativeCharCount = 256;
constexpr ZKNativeChar kUnknownNativeChar = '?';
// What charToNum answers with useUnicode for fewer than two bytes.
constexpr uint32_t kNoUnicodeChar = UINT32_MAX;

using CaseMapping = bool (*)(ZKStringRef, ZKLocaleRef);

// The mapping changes a mutable copy, so the caller's text keeps its case, and a failed copy or
// mapping returns before the result is touched.
void mapCase(ZKExecutionContext& context, ZKStringRef text, CaseMapping mapping, ZKStringRef& result)
{
    ZKRef<ZKStringRef> copy;
    if (!context.check(ZKStringMutableCopy(text, copy.out()) && mapping(copy.get(), kZKDefaultLocale)))
        return;
    // Releasing the copy from its holder passes that reference on, so the holder's destructor does
    // not release it a second time.
    context.check(ZKStringCopyAndRelease(copy.release(), result));
}

void nativeString(ZKExecutionContext& context, ZKNativeChar code, ZKStringRef& result)
{
    context.check(ZKStringCreateWithNativeChars(&code, 1, result));
}

} // namespace

void ZKStringsEvalToLower(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    mapCase(context, text, ZKStringLowercase, result);
}

void ZKStringsEvalToUpper(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    mapCase(context, text, ZKStringUppercase, result);
}

// The type of the answer depends on useUnicode: a one-character string without it, two bytes of
// data with it.
void ZKStringsEvalNumToChar(ZKExecutionContext& context, uint32_t code, ZKValueRef& result)
{
    if (!context.useUnicode()) {
        ZKStringRef text = nullptr;
        nativeString(context, static_cast<ZKNativeChar>(code), text);
        result = text;
        return;
    }
    // Only the low 16 bits are kept, so 0x10041 gives the same unit as 0x41.
    const uint16_t unit = static_cast<uint16_t>(code);
    ZKDataRef data = nullptr;
    // The unit's bytes go out in the machine's own order, which is how ZKStringsEvalCharToNum
    // copies them back in.
    context.check(ZKDataCreateWithBytes(&unit, sizeof unit, data));
    result = data;
}

void ZKStringsEvalNumToNativeChar(ZKExecutionContext& context, uint32_t code, ZKStringRef& result)
{
    // A code past the native range becomes the unknown character instead of wrapping: 256 gives
    // '?', not character 0.
    nativeString(context, code < kNativeCharCount ? static_cast<ZKNativeChar>(code) : kUnknownNativeChar, result);
}

void ZKStringsEvalNumToCodepoint(ZKExecutionContext& context, uint32_t code, ZKStringRef& result)
{
    // The replacement character stands unless the code is in range. 0x1F600 overwrites both units
    // with 0xD83D and 0xDE00 and makes the count 2, while 0x110000 leaves one unit, 0xFFFD.
    ZKUniChar units[2] = {kReplacementCharacter, 0};
    uint32_t count = 1;
    if (code <= kLastCodepoint)
        count = ZKStringCodepointToSurrogates(code, units);
    context.check(ZKStringCreateWithChars(units, count, result));
}

void ZKStringsEvalNumToByte(ZKExecutionContext& context, int32_t code, ZKDataRef& result)
{
    // The conversion is modulo 256, so 256 gives byte 0 and -1 gives byte 255.
    const uint8_t byte = static_cast<uint8_t>(code);
    context.check(ZKDataCreateWithBytes(&byte, 1, result));
}

void ZKStringsEvalCharToNum(ZKExecutionContext& context, ZKValueRef value, ZKValueRef& result)
{
    ZKRef<ZKDataRef> data;
    if (!context.check(context.convertToData(value, data)))
        return;
    const uint32_t length = ZKDataGetLength(data);
    if (length == 0) {
        // Empty input answers the empty string, not a number; it is a shared constant, so the
        // result takes a reference of its own.
        result = ZKValueRetain(kZKEmptyString);
        return;
    }
    uint32_t code = ZKDataGetByteAtIndex(data, 0);
    if (context.useUnicode()) {
        uint16_t unit = 0;
        // The length is tested first because copying a unit out of a single byte would read past
        // the data. Bytes after the first two are ignored.
        if (length >= sizeof unit)
            std::memcpy(&unit, ZKDataGetBytePtr(data), sizeof unit);
        code = length >= sizeof unit ? unit : kNoUnicodeChar;
    }
    ZKNumberRef number = nullptr;
    context.check(ZKNumberCreateWithUnsignedInteger(code, number));
    result = number;
}

void ZKStringsEvalNativeCharToNum(ZKExecutionContext& context, ZKStringRef text, uint32_t& result)
{
    // Empty text gives 0, the same answer as a character whose code is 0; more than one unit
    // fails.
    const uint32_t length = ZKStringGetLength(text);
    if (length > 1) {
        context.fail();
        return;
    }
    result = length == 0 ? 0 : ZKStringGetNativeCharAtIndex(text, 0);
}

void ZKStringsEvalCodepointToNum(ZKExecutionContext& context, ZKStringRef text, uint32_t& result)
{
    const uint32_t length = ZKStringGetLength(text);
    if (length == 0) {
        result = 0;
    } else if (length == 1) {
        // A single unit is answered as it is, even half of a surrogate pair.
        result = ZKStringGetCharAtIndex(text, 0);
    } else if (length == 2 && ZKStringIsValidSurrogatePair(text, 0)) {
        // Two units pass only as one pair: 0xD83D and 0xDE00 give 0x1F600, while "ab" fails.
        result = ZKStringSurrogatesToCodepoint(ZKStringGetCharAtIndex(text, 0), ZKStringGetCharAtIndex(text, 1));
    } else {
        context.fail();
    }
}

void ZKStringsEvalByteToNum(ZKExecutionContext& context, ZKStringRef text, int32_t& result)
{
    const uint32_t length = ZKStringGetLength(text);
    if (length > 1)
        return context.raiseError(ZKExecError::ByteToNumBadExpression);
    result = length == 0 ? 0 : ZKStringGetNativeCharAtIndex(text, 0);
}

void ZKStringsEvalLength(ZKExecutionContext&, ZKStringRef text, int32_t& result)
{
    // Graphemes are counted, not units: "e" followed by the combining accent U+0301 has length 1.
    result = static_cast<int32_t>(ZKStringCountGraphemesInRange(text, {0, ZKStringGetLength(text)}));
}

void ZKStringsExecReplace(ZKExecutionContext& context, ZKStringRef pattern, ZKStringRef replacement, ZKStringRef& text)
{
    ZKRef<ZKStringRef> copy;
    // The text is swapped only once the copy and the replacing have both succeeded, so a failure
    // leaves it as it was. After the swap the holder owns the old string and releases it on
    // return.
    if (context.check(ZKStringMutableCopy(text, copy.out()) &&
                      ZKStringFindAndReplace(copy, pattern, replacement, context.compareOptions())))
        std::swap(text, copy.inOut());
}
