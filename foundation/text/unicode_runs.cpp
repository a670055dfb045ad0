// Normalisation and case conversion of runs of UTF-16 units.
#include <unicode/normalizer2.h>

#include "foundation/memory.h"
#include "foundation/text/icu_bridge.h"
#include "foundation/text/unicode.h"
#include "foundation/text/unit_traits.h"

namespace {

using icu::Normalizer2;
using NormalizerGetter = const Normalizer2* (*)(UErrorCode&);

// Gives the caller a new array of its own. It has one unit more than the text, so even empty text
// asks for an array of one, and resultCount leaves that unit out. On failure resultCount is not
// touched.
bool copyOut(const icu::UnicodeString& text, ZKUniChar*& result, uint32_t& resultCount)
{
    // A bogus string, which ICU uses for a failed operation, has length 0 and would otherwise pass
    // for an empty result.
    if (text.isBogus() || !ZKMemoryNewArray(text.length() + 1, result))
        return false;
    text.extract(0, text.length(), result);
    resultCount = text.length();
    return true;
}

bool normalise(NormalizerGetter getNormalizer, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
               uint32_t& resultCount)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns the instance and shares it, so it is never deleted here. It may be used only once
    // the status has been checked.
    const Normalizer2* normalizer = getNormalizer(status);
    if (U_FAILURE(status))
        return false;
    icu::UnicodeString text = normalizer->normalize(ZKBorrowAsICUString(units, count), status);
    return U_SUCCESS(status) && copyOut(text, result, resultCount);
}

// False means either that the text is not in the form or that ICU failed; callers cannot tell the
// two apart.
bool isNormalised(NormalizerGetter getNormalizer, const ZKUniChar* units, uint32_t count)
{
    UErrorCode status = U_ZERO_ERROR;
    const Normalizer2* normalizer = getNormalizer(status);
    // The status is tested twice because isNormalized can itself fail, and its answer then counts
    // for nothing.
    return U_SUCCESS(status) && normalizer->isNormalized(ZKBorrowAsICUString(units, count), status) &&
           U_SUCCESS(status);
}

} // namespace

bool ZKUnicodeNormaliseNFC(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount)
{
    // Composing can shorten the text: "e" followed by U+0301 becomes U+00E9, so a count of 2 gives
    // a resultCount of 1.
    return normalise(Normalizer2::getNFCInstance, units, count, result, resultCount);
}

bool ZKUnicodeIsNormalisedNFC(const ZKUniChar* units, uint32_t count)
{
    return isNormalised(Normalizer2::getNFCInstance, units, count);
}

bool ZKUnicodeNormaliseNFD(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount)
{
    return normalise(Normalizer2::getNFDInstance, units, count, result, resultCount);
}

bool ZKUnicodeIsNormalisedNFD(const ZKUniChar* units, uint32_t count)
{
    return isNormalised(Normalizer2::getNFDInstance, units, count);
}

bool ZKUnicodeNormaliseNFKC(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount)
{
    return normalise(Normalizer2::getNFKCInstance, units, count, result, resultCount);
}

bool ZKUnicodeIsNormalisedNFKC(const ZKUniChar* units, uint32_t count)
{
    return isNormalised(Normalizer2::getNFKCInstance, units, count);
}

bool ZKUnicodeNormaliseNFKD(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount)
{
    return normalise(Normalizer2::getNFKDInstance, units, count, result, resultCount);
}

bool ZKUnicodeIsNormalisedNFKD(const ZKUniChar* units, uint32_t count)
{
    return isNormalised(Normalizer2::getNFKDInstance, units, count);
}

bool ZKUnicodeLowercase(ZKLocaleRef locale, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                        uint32_t& resultCount)
{
    return copyOut(ZKBorrowAsICUString(units, count).toLower(*ZKLocaleGetICULocale(locale)), result, resultCount);
}

bool ZKUnicodeUppercase(ZKLocaleRef locale, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                        uint32_t& resultCount)
{
    // The result can be longer than the source: "ß" becomes "SS", so one unit gives two.
    return copyOut(ZKBorrowAsICUString(units, count).toUpper(*ZKLocaleGetICULocale(locale)), result, resultCount);
}

bool ZKUnicodeTitlecase(ZKLocaleRef locale, const ZKUniChar* units, uint32_t count, ZKUniChar*& result,
                        uint32_t& resultCount)
{
    // With no break iterator given, ICU finds the words itself by the locale's rules.
    return copyOut(ZKBorrowAsICUString(units, count).toTitle(nullptr, *ZKLocaleGetICULocale(locale)), result,
                   resultCount);
}

// Folds each code point by itself and without a locale, so the length never changes; "ß", for one,
// does not become "ss".
bool ZKUnicodeFold(const ZKUniChar* units, uint32_t count, ZKUniChar*& result, uint32_t& resultCount)
{
    if (!ZKMemoryNewArray(count + 1, result))
        return false;

    // Simple folding never moves a character into or out of the Basic Multilingual Plane.
    ZKTextView text(units, count);
    // One index serves both for reading and writing. For the units 0041 D801 DC00 it goes from 0
    // to 1 and then, past the pair, to 3.
    for (uint32_t index = 0; index < count;)
        index += ZKUnicodeCodepointToUTF16(ZKUnicodeFoldCodepoint(text.codepointAt(index)), result + index) ? 2 : 1;
    resultCount = count;
    return true;
}
