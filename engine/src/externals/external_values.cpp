// How values cross the external interface: each C kind of an options word to an engine value and back, by the rules of
// the running handler's context unless the options say otherwise.
#include "externals/external_values.h"

#include "externals/external_variables.h"
#include "externals/interface/native_values.h"
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using enum ZKExternalError;

// How close a number must be to an integer to be fetched as one.
constexpr double kIntegerTolerance = 2.220446049250313e-15;
// strtod reads at most this many characters of a number.
constexpr size_t kLongestNumberText = 383;

// A context with the settings of the running handler, or the defaults, that the options then override.
ZKExecutionContext conversionContext(const ZKExternalValueOptions& options)
{
    // Starts from the defaults, takes three settings from the running handler if there is one, and
    // lets the octal option have the last word. The number format option is not applied here;
    // formatReal deals with it.
    ZKExecutionContext context;
    if (const ZKExecutionContext* caller = ZKExternalCallContext()) {
        context.setNumberFormat(caller->numberFormat());
        context.setConvertOctals(caller->convertOctals());
        context.setCaseSensitive(caller->caseSensitive());
    }
    if (options.convertOctals == kZKExternalOptionsConvertOctalsOn)
        context.setConvertOctals(true);
    else if (options.convertOctals == kZKExternalOptionsConvertOctalsOff)
        context.setConvertOctals(false);
    return context;
}

bool formatReal(double value, const ZKExternalValueOptions& options, ZKRef<ZKStringRef>& result)
{
    // For 0.1 the three named formats give 0.100000, 1.000000e-01 and 0.1. The handler's own
    // number format counts only when the options name none of them.
    switch (options.numberFormat) {
    case kZKExternalOptionsNumberFormatDecimal:
        return ZKStringFormat(result.out(), "%f", value);
    case kZKExternalOptionsNumberFormatScientific:
        return ZKStringFormat(result.out(), "%e", value);
    case kZKExternalOptionsNumberFormatGeneral:
        return ZKStringFormat(result.out(), "%0.16g", value);
    default:
        return conversionContext(options).formatReal(value, result.out());
    }
}

std::string nativeText(ZKStringRef text)
{
    // The conversion allocates the characters, so they are copied into the string and freed here.
    // If it fails the string is empty, which parseInteger and parseReal refuse as not a number.
    ZKNativeChar* chars = nullptr;
    uint32_t count = 0;
    if (!ZKStringNormalizeAndConvertToNative(text, chars, count))
        return {};
    std::string bytes(reinterpret_cast<const char*>(chars), count);
    ZKMemoryDeallocate(chars);
    return bytes;
}

bool isSpace(char c)
{
    // The cast matters: std::isspace is undefined for negative values other than EOF, and a char
    // above 127 is negative where char is signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A reading position in borrowed text, shared by the two number parsers. The text must outlive the
// cursor.
struct Cursor {
    std::string_view text;
    size_t at = 0;

    bool done() const { return at >= text.size(); }
    // The zero given at the end can also be a real character of the text, so only done() tells
    // whether the text is used up.
    char peek() const { return done() ? '\0' : text[at]; }
    void skipSpace()
    {
        while (!done() && isSpace(text[at]))
            ++at;
    }
};

// The 2.117 integer parser: sign, then hexadecimal, octal or decimal digits, a fraction of zeros only, and space.
uint32_t parseInteger(std::string_view text, bool octal, bool& negative, uint64_t& magnitude)
{
    // Sign and magnitude are answered apart, so that -2147483648 and 4294967295 both come through
    // and each caller can apply its own range.
    Cursor cursor{text};
    cursor.skipSpace();
    negative = cursor.peek() == '-';
    if (cursor.peek() == '-' || cursor.peek() == '+')
        ++cursor.at;
    uint32_t base = 10;
    // Setting the bit 0x20 turns X into x. The prefix is stepped over, so 0x alone has no digits
    // and is refused, whereas the leading 0 of an octal is left to be read as a digit, which lets
    // a lone 0 through.
    if (cursor.peek() == '0' && cursor.at + 1 < text.size() && (text[cursor.at + 1] | 0x20) == 'x') {
        base = 16;
        cursor.at += 2;
    } else if (octal && cursor.peek() == '0') {
        base = 8;
    }
    magnitude = 0;
    size_t digits = 0;
    for (; !cursor.done(); ++cursor.at, ++digits) {
        const char c = cursor.peek();
        uint32_t digit = 0;
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = static_cast<uint32_t>(c - '0');
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        else
            break;
        // Only octal can fail here: in 089 the 8 makes the text no number, and there is no return
        // to decimal.
        if (digit >= base)
            return kZKExternalErrorNotANumber;
        // Testing after each digit keeps the 64-bit magnitude from overflowing: it is at most
        // 4294967295 before a step, and 16 times that plus 15 still fits.
        magnitude = magnitude * base + digit;
        if (magnitude > std::numeric_limits<uint32_t>::max())
            return kZKExternalErrorTooBig;
    }
    // Decimal digits may be followed by a fraction of zeros: 12.00 and 12. are 12, while 12.5 is
    // not an integer. The zeros do not add to the digit count, so .0 alone is refused.
    if (base == 10 && cursor.peek() == '.') {
        for (++cursor.at; !cursor.done() && std::isdigit(static_cast<unsigned char>(cursor.peek())); ++cursor.at) {
            if (cursor.peek() != '0')
                return kZKExternalErrorNotAnInteger;
        }
    }
    cursor.skipSpace();
    // Anything left after the trailing space, as in "12 a", makes the whole text no number.
    return digits > 0 && cursor.done() ? kZKExternalErrorNone : kZKExternalErrorNotANumber;
}

uint32_t parseReal(std::string_view text, bool octal, double& result)
{
    // Sends hexadecimal and octal forms to parseInteger and decimal text to strtod, so that 0x1F
    // is 31 for real and integer fetches alike.
    Cursor cursor{text};
    cursor.skipSpace();
    size_t start = cursor.at;
    if (cursor.peek() == '-' || cursor.peek() == '+')
        ++cursor.at;
    const bool hexadecimal = cursor.peek() == '0' && cursor.at + 1 < text.size() && (text[cursor.at + 1] | 0x20) == 'x';
    // An octal needs another digit after its zero, so 0 and 0.5 still go to strtod.
    const bool octalForm = octal && cursor.peek() == '0' && cursor.at + 1 < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[cursor.at + 1]));
    if (hexadecimal || octalForm) {
        bool negative = false;
        uint64_t magnitude = 0;
        // The whole text is handed over, since parseInteger reads the space and sign again. Its
        // 32-bit limit holds for these forms: 0x100000000 is too big, while the decimal 4294967296
        // is read by strtod.
        const uint32_t error = parseInteger(text, octal, negative, magnitude);
        result = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
        return error;
    }
    // strtod needs a terminated string, so a piece is copied, sign included. Digits beyond the
    // limit are left for the check of the rest, which then refuses the text.
    const std::string number(text.substr(start, kLongestNumberText));
    char* end = nullptr;
    result = std::strtod(number.c_str(), &end);
    // strtod leaves the end at the start when it finds no number, as in empty text.
    if (end == number.c_str())
        return kZKExternalErrorNotANumber;
    // Turns the place in the copy into one in the full text: for "  1.5 " the start is 2, strtod
    // stops 3 characters on, and the check resumes at 5, where only space is left.
    Cursor rest{text, start + static_cast<size_t>(end - number.c_str())};
    rest.skipSpace();
    return rest.done() ? kZKExternalErrorNone : kZKExternalErrorNotANumber;
}

uint32_t fetchReal(ZKValueRef value, const ZKExternalValueOptions& options, double& result)
{
    // A number is taken as it is. Other values go through their text, so the string 1e3 gives
    // 1000.
    if (ZKValueIs<ZKNumberRef>(value)) {
        result = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value));
        return kZKExternalErrorNone;
    }
    ZKRef<ZKStringRef> text;
    if (const uint32_t error = ZKExternalValueToText(value, options, text))
        return error;
    // The temporary string lives until parseReal returns, as long as the view of it is used.
    return parseReal(nativeText(text), conversionContext(options).convertOctals(), result);
}

uint32_t fetchInteger(ZKValueRef value, const ZKExternalValueOptions& options, bool isSigned, int64_t& result)
{
    if (ZKValueIs<ZKNumberRef>(value)) {
        // Takes a real that is an integer but for rounding: 2.9999999999999996 is within the
        // tolerance of 3 and gives 3, while 2.5 is refused.
        const double real = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value));
        const double whole = std::round(real);
        // The negated comparison also refuses NaN, for which every less-than is false. Infinity
        // ends here too, because infinity minus itself is NaN.
        if (!(std::fabs(real - whole) < kIntegerTolerance))
            return kZKExternalErrorNotAnInteger;
        // The range is checked on the double, before the cast, because casting a double that does
        // not fit the integer type is undefined.
        const double low = isSigned ? std::numeric_limits<int32_t>::min() : 0.0;
        const double high = isSigned ? std::numeric_limits<int32_t>::max() : std::numeric_limits<uint32_t>::max();
        if (whole < low || whole > high)
            return kZKExternalErrorTooBig;
        result = static_cast<int64_t>(whole);
        return kZKExternalErrorNone;
    }
    ZKRef<ZKStringRef> text;
    if (const uint32_t error = ZKExternalValueToText(value, options, text))
        return error;
    bool negative = false;
    uint64_t magnitude = 0;
    if (const uint32_t error =
            parseInteger(nativeText(text), conversionContext(options).convertOctals(), negative, magnitude))
        return error;
    // The magnitude is at most 4294967295 here, so negating it in 64 bits cannot overflow.
    const int64_t signedValue = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // The parser has already bounded the unsigned range from above, so only negative values remain
    // to be refused, and -0 passes as 0. A signed fetch of 3000000000 gets through the parser and
    // is too big here.
    if (isSigned
            ? signedValue < std::numeric_limits<int32_t>::min() || signedValue > std::numeric_limits<int32_t>::max()
            : signedValue < 0)
        return kZKExternalErrorTooBig;
    result = signedValue;
    return kZKExternalErrorNone;
}

uint32_t fetchBoolean(ZKValueRef value, const ZKExternalValueOptions& options, bool& result)
{
    if (ZKValueIs<ZKBooleanRef>(value)) {
        result = value == kZKTrue;
        return kZKExternalErrorNone;
    }
    ZKRef<ZKStringRef> text;
    // Whatever goes wrong with the text, the answer is the same: a value without text, such as an
    // array, is not a boolean.
    if (ZKExternalValueToText(value, options, text) != kZKExternalErrorNone)
        return kZKExternalErrorNotABoolean;
    for (bool truth : {true, false}) {
        // Only the engine's two constant strings are recognised, in any mix of upper and lower
        // case. Other text leaves the result unchanged.
        if (ZKStringIsEqualTo(text, truth ? kZKTrueString : kZKFalseString, kZKStringOptionCompareCaseless)) {
            result = truth;
            return kZKExternalErrorNone;
        }
    }
    return kZKExternalErrorNotABoolean;
}

// Engine values as native objects, for lists, dictionaries and their elements.
VXNativeRef objectOf(ZKValueRef value, const ZKExternalValueOptions& options);

VXNativeRef textObject(ZKValueRef value, const ZKExternalValueOptions& options)
{
    // Null stands for both a value without text and an object that could not be made; fetchObject
    // tells them apart by testing for an array.
    ZKRef<ZKStringRef> text;
    if (ZKExternalValueToText(value, options, text) != kZKExternalErrorNone)
        return nullptr;
    const std::string bytes = ZKStringToStdUTF8(text);
    return VXNativeStringCreate(bytes.data(), bytes.size());
}

bool isSequence(ZKArrayRef array)
{
    // An empty array counts as a sequence, so inside a list or dictionary it becomes an empty
    // list. An array whose indexes start at 2 does not count.
    int32_t first = 0;
    return ZKArrayIsEmpty(array) || (ZKArrayGetIndexRange(array, first) && first == 1);
}

VXNativeRef listObject(ZKArrayRef array, const ZKExternalValueOptions& options)
{
    const uint32_t count = ZKArrayGetCount(array);
    // Sizing the vector first lets elements arrive in any order. Array keys are unique, so if each
    // is an index from 1 to the count, every slot is filled once: three elements must have the
    // keys 1, 2 and 3.
    std::vector<VXNativeHolder> elements(count);
    for (auto [key, value] : ZKArrayElements(array)) {
        int32_t index = 0;
        // Keeps the write below inside the vector. One key that is no index, or is out of range,
        // gives up the whole list.
        if (!ZKNameGetIndex(key, index) || index < 1 || static_cast<uint32_t>(index) > count)
            return nullptr;
        elements[static_cast<size_t>(index - 1)] = VXNativeHolder(objectOf(value, options));
        // One element that cannot be converted fails the whole list, so no null gets into the
        // finished object.
        if (!elements[static_cast<size_t>(index - 1)])
            return nullptr;
    }
    // The create call takes plain references, while the holders keep the elements alive until it
    // has returned.
    std::vector<VXNativeRef> borrowed;
    for (const VXNativeHolder& element : elements)
        borrowed.push_back(element.get());
    return VXNativeListCreate(borrowed.data(), borrowed.size());
}

VXNativeRef dictionaryObject(ZKArrayRef array, const ZKExternalValueOptions& options)
{
    // The vectors run in parallel: keys[i] belongs to values[i]. Index keys are turned into text
    // too, so the native dictionary has string keys only.
    std::vector<VXNativeHolder> keys, values;
    for (auto [key, value] : ZKArrayElements(array)) {
        const std::string bytes = ZKStringToStdUTF8(ZKNameGetString(key));
        keys.emplace_back(VXNativeStringCreate(bytes.data(), bytes.size()));
        values.emplace_back(objectOf(value, options));
        if (!keys.back() || !values.back())
            return nullptr;
    }
    std::vector<VXNativeRef> borrowedKeys, borrowedValues;
    for (size_t i = 0; i < keys.size(); ++i) {
        borrowedKeys.push_back(keys[i].get());
        borrowedValues.push_back(values[i].get());
    }
    return VXNativeDictionaryCreate(borrowedKeys.data(), borrowedValues.data(), keys.size());
}

VXNativeRef objectOf(ZKValueRef value, const ZKExternalValueOptions& options)
{
    // Null and empty values become an empty string object, so null from this function means
    // failure alone.
    if (ZKExternalValueIsEmpty(value))
        return VXNativeStringCreate("", 0);
    if (!ZKValueIs<ZKArrayRef>(value))
        return textObject(value, options);
    const auto array = ZKValueCast<ZKArrayRef>(value);
    // A nested array gets its shape from its own keys, whatever was asked for at the top: the keys
    // 1 and 2 give a list, a and b a dictionary. Both functions come back here for their elements.
    return isSequence(array) ? listObject(array, options) : dictionaryObject(array, options);
}

// Native objects as engine values.
uint32_t valueOfObject(VXNativeRef object, ZKRef<ZKValueRef>& result);

uint32_t arrayOfObject(VXNativeRef object, ZKRef<ZKValueRef>& result)
{
    // Fills a new array from a list or dictionary, with valueOfObject converting the elements and
    // calling back here for nested ones. The result is set only at the end, so an error leaves it
    // as it was.
    ZKRef<ZKArrayRef> array;
    // The array ignores the case and form of keys, so the dictionary keys Name and name stand for
    // the same element.
    if (!ZKArrayCreateMutableWithOptions(array.out(), ZKKeyCase::Insensitive, ZKKeyForm::Insensitive))
        return kZKExternalErrorOutOfMemory;
    const bool isList = VXNativeGetKind(object) == kVXNativeKindList;
    for (size_t i = 0; i < VXNativeCount(object); ++i) {
        ZKRef<ZKNameRef> key;
        if (isList) {
            // Native lists count from 0 and engine sequences from 1, so the element at 0 gets the
            // key 1.
            if (!ZKNameCreateWithIndex(static_cast<int32_t>(i + 1), key.out()))
                return kZKExternalErrorOutOfMemory;
        } else {
            VXNativeRef keyObject = VXNativeDictionaryKey(object, i);
            // Other keys, such as numbers, are not turned into text; one of them fails the whole
            // conversion.
            if (VXNativeGetKind(keyObject) != kVXNativeKindString)
                return kZKExternalErrorKeyNotAString;
            size_t length = 0;
            const char* bytes = VXNativeStringBytes(keyObject, &length);
            ZKRef<ZKStringRef> text;
            if (!ZKStringCreateWithUTF8({bytes, length}, text.out()) || !ZKNameCreate(text, key.out()))
                return kZKExternalErrorOutOfMemory;
        }
        ZKRef<ZKValueRef> element;
        VXNativeRef elementObject = isList ? VXNativeListElement(object, i) : VXNativeDictionaryValue(object, i);
        if (const uint32_t error = valueOfObject(elementObject, element))
            return error;
        if (!ZKArrayStoreValue(array, ZKKeyCase::Insensitive, key, element))
            return kZKExternalErrorOutOfMemory;
    }
    result = std::move(array);
    return kZKExternalErrorNone;
}

uint32_t valueOfObject(VXNativeRef object, ZKRef<ZKValueRef>& result)
{
    // Each case that succeeds gives the result a reference of its own: shared constants are
    // retained and new values moved in.
    switch (VXNativeGetKind(object)) {
    case kVXNativeKindNull:
        result = ZKRef<ZKValueRef>::retain(kZKEmptyString);
        return kZKExternalErrorNone;
    case kVXNativeKindBoolean:
        result = ZKRef<ZKValueRef>::retain(ZKBooleanFromBool(VXNativeBooleanValue(object)));
        return kZKExternalErrorNone;
    case kVXNativeKindNumber: {
        ZKRef<ZKNumberRef> number;
        const int64_t integer = VXNativeNumberIntegerValue(object);
        // An integer outside 32 bits becomes a real and does not fail: 5 stays an integer,
        // 3000000000 is stored as a real. Real numbers stay real even when they are whole.
        const bool fitsInteger = !VXNativeNumberIsReal(object) && integer >= std::numeric_limits<int32_t>::min() &&
                                 integer <= std::numeric_limits<int32_t>::max();
        if (!(fitsInteger ? ZKNumberCreateWithInteger(static_cast<int32_t>(integer), number.out())
                          : ZKNumberCreateWithReal(VXNativeNumberRealValue(object), number.out())))
            return kZKExternalErrorNotANumber;
        result = std::move(number);
        return kZKExternalErrorNone;
    }
    case kVXNativeKindString: {
        size_t length = 0;
        const char* bytes = VXNativeStringBytes(object, &length);
        ZKRef<ZKStringRef> text;
        if (!ZKStringCreateWithUTF8({bytes, length}, text.out()))
            return kZKExternalErrorNotABinaryString;
        result = std::move(text);
        return kZKExternalErrorNone;
    }
    case kVXNativeKindData: {
        size_t length = 0;
        const void* bytes = VXNativeDataBytes(object, &length);
        ZKRef<ZKStringRef> text;
        // The bytes are taken as native characters, not as UTF-8 like those of a string object, so
        // they need not be valid text.
        if (!ZKStringCreateWithNativeChars(static_cast<const ZKNativeChar*>(bytes), static_cast<uint32_t>(length),
                                           text.out()))
            return kZKExternalErrorOutOfMemory;
        result = std::move(text);
        return kZKExternalErrorNone;
    }
    case kVXNativeKindList:
    case kVXNativeKindDictionary:
        return arrayOfObject(object, result);
    }
    return kZKExternalErrorBadValueKind;
}

// Ends a conversion: the flag tells whether the create call worked, and the new reference is moved
// into the result. The value is taken by reference, so a caller may fill it in the same argument
// list that makes the flag. A failure is always reported as out of memory.
template <typename Handle>
uint32_t adopt(bool made, ZKRef<Handle>& made_value, ZKRef<ZKValueRef>& result)
{
    if (!made)
        return kZKExternalErrorOutOfMemory;
    result = std::move(made_value);
    return kZKExternalErrorNone;
}

uint32_t textFromBytes(const void* bytes, size_t count, ZKStringEncoding encoding, ZKRef<ZKValueRef>& result)
{
    ZKRef<ZKStringRef> text;
    const bool made =
        ZKStringCreateWithBytes(static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(count), encoding, text.out());
    return adopt(made, text, result);
}

size_t unitsUpToZero(const uint16_t* units)
{
    // The units must not be null and must end with a zero; the caller tests for null first.
    size_t count = 0;
    while (units[count] != 0)
        ++count;
    return count;
}

uint32_t storeObject(uint32_t kind, VXNativeRef object, ZKRef<ZKValueRef>& result)
{
    // For numbers, lists and dictionaries the object must be what the options say; a mismatch is
    // refused before anything is converted.
    const VXNativeKind held = VXNativeGetKind(object);
    if (kind == kZKExternalValueKindNumberObject && held != kVXNativeKindNumber)
        return kZKExternalErrorNotANumber;
    if ((kind == kZKExternalValueKindListObject && held != kVXNativeKindList) ||
        (kind == kZKExternalValueKindDictionaryObject && held != kVXNativeKindDictionary))
        return kZKExternalErrorNotAnArray;
    // A number object stored by itself becomes a real, so 5 is stored as 5.0, whereas inside a
    // list or dictionary valueOfObject keeps it an integer.
    if (kind == kZKExternalValueKindNumberObject) {
        ZKRef<ZKNumberRef> number;
        return adopt(ZKNumberCreateWithReal(VXNativeNumberRealValue(object), number.out()), number, result);
    }
    return valueOfObject(object, result);
}

uint32_t fetchText(ZKVariableRef handle, const ZKExternalValueOptions& options, std::string& bytes)
{
    // The bytes are assigned only after the conversion to text has succeeded, so an error there
    // leaves the handle's buffer, and pointers given out from it, untouched.
    ZKRef<ZKStringRef> text;
    if (const uint32_t error = ZKExternalValueToText(handle->getValue(), options, text))
        return error;
    bytes = nativeText(text);
    return kZKExternalErrorNone;
}

uint32_t fetchUTF8(ZKVariableRef handle, const ZKExternalValueOptions& options, std::string& bytes)
{
    ZKRef<ZKStringRef> text;
    if (const uint32_t error = ZKExternalValueToText(handle->getValue(), options, text))
        return error;
    bytes = ZKStringToStdUTF8(text);
    return kZKExternalErrorNone;
}

uint32_t fetchObject(ZKVariableRef handle, const ZKExternalValueOptions& options, VXNativeRef& object)
{
    // Makes a new object of the kind asked for. Owned kinds are built like the plain ones and
    // differ only at the end, in who releases the object.
    const ZKValueRef value = handle->getValue();
    switch (options.kind) {
    case kZKExternalValueKindNumberObject:
    case kZKExternalValueKindOwnedNumberObject: {
        double real = 0;
        if (const uint32_t error = fetchReal(value, options, real))
            return error;
        object = VXNativeNumberCreateWithReal(real);
        break;
    }
    case kZKExternalValueKindStringObject:
    case kZKExternalValueKindOwnedStringObject:
        object = textObject(value, options);
        // An array has no text and gets its own error here; other failures go on to the
        // out-of-memory answer below.
        if (!object && ZKValueIs<ZKArrayRef>(value))
            return kZKExternalErrorNotABinaryString;
        break;
    case kZKExternalValueKindDataObject:
    case kZKExternalValueKindOwnedDataObject: {
        // A local buffer is used, so text fetched earlier into the handle's buffer stays valid.
        std::string bytes;
        if (const uint32_t error = fetchText(handle, options, bytes))
            return error;
        object = VXNativeDataCreate(bytes.data(), bytes.size());
        break;
    }
    case kZKExternalValueKindListObject:
    case kZKExternalValueKindOwnedListObject:
        if (!ZKValueIs<ZKArrayRef>(value))
            return kZKExternalErrorNotAnArray;
        if (!isSequence(ZKValueCast<ZKArrayRef>(value)))
            return kZKExternalErrorNotASequence;
        object = listObject(ZKValueCast<ZKArrayRef>(value), options);
        break;
    default:
        if (!ZKValueIs<ZKArrayRef>(value))
            return kZKExternalErrorNotAnArray;
        // A sequence is accepted as well and has its indexes as string keys: the elements x and y
        // are found under "1" and "2".
        object = dictionaryObject(ZKValueCast<ZKArrayRef>(value), options);
        break;
    }
    if (!object)
        return kZKExternalErrorOutOfMemory;
    // Relies on the order of the kind constants, with the owned object kinds from this one on.
    // Objects of the kinds before it are autoreleased; an owned object is left for the external to
    // release.
    if (options.kind < kZKExternalValueKindOwnedNumberObject)
        VXNativeAutorelease(object);
    return kZKExternalErrorNone;
}

} // namespace

// Knows only null and the empty string and name. An array without elements or data without bytes
// is not empty by this test.
bool ZKExternalValueIsEmpty(ZKValueRef value)
{
    return !value || value == kZKNull ||
           (ZKValueIs<ZKStringRef>(value) && ZKStringIsEmpty(ZKValueCast<ZKStringRef>(value))) ||
           (ZKValueIs<ZKNameRef>(value) && ZKNameIsEmpty(ZKValueCast<ZKNameRef>(value)));
}

bool ZKExternalValueOptions::caseSensitive() const
{
    // An explicit option wins: the sensitive one gives true and any other non-zero one false. Zero
    // asks the running handler, and without one the answer is false.
    if (keyCase == kZKExternalOptionsCaseSensitive)
        return true;
    if (keyCase != 0)
        return false;
    const ZKExecutionContext* caller = ZKExternalCallContext();
    return caller && caller->caseSensitive();
}

ZKExecutionContext* ZKExternalCallContext()
{
    // Null while no handler runs, so callers must test it before use.
    return gZKScript.currentContext;
}

// The shared way to text for the fetches here. The cases are tried in order, and a value that none
// of them takes, such as a boolean, is left to the conversion context.
uint32_t ZKExternalValueToText(ZKValueRef value, const ZKExternalValueOptions& options, ZKRef<ZKStringRef>& result)
{
    if (!value || value == kZKNull) {
        result = ZKRef<ZKStringRef>::retain(kZKEmptyString);
        return kZKExternalErrorNone;
    }
    if (ZKValueIs<ZKArrayRef>(value))
        return kZKExternalErrorNotABinaryString;
    if (ZKValueIs<ZKNumberRef>(value)) {
        const auto number = ZKValueCast<ZKNumberRef>(value);
        // An integer is printed plainly only while the options name no format: 5 gives 5 by
        // default but 5.000000 with the decimal format.
        if (ZKNumberIsInteger(number) && options.numberFormat == 0)
            return ZKStringFormat(result.out(), "%d", ZKNumberFetchAsInteger(number)) ? kZKExternalErrorNone
                                                                                      : kZKExternalErrorOutOfMemory;
        return formatReal(ZKNumberFetchAsReal(number), options, result) ? kZKExternalErrorNone
                                                                        : kZKExternalErrorOutOfMemory;
    }
    if (ZKValueIs<ZKDataRef>(value)) {
        const auto data = ZKValueCast<ZKDataRef>(value);
        return ZKStringCreateWithNativeChars(ZKDataGetBytePtr(data), ZKDataGetLength(data), result.out())
                   ? kZKExternalErrorNone
                   : kZKExternalErrorOutOfMemory;
    }
    if (!conversionContext(options).convertToString(value, result.out()))
        return kZKExternalErrorNotABinaryString;
    return kZKExternalErrorNone;
}

// The pointer leads to the C value itself, so for C strings and objects it is a pointer to a
// pointer, and for counted strings to a record of buffer and length. The owned object kinds are
// for fetching only and end in the error at the bottom.
uint32_t ZKExternalValueFromC(const ZKExternalValueOptions& options, const void* value, ZKRef<ZKValueRef>& result)
{
    switch (options.kind) {
    case kZKExternalValueKindVariable: {
        ZKRef<ZKValueRef> copy;
        auto* other = static_cast<const ZKVariableRef*>(value);
        // The pointer must lead to a handle, and that handle may not be null. Its value is copied,
        // so the result does not share the value of the other variable.
        if (!*other)
            return kZKExternalErrorNoVariable;
        return adopt(ZKValueCopy((*other)->getValue(), copy.out()), copy, result);
    }
    case kZKExternalValueKindBoolean:
        result = ZKRef<ZKValueRef>::retain(ZKBooleanFromBool(*static_cast<const bool*>(value)));
        return kZKExternalErrorNone;
    case kZKExternalValueKindInteger: {
        ZKRef<ZKNumberRef> number;
        return adopt(ZKNumberCreateWithInteger(*static_cast<const int32_t*>(value), number.out()), number, result);
    }
    case kZKExternalValueKindCardinal: {
        ZKRef<ZKNumberRef> number;
        // Unsigned numbers need a call of their own, since 4000000000 does not fit a signed 32-bit
        // integer.
        return adopt(ZKNumberCreateWithUnsignedInteger(*static_cast<const uint32_t*>(value), number.out()), number,
                     result);
    }
    case kZKExternalValueKindReal: {
        ZKRef<ZKNumberRef> number;
        return adopt(ZKNumberCreateWithReal(*static_cast<const double*>(value), number.out()), number, result);
    }
    case kZKExternalValueKindBinaryString: {
        auto* bytes = static_cast<const ZKExternalBytes*>(value);
        return textFromBytes(bytes->buffer, bytes->length, kZKStringEncodingNative, result);
    }
    case kZKExternalValueKindCString: {
        const char* text = *static_cast<const char* const*>(value);
        // A null string counts as having no characters, because strlen must not be given null.
        return textFromBytes(text, text ? strlen(text) : 0, kZKStringEncodingNative, result);
    }
    case kZKExternalValueKindUTF8String: {
        auto* bytes = static_cast<const ZKExternalBytes*>(value);
        return textFromBytes(bytes->buffer, bytes->length, kZKStringEncodingUTF8, result);
    }
    case kZKExternalValueKindUTF8CString: {
        const char* text = *static_cast<const char* const*>(value);
        return textFromBytes(text, text ? strlen(text) : 0, kZKStringEncodingUTF8, result);
    }
    case kZKExternalValueKindUTF16String:
    case kZKExternalValueKindUTF16CString: {
        // Brings both kinds to one record. The 0 given to the zero-terminated kind is only a
        // filler, as its units are counted in the next step.
        const ZKExternalUnits units = options.kind == kZKExternalValueKindUTF16String
                                          ? *static_cast<const ZKExternalUnits*>(value)
                                          : ZKExternalUnits{*static_cast<const uint16_t* const*>(value), 0};
        const size_t count = options.kind == kZKExternalValueKindUTF16String
                                 ? units.length
                                 : (units.buffer ? unitsUpToZero(units.buffer) : 0);
        ZKRef<ZKStringRef> text;
        const bool made = ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.buffer),
                                                  static_cast<uint32_t>(count), text.out());
        return adopt(made, text, result);
    }
    case kZKExternalValueKindNumberObject:
    case kZKExternalValueKindStringObject:
    case kZKExternalValueKindDataObject:
    case kZKExternalValueKindListObject:
    case kZKExternalValueKindDictionaryObject:
        return storeObject(options.kind, *static_cast<const VXNativeRef*>(value), result);
    case kZKExternalValueKindCharacter:
        // Here the pointer leads straight to the character, so it serves as a buffer of one byte.
        return textFromBytes(value, 1, kZKStringEncodingNative, result);
    default:
        return kZKExternalErrorBadValueKind;
    }
}

// String results point into buffers of the handle, so they last only until the next fetch that
// writes the same buffer, and no longer than the handle. Callers that need to keep text use
// ZKExternalValueFetch, which copies the UTF-8 and UTF-16 kinds.
uint32_t ZKExternalValueToC(ZKVariableRef handle, const ZKExternalValueOptions& options, void* result)
{
    const ZKValueRef value = handle->getValue();
    switch (options.kind) {
    case kZKExternalValueKindVariable: {
        // The result is read here as well as written through: it must already hold the handle of
        // the variable to set.
        auto* other = static_cast<ZKVariableRef*>(result);
        if (!*other)
            return kZKExternalErrorNoVariable;
        return (*other)->setValue(value) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
    }
    case kZKExternalValueKindBoolean:
        return fetchBoolean(value, options, *static_cast<bool*>(result));
    case kZKExternalValueKindInteger:
    case kZKExternalValueKindCardinal: {
        int64_t number = 0;
        const bool isSigned = options.kind == kZKExternalValueKindInteger;
        // The 64-bit number lets one function serve both kinds. It has already checked the range
        // for the sign asked for, so the casts below lose nothing.
        if (const uint32_t error = fetchInteger(value, options, isSigned, number))
            return error;
        if (isSigned)
            *static_cast<int32_t*>(result) = static_cast<int32_t>(number);
        else
            *static_cast<uint32_t*>(result) = static_cast<uint32_t>(number);
        return kZKExternalErrorNone;
    }
    case kZKExternalValueKindReal:
        return fetchReal(value, options, *static_cast<double*>(result));
    case kZKExternalValueKindBinaryString:
    case kZKExternalValueKindCString:
    case kZKExternalValueKindCharacter: {
        // All three kinds go through the handle's buffer, so fetching even one character replaces
        // text fetched before.
        std::string& bytes = handle->buffer();
        if (const uint32_t error = fetchText(handle, options, bytes))
            return error;
        // Empty text gives the zero character, and longer text only its first one.
        if (options.kind == kZKExternalValueKindCharacter) {
            *static_cast<char*>(result) = bytes.empty() ? '\0' : bytes.front();
        } else if (options.kind == kZKExternalValueKindBinaryString) {
            *static_cast<ZKExternalBytes*>(result) = {bytes.data(), static_cast<uint32_t>(bytes.size())};
        } else {
            // A reader of the C string would stop at an embedded zero, so such text is refused. As
            // a binary string, which carries its length, it passes.
            if (bytes.find('\0') != std::string::npos)
                return kZKExternalErrorNotAString;
            *static_cast<const char**>(result) = bytes.c_str();
        }
        return kZKExternalErrorNone;
    }
    case kZKExternalValueKindUTF8String:
    case kZKExternalValueKindUTF8CString: {
        // The native kinds use this buffer too, so a UTF-8 fetch ends the life of a native string
        // fetched earlier from the same handle, and the other way round.
        std::string& bytes = handle->buffer();
        if (const uint32_t error = fetchUTF8(handle, options, bytes))
            return error;
        if (options.kind == kZKExternalValueKindUTF8String)
            *static_cast<ZKExternalBytes*>(result) = {bytes.data(), static_cast<uint32_t>(bytes.size())};
        else
            *static_cast<const char**>(result) = bytes.c_str();
        return kZKExternalErrorNone;
    }
    case kZKExternalValueKindUTF16String:
    case kZKExternalValueKindUTF16CString: {
        ZKRef<ZKStringRef> text;
        if (const uint32_t error = ZKExternalValueToText(value, options, text))
            return error;
        // UTF-16 text has a buffer of its own, so fetching it leaves native and UTF-8 strings
        // valid.
        std::u16string& units = handle->units();
        units = ZKStringToStdUTF16(text);
        if (options.kind == kZKExternalValueKindUTF16String)
            *static_cast<ZKExternalUnits*>(result) = {reinterpret_cast<const uint16_t*>(units.data()),
                                                      static_cast<uint32_t>(units.size())};
        else
            *static_cast<const uint16_t**>(result) = reinterpret_cast<const uint16_t*>(units.c_str());
        return kZKExternalErrorNone;
    }
    default:
        // The object kinds are taken as one range of constants, so a new kind placed between these
        // two would be sent to fetchObject. The character kind is left out by name.
        if (options.kind >= kZKExternalValueKindNumberObject &&
            options.kind <= kZKExternalValueKindOwnedDictionaryObject && options.kind != kZKExternalValueKindCharacter)
            return fetchObject(handle, options, *static_cast<VXNativeRef*>(result));
        return kZKExternalErrorBadValueKind;
    }
}

namespace {

// A copy with a terminating zero in memory of the C library's, which the external frees; null when memory runs out.
template <typename Text>
typename Text::value_type* copyForCaller(const Text& text)
{
    using Unit = typename Text::value_type;
    // The extra unit is for the terminating zero: three UTF-16 units take 8 bytes. Even empty text
    // gets a block, which leaves null to mean failure.
    auto* copy = static_cast<Unit*>(malloc((text.size() + 1) * sizeof(Unit)));
    if (!copy)
        return nullptr;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}

} // namespace

// The text of kinds 7 to 10 is first converted into the handle's buffers and then copied out of them.
uint32_t ZKExternalValueFetch(ZKVariableRef handle, const ZKExternalValueOptions& options, void* result)
{
    // Fills in the whole result, lengths included. Below, only the pointers are exchanged for
    // those of the copies.
    if (const uint32_t error = ZKExternalValueToC(handle, options, result))
        return error;
    switch (options.kind) {
    case kZKExternalValueKindUTF8String:
    case kZKExternalValueKindUTF8CString: {
        const char* copy = copyForCaller(handle->buffer());
        if (!copy)
            return kZKExternalErrorOutOfMemory;
        if (options.kind == kZKExternalValueKindUTF8String)
            static_cast<ZKExternalBytes*>(result)->buffer = copy;
        else
            *static_cast<const char**>(result) = copy;
        return kZKExternalErrorNone;
    }
    case kZKExternalValueKindUTF16String:
    case kZKExternalValueKindUTF16CString: {
        const auto* copy = reinterpret_cast<const uint16_t*>(copyForCaller(handle->units()));
        if (!copy)
            return kZKExternalErrorOutOfMemory;
        if (options.kind == kZKExternalValueKindUTF16String)
            static_cast<ZKExternalUnits*>(result)->buffer = copy;
        else
            *static_cast<const uint16_t**>(result) = copy;
        return kZKExternalErrorNone;
    }
    // The other kinds keep what ZKExternalValueToC gave. Native strings among them still point
    // into the handle's buffer, so the external must not free them.
    default:
        return kZKExternalErrorNone;
    }
}

// Prints booleans and numbers directly, without making an engine value first, and sends the
// remaining kinds through ZKExternalValueFromC and ZKExternalValueToText.
uint32_t ZKExternalValueTextFromC(const ZKExternalValueOptions& options, const void* value, ZKRef<ZKStringRef>& result)
{
    ZKRef<ZKValueRef> converted;
    switch (options.kind) {
    case kZKExternalValueKindBoolean:
        result = ZKRef<ZKStringRef>::retain(*static_cast<const bool*>(value) ? kZKTrueString : kZKFalseString);
        return kZKExternalErrorNone;
    case kZKExternalValueKindInteger:
        return ZKStringFormat(result.out(), "%d", *static_cast<const int32_t*>(value)) ? kZKExternalErrorNone
                                                                                       : kZKExternalErrorOutOfMemory;
    case kZKExternalValueKindCardinal:
        return ZKStringFormat(result.out(), "%u", *static_cast<const uint32_t*>(value)) ? kZKExternalErrorNone
                                                                                        : kZKExternalErrorOutOfMemory;
    case kZKExternalValueKindReal:
        // A whole number given as a real still follows the real format: 5.0 with the decimal
        // format is 5.000000.
        return formatReal(*static_cast<const double*>(value), options, result) ? kZKExternalErrorNone
                                                                               : kZKExternalErrorOutOfMemory;
    case kZKExternalValueKindNumberObject: {
        VXNativeRef number = *static_cast<const VXNativeRef*>(value);
        if (VXNativeGetKind(number) != kVXNativeKindNumber)
            return kZKExternalErrorNotANumber;
        // An integer object is printed with all its digits, so 3000000000 never passes through a
        // real, and the number format option has no effect on it.
        if (!VXNativeNumberIsReal(number))
            return ZKStringFormat(result.out(), "%lld", static_cast<long long>(VXNativeNumberIntegerValue(number)))
                       ? kZKExternalErrorNone
                       : kZKExternalErrorOutOfMemory;
        return formatReal(VXNativeNumberRealValue(number), options, result) ? kZKExternalErrorNone
                                                                            : kZKExternalErrorOutOfMemory;
    }
    // Lists and dictionaries have no text form, so they are refused before an array is built for
    // nothing.
    case kZKExternalValueKindListObject:
    case kZKExternalValueKindDictionaryObject:
        return kZKExternalErrorBadValueKind;
    default:
        // A variable that holds an array passes the first step, as its value can be copied, and
        // fails in the second, where arrays are refused.
        if (const uint32_t error = ZKExternalValueFromC(options, value, converted))
            return error;
        return ZKExternalValueToText(converted, options, result);
    }
}

uint32_t ZKExternalKeyFromC(const ZKExternalValueOptions& options, const void* key, ZKRef<ZKNameRef>& result)
{
    // Keys are accepted only as zero-terminated strings, native or UTF-8. The cast below relies on
    // this, because for these two kinds the converted value is a string.
    if (options.kind != kZKExternalValueKindCString && options.kind != kZKExternalValueKindUTF8CString)
        return kZKExternalErrorBadValueKind;
    ZKRef<ZKValueRef> text;
    if (ZKExternalValueFromC(options, key, text) != kZKExternalErrorNone ||
        !ZKNameCreate(ZKValueCast<ZKStringRef>(text.get()), result.out()))
        return kZKExternalErrorOutOfMemory;
    return kZKExternalErrorNone;
}
