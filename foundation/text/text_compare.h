// Comparing, hashing and matching runs of text in either storage. The string operations of the same names are built on
// these.
#pragma once

#include "foundation/text/text_types.h"
#include "foundation/text/text_view.h"

// What two texts have in common at one end.
struct ZKSharedChars {
    // In units of the first text.
    uint32_t length;
    // Whether that is the whole of the second text.
    bool isWhole;
};

// True when it is certain that the text neither equals nor occurs in any native text.
bool ZKStringsCantBeEqualToNativeChars(ZKTextView text, ZKStringOptions options);
bool ZKStringsAreEqualChars(ZKTextView left, ZKTextView right, ZKStringOptions options);
int32_t ZKStringsCompareChars(ZKTextView left, ZKTextView right, ZKStringOptions options);
ZKHash ZKStringsHashChars(ZKTextView text, ZKStringOptions options);
ZKSharedChars ZKStringsSharedPrefixChars(ZKTextView text, ZKTextView other, ZKStringOptions options);
ZKSharedChars ZKStringsSharedSuffixChars(ZKTextView text, ZKTextView other, ZKStringOptions options);
bool ZKStringsWildcardMatchChars(ZKTextView text, ZKTextView pattern, ZKStringOptions options);
// The same, except that a set's range runs over native codes when its ends and the character have native forms, so
// that text which the native character set holds matches alike in either storage.
bool ZKStringsWildcardMatchNativeRanges(ZKTextView text, ZKTextView pattern, ZKStringOptions options);

// The number of leading characters, of `count`, that two native runs share. Of the options, only case folding counts.
inline uint32_t ZKNativeCharsSharedPrefix(const ZKNativeChar* left, const ZKNativeChar* right, uint32_t count,
                                          ZKStringOptions options)
{
    const bool foldsCase = ZKStringOptionsFoldCase(options);
    uint32_t index = 0;
    while (index < count && (left[index] == right[index] ||
                             (foldsCase && ZKNativeCharLowercase(left[index]) == ZKNativeCharLowercase(right[index]))))
        ++index;
    return index;
}
