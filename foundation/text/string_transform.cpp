// Whole-string transformations: case mapping, normal forms and the lossy native form.
#include <algorithm>
#include <functional>

#include "foundation/text/string_storage.h"
#include "foundation/text/unicode.h"

namespace {

// `mapUnits` is one of the run conversions of the character layer.
template <typename Mapping>
bool createMapped(ZKTextView text, Mapping mapUnits, ZKStringRef& result)
{
    ZKBlockPtr<ZKUniChar> units;
    uint32_t count;
    // `count` has no value until the mapping succeeds, so the short circuit keeps it from being
    // read after a failure. It may differ from the length of the input.
    return mapUnits(text.units(), text.length(), units.out(), count) &&
           ZKStringCreateWithChars(units.get(), count, result);
}

// A native string is mapped in place, one character for one, and `mapUnits`, with any locale bound
// to it, goes unused. Other text can change length, as when ß becomes SS, so a new string is built
// first and a failed mapping leaves the original as it was.
template <typename Mapping>
bool mapCase(ZKStringRef string, void (*mapNative)(ZKNativeChar*, uint32_t), Mapping mapUnits)
{
    if (ZKStringIsNative(string)) {
        if (!ZKStringReserve(string, 0))
            return false;
        mapNative(static_cast<ZKNativeChar*>(string->chars), string->length);
        ZKStringForgetFrom(string, 0);
        return true;
    }

    ZKRef<ZKStringRef> mapped;
    if (!createMapped(ZKStringGetView(string), mapUnits, mapped.out()))
        return false;
    ZKStringAssign(string, std::move(mapped));
    return true;
}

bool copyNormalised(ZKStringRef string, decltype(ZKUnicodeNormaliseNFC)* normalise, ZKStringRef& result)
{
    ZKTextView text = ZKStringGetView(string);
    if (!text.isNative())
        return createMapped(text, normalise, result);

    // ASCII is in every normal form.
    if (std::all_of(text.nativeChars(), text.nativeChars() + text.length(),
                    [](ZKNativeChar code) { return code < kZKAsciiLimit; }))
        return ZKStringCopy(string, result);
    // The temporary UTF-16 string lives until the end of the full expression, so its data outlasts
    // the call. One native character becomes one unit, hence the unchanged length.
    return createMapped({ZKStringToStdUTF16(string).data(), text.length()}, normalise, result);
}

} // namespace

bool ZKStringFold(ZKStringRef string, ZKStringOptions options)
{
    return !ZKStringOptionsFoldCase(options) || mapCase(string, ZKNativeCharsLowercase, ZKUnicodeFold);
}

bool ZKStringLowercase(ZKStringRef string, ZKLocaleRef locale)
{
    return mapCase(string, ZKNativeCharsLowercase, std::bind_front(ZKUnicodeLowercase, locale));
}

bool ZKStringUppercase(ZKStringRef string, ZKLocaleRef locale)
{
    return mapCase(string, ZKNativeCharsUppercase, std::bind_front(ZKUnicodeUppercase, locale));
}

bool ZKStringNormalizedCopyNFC(ZKStringRef string, ZKStringRef& result)
{
    // Native text counts as composed already. The other forms cannot skip it: NFD splits é, and
    // NFKC turns the native micro sign into U+03BC.
    return ZKStringIsNative(string) ? ZKStringCopy(string, result)
                                    : copyNormalised(string, ZKUnicodeNormaliseNFC, result);
}

bool ZKStringNormalizedCopyNFD(ZKStringRef string, ZKStringRef& result)
{
    return copyNormalised(string, ZKUnicodeNormaliseNFD, result);
}

bool ZKStringNormalizedCopyNFKC(ZKStringRef string, ZKStringRef& result)
{
    return copyNormalised(string, ZKUnicodeNormaliseNFKC, result);
}

bool ZKStringNormalizedCopyNFKD(ZKStringRef string, ZKStringRef& result)
{
    return copyNormalised(string, ZKUnicodeNormaliseNFKD, result);
}

bool ZKStringNativeCopy(ZKStringRef string, ZKStringRef& result)
{
    ZKRef<ZKStringRef> composed;
    // The loop below maps only clusters of one unit, so composing comes first: e and U+0301 become
    // a single é instead of a substitute.
    if (!ZKStringNormalizedCopyNFC(string, composed.out()))
        return false;
    ZKTextView text = ZKStringGetView(composed);
    if (text.isNative())
        return ZKStringCopy(composed, result);

    std::string chars;
    for (uint32_t start = 0; start < text.length();) {
        // A cluster yields one character, however long. For the units x, D83D, DE00 the ends are 1
        // and 3, which gives x and one substitute.
        uint32_t end = std::min(ZKStringNextGraphemeBoundary(composed, start), text.length());
        chars +=
            static_cast<char>(end == start + 1 ? ZKUnicodeCharToNativeLossy(text[start]) : kZKNativeSubstituteChar);
        start = end;
    }
    return ZKStringCreateWithView(ZKTextView(chars), result);
}
