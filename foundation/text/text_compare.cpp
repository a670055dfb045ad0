// Comparing, hashing and matching runs of text in either storage.
#include "foundation/text/text_compare.h"

#include "foundation/text/string_storage.h"
#include "foundation/text/text_filter.h"

namespace {

using Direction = ZKTextFilter::Direction;

constexpr ZKHash kFnvOffsetBasis = 0x811C9DC5;
constexpr ZKHash kFnvPrime = 0x01000193;

// The micro sign and the capital omega are native, but what they fold to is not.
constexpr ZKCodepoint kGreekSmallMu = 0x03BC;
constexpr ZKCodepoint kGreekSmallOmega = 0x03C9;

// The order of an array's keys comes from this hash, so it cannot change.
ZKHash hashCodepoint(ZKHash hash, ZKCodepoint codepoint)
{
    // FNV-1a over the two low bytes, the lowest first. Higher bits are left out, so U+1F600 and
    // U+F600 hash alike and equality has to tell them apart.
    hash = (hash ^ static_cast<uint8_t>(codepoint)) * kFnvPrime;
    return (hash ^ static_cast<uint8_t>(codepoint >> 8)) * kFnvPrime;
}

// `filtered` has already been folded and composed as the options ask, so the question is whether
// some native character could have produced it. The mapped code itself is not needed.
bool comesFromNativeChar(ZKCodepoint filtered, ZKStringOptions options)
{
    ZKNativeChar code;
    return filtered < kZKAsciiLimit || ZKUnicodeMapToNative(filtered, code) ||
           (ZKStringOptionsFoldCase(options) && (filtered == kGreekSmallMu || filtered == kGreekSmallOmega));
}

// Exact comparison rejects such text by itself, and normalising comparison has to look closer.
bool isRejectedByNative(ZKTextView text, ZKTextView other, ZKStringOptions options)
{
    // Under plain caseless comparison the filters can agree where this still says no: the native
    // micro sign folds to U+03BC, but a text holding U+03BC itself has no native form. Only a
    // native first argument is ever rejected, so a symmetric test needs both orders.
    return options == kZKStringOptionCompareCaseless && text.isNative() && !ZKTextCanBeNative(other);
}

void skipShared(ZKTextFilter& left, ZKTextFilter& right)
{
    // Both filters need data before their code points may be read. They stop at the first
    // difference or where the shorter stream ends, and the callers read the outcome from those
    // positions.
    while (left.hasData() && right.hasData() && left.getNextCodepoint() == right.getNextCodepoint()) {
        left.advanceCursor();
        right.advanceCursor();
    }
}

ZKSharedChars filterShared(ZKTextView text, ZKTextView other, ZKStringOptions options, Direction direction)
{
    ZKTextFilter textFilter(text, options, direction);
    ZKTextFilter otherFilter(other, options, direction);
    skipShared(textFilter, otherFilter);
    // The length is in units of `text`, not of `other`: when normalising, e and U+0301 matched
    // against é give 2. The match is whole once `other` is used up, whatever remains of `text`.
    return {textFilter.consumedLength(), !otherFilter.hasData() && !isRejectedByNative(text, other, options)};
}

// Of the options, only case folding counts.
int32_t compareNative(ZKTextView left, ZKTextView right, ZKStringOptions options)
{
    const bool foldsCase = ZKStringOptionsFoldCase(options);
    uint32_t count = std::min(left.length(), right.length());
    uint32_t index = ZKNativeCharsSharedPrefix(left.nativeChars(), right.nativeChars(), count, options);
    // One run is a prefix of the other, so the shorter sorts first. The unsigned difference wraps
    // and the cast restores its sign: lengths 3 and 5 give -2.
    if (index == count)
        return static_cast<int32_t>(left.length() - right.length());

    ZKNativeChar leftCode = left.nativeChars()[index];
    ZKNativeChar rightCode = right.nativeChars()[index];
    // The folded codes decide the order as well as equality: B against a gives 1 when folding, but
    // -31 when exact.
    return foldsCase ? ZKNativeCharLowercase(leftCode) - ZKNativeCharLowercase(rightCode) : leftCode - rightCode;
}

// Makes null equal to an empty string in the equality functions that go through here.
ZKTextView viewOrEmpty(ZKStringRef string)
{
    return string ? ZKStringGetView(string) : ZKTextView();
}

bool reportWhole(ZKSharedChars shared, uint32_t* matchedLength)
{
    // The caller's variable is written only on a whole match and otherwise keeps its old value.
    if (shared.isWhole && matchedLength)
        *matchedLength = shared.length;
    return shared.isWhole;
}

} // namespace

bool ZKStringsCantBeEqualToNativeChars(ZKTextView text, ZKStringOptions options)
{
    if (text.isNative() || !ZKStringOptionsNormalize(options))
        return !ZKTextCanBeNative(text);
    // Normalising can compose units into a native character, so an e followed by U+0301 is judged
    // as é. The first code point that no native character could yield settles the answer.
    for (ZKTextFilter filter(text, options); filter.hasData(); filter.advanceCursor()) {
        if (!comesFromNativeChar(filter.getNextCodepoint(), options))
            return true;
    }
    return false;
}

bool ZKStringsAreEqualChars(ZKTextView left, ZKTextView right, ZKStringOptions options)
{
    if (left.isEmpty() || right.isEmpty())
        return left.length() == right.length();

    bool sameLength = left.length() == right.length();
    // With the same storage, equal bytes are equal under any options. Native runs are decided here
    // for good, since folding them never changes the length.
    if (left.isNative() == right.isNative()) {
        if (sameLength &&
            std::memcmp(left.data(), right.data(), ZKStringByteCount(left.length(), left.isNative())) == 0)
            return true;
        if (left.isNative())
            return sameLength && ZKStringOptionsFoldCase(options) && compareNative(left, right, options) == 0;
    }
    // Folding keeps the number of units, so without normalising different lengths cannot match.
    // With it they can, as é and e with U+0301 have lengths 1 and 2.
    if (!sameLength && !ZKStringOptionsNormalize(options))
        return false;
    return ZKStringsCompareChars(left, right, options) == 0 && !isRejectedByNative(left, right, options) &&
           !isRejectedByNative(right, left, options);
}

// Zero does not always mean equal: `ZKStringsAreEqualChars` also applies the native rejection,
// which has no place in an ordering.
int32_t ZKStringsCompareChars(ZKTextView left, ZKTextView right, ZKStringOptions options)
{
    if (left.isNative() && right.isNative())
        return compareNative(left, right, options);

    ZKTextFilter leftFilter(left, options);
    ZKTextFilter rightFilter(right, options);
    skipShared(leftFilter, rightFilter);
    if (leftFilter.hasData() && rightFilter.hasData())
        return static_cast<int32_t>(leftFilter.getNextCodepoint() - rightFilter.getNextCodepoint());
    // At least one stream has ended, and the one that ended first sorts first: 0 - 1 gives -1, and
    // two ended streams give 0.
    return int32_t{leftFilter.hasData()} - int32_t{rightFilter.hasData()};
}

ZKHash ZKStringsHashChars(ZKTextView text, ZKStringOptions options)
{
    ZKHash hash = kFnvOffsetBasis;
    if (!text.isNative()) {
        for (ZKTextFilter filter(text, options); filter.hasData(); filter.advanceCursor())
            hash = hashCodepoint(hash, filter.getNextCodepoint());
        return hash;
    }

    // Native text must hash as the same text does through the filter, so codes beyond ASCII are
    // hashed as Unicode. They are also folded there, not with the native lowercase: the micro sign
    // has to hash as U+03BC.
    bool foldsCase = ZKStringOptionsFoldCase(options);
    for (ZKNativeChar code : std::span(text.nativeChars(), text.length())) {
        if (code < kZKAsciiLimit)
            hash = hashCodepoint(hash, foldsCase ? ZKNativeCharLowercase(code) : code);
        else if (foldsCase)
            hash = hashCodepoint(hash, ZKUnicodeFoldCodepoint(ZKNativeCharToUnicode(code)));
        else
            hash = hashCodepoint(hash, ZKNativeCharToUnicode(code));
    }
    return hash;
}

ZKSharedChars ZKStringsSharedPrefixChars(ZKTextView text, ZKTextView other, ZKStringOptions options)
{
    if (!text.isNative() || !other.isNative())
        return filterShared(text, other, options, Direction::Forward);
    uint32_t length = ZKNativeCharsSharedPrefix(text.nativeChars(), other.nativeChars(),
                                                std::min(text.length(), other.length()), options);
    // For Foobar and foo, caseless, three characters are compared and all are shared, so the
    // result is 3 and whole.
    return {length, length == other.length()};
}

ZKSharedChars ZKStringsSharedSuffixChars(ZKTextView text, ZKTextView other, ZKStringOptions options)
{
    // The filters run from the ends, so the length counts back from the end of `text`.
    return filterShared(text, other, options, Direction::Backward);
}

bool ZKStringIsEqualTo(ZKStringRef string, ZKStringRef other, ZKStringOptions options)
{
    // Identity answers at once under any options, and covers two nulls.
    return string == other || ZKStringsAreEqualChars(viewOrEmpty(string), viewOrEmpty(other), options);
}

bool ZKStringIsEqualToNativeChars(ZKStringRef string, const ZKNativeChar* chars, uint32_t count,
                                  ZKStringOptions options)
{
    return ZKStringsAreEqualChars(viewOrEmpty(string), {chars, count}, options);
}

bool ZKStringIsEqualToCString(ZKStringRef string, const char* chars, ZKStringOptions options)
{
    return ZKStringsAreEqualChars(viewOrEmpty(string), ZKTextView(chars), options);
}

bool ZKStringCantBeEqualToNative(ZKStringRef string, ZKStringOptions options)
{
    return ZKStringsCantBeEqualToNativeChars(ZKStringGetView(string), options);
}

bool ZKStringSubstringIsEqualTo(ZKStringRef string, ZKRange range, ZKStringRef other, ZKStringOptions options)
{
    return ZKStringSubstringIsEqualToSubstring(string, range, other, kZKRangeAll, options);
}

bool ZKStringSubstringIsEqualToSubstring(ZKStringRef string, ZKRange range, ZKStringRef other, ZKRange otherRange,
                                         ZKStringOptions options)
{
    // Slicing comes first, so normalising sees nothing outside the ranges: an e whose U+0301 lies
    // just beyond its range still equals a plain e.
    return ZKStringsAreEqualChars(viewOrEmpty(string).slice(range), viewOrEmpty(other).slice(otherRange), options);
}

int32_t ZKStringCompareTo(ZKStringRef string, ZKStringRef other, ZKStringOptions options)
{
    // Unlike in the equality functions, null is not replaced by an empty view here.
    return ZKStringsCompareChars(ZKStringGetView(string), ZKStringGetView(other), options);
}

ZKHash ZKStringHash(ZKStringRef string, ZKStringOptions options)
{
    return ZKStringsHashChars(ZKStringGetView(string), options);
}

bool ZKStringBeginsWith(ZKStringRef string, ZKStringRef prefix, ZKStringOptions options, uint32_t* matchedLength)
{
    // The matched length is in units of `string` and can differ from the length of `prefix` when
    // normalising, so use it to step past the match.
    return reportWhole(ZKStringsSharedPrefixChars(ZKStringGetView(string), ZKStringGetView(prefix), options),
                       matchedLength);
}

bool ZKStringEndsWith(ZKStringRef string, ZKStringRef suffix, ZKStringOptions options, uint32_t* matchedLength)
{
    return reportWhole(ZKStringsSharedSuffixChars(ZKStringGetView(string), ZKStringGetView(suffix), options),
                       matchedLength);
}

bool ZKStringBeginsWithCString(ZKStringRef string, const char* prefix, ZKStringOptions options)
{
    return ZKStringsSharedPrefixChars(ZKStringGetView(string), ZKTextView(prefix), options).isWhole;
}

bool ZKStringEndsWithCString(ZKStringRef string, const char* suffix, ZKStringOptions options)
{
    return ZKStringsSharedSuffixChars(ZKStringGetView(string), ZKTextView(suffix), options).isWhole;
}

bool ZKStringSharedPrefix(ZKStringRef string, ZKRange range, ZKStringRef other, ZKStringOptions options,
                          uint32_t& matchedLength)
{
    ZKSharedChars shared =
        ZKStringsSharedPrefixChars(ZKStringGetView(string).slice(range), ZKStringGetView(other), options);
    // Stored even without a whole match, and counted from the start of the range: abcdef from
    // offset 2 against cdx gives 2 and false.
    matchedLength = shared.length;
    return shared.isWhole;
}

bool ZKStringSharedSuffix(ZKStringRef string, ZKRange range, ZKStringRef other, ZKStringOptions options,
                          uint32_t& matchedLength)
{
    ZKSharedChars shared =
        ZKStringsSharedSuffixChars(ZKStringGetView(string).slice(range), ZKStringGetView(other), options);
    // Counted back from the end of the range, and stored for a partial match too: abcd against xcd
    // gives 2 and false.
    matchedLength = shared.length;
    return shared.isWhole;
}
