// Locales, and the break iterators and collators that depend on them. None of these is a value: each has its own
// release function.
#pragma once

#include <memory>

#include "foundation/text/text_types.h"

enum class ZKBreakIteratorType : uint32_t { Character, Word, Line, Sentence, Title };

enum class ZKLocaleOrientation : uint32_t { LeftToRight, RightToLeft, TopToBottom, BottomToTop, Unknown };

// What a break iterator answers when it runs out of boundaries (-1).
inline constexpr uint32_t kZKBreakIteratorDone = UINT32_MAX;

// One strength, which may be combined with the three switches.
using ZKCollatorFlags = uint32_t;
inline constexpr ZKCollatorFlags kZKCollatorStrengthPrimary = 1;
inline constexpr ZKCollatorFlags kZKCollatorStrengthSecondary = 2;
inline constexpr ZKCollatorFlags kZKCollatorStrengthTertiary = 3;
inline constexpr ZKCollatorFlags kZKCollatorStrengthQuaternary = 4;
inline constexpr ZKCollatorFlags kZKCollatorStrengthIdentical = 15;
inline constexpr ZKCollatorFlags kZKCollatorStrengthMask = 0x0F;
inline constexpr ZKCollatorFlags kZKCollatorNormalize = 0x10;
inline constexpr ZKCollatorFlags kZKCollatorNumeric = 0x20;
inline constexpr ZKCollatorFlags kZKCollatorIgnorePunctuation = 0x40;

// "en_US".
ZK_EXPORT ZKLocaleRef kZKDefaultLocale;

ZK_EXPORT bool ZKLocaleInitialize();
ZK_EXPORT void ZKLocaleFinalize();

ZK_EXPORT bool ZKLocaleCreateWithName(ZKStringRef name, ZKLocaleRef& result);
ZK_EXPORT bool ZKLocaleCreateWithWindowsLCID(uint32_t identifier, ZKLocaleRef& result);
ZK_EXPORT ZKLocaleRef ZKLocaleRetain(ZKLocaleRef locale);
ZK_EXPORT void ZKLocaleRelease(ZKLocaleRef locale);

// The results are borrowed from the locale.
ZK_EXPORT ZKStringRef ZKLocaleGetName(ZKLocaleRef locale);
ZK_EXPORT ZKStringRef ZKLocaleGetLanguage(ZKLocaleRef locale);
ZK_EXPORT ZKStringRef ZKLocaleGetCountry(ZKLocaleRef locale);
ZK_EXPORT ZKStringRef ZKLocaleGetScript(ZKLocaleRef locale);

// The names that speakers of the display locale's language use.
ZK_EXPORT bool ZKLocaleCopyDisplayName(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result);
ZK_EXPORT bool ZKLocaleCopyDisplayLanguage(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result);
ZK_EXPORT bool ZKLocaleCopyDisplayCountry(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result);
ZK_EXPORT bool ZKLocaleCopyDisplayScript(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result);

ZK_EXPORT ZKLocaleOrientation ZKLocaleGetLineOrientation(ZKLocaleRef locale);
ZK_EXPORT ZKLocaleOrientation ZKLocaleGetCharacterOrientation(ZKLocaleRef locale);

// Iterators of one locale and type share their text and position: finish with one before using another. The locale
// must outlive them.
ZK_EXPORT bool ZKLocaleBreakIteratorCreate(ZKLocaleRef locale, ZKBreakIteratorType type, ZKBreakIteratorRef& result);
ZK_EXPORT void ZKLocaleBreakIteratorRelease(ZKBreakIteratorRef iterator);
// Copies the text and moves to its start.
ZK_EXPORT bool ZKLocaleBreakIteratorSetText(ZKBreakIteratorRef iterator, ZKStringRef text);
ZK_EXPORT uint32_t ZKLocaleBreakIteratorNext(ZKBreakIteratorRef iterator);
// Moves by a number of boundaries, backwards when it is negative.
ZK_EXPORT uint32_t ZKLocaleBreakIteratorAdvance(ZKBreakIteratorRef iterator, int32_t count);
ZK_EXPORT bool ZKLocaleBreakIteratorIsBoundary(ZKBreakIteratorRef iterator, uint32_t offset);
ZK_EXPORT uint32_t ZKLocaleBreakIteratorBefore(ZKBreakIteratorRef iterator, uint32_t offset);
ZK_EXPORT uint32_t ZKLocaleBreakIteratorAfter(ZKBreakIteratorRef iterator, uint32_t offset);

ZK_EXPORT ZKCollatorFlags ZKLocaleCollatorFlagsForOptions(ZKStringOptions options);
ZK_EXPORT bool ZKLocaleCollatorCreate(ZKLocaleRef locale, ZKCollatorFlags flags, ZKCollatorRef& result);
ZK_EXPORT void ZKLocaleCollatorRelease(ZKCollatorRef collator);
// -1, 0 or 1.
ZK_EXPORT int32_t ZKLocaleCollatorCompare(ZKCollatorRef collator, const ZKUniChar* left, uint32_t leftCount,
                                          const ZKUniChar* right, uint32_t rightCount);
// The key ends with a 0 byte, which the size counts. The caller frees it with ZKMemoryDeleteArray.
ZK_EXPORT bool ZKLocaleCollatorGetSortKey(ZKCollatorRef collator, const ZKUniChar* units, uint32_t count, uint8_t*& key,
                                          uint32_t& size);

// These two make a collator for the one call.
ZK_EXPORT int32_t ZKLocaleCompareStrings(ZKLocaleRef locale, ZKCollatorFlags flags, const ZKUniChar* left,
                                         uint32_t leftCount, const ZKUniChar* right, uint32_t rightCount);
ZK_EXPORT bool ZKLocaleGetSortKey(ZKLocaleRef locale, ZKCollatorFlags flags, const ZKUniChar* units, uint32_t count,
                                  uint8_t*& key, uint32_t& size);

struct ZKLocaleReleaser {
    void operator()(ZKLocaleRef locale) const { ZKLocaleRelease(locale); }
    void operator()(ZKBreakIteratorRef iterator) const { ZKLocaleBreakIteratorRelease(iterator); }
    void operator()(ZKCollatorRef collator) const { ZKLocaleCollatorRelease(collator); }
};

using ZKOwnedLocale = std::unique_ptr<__ZKLocale, ZKLocaleReleaser>;
using ZKOwnedBreakIterator = std::unique_ptr<__ZKBreakIterator, ZKLocaleReleaser>;
using ZKOwnedCollator = std::unique_ptr<__ZKCollator, ZKLocaleReleaser>;

// An iterator at the start of the text, and a collator; null on failure.
ZKOwnedBreakIterator ZKLocaleOpenBreakIterator(ZKLocaleRef locale, ZKBreakIteratorType type, ZKStringRef text);
ZKOwnedCollator ZKLocaleOpenCollator(ZKLocaleRef locale, ZKCollatorFlags flags);
