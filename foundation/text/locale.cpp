// Locales, and the break iterators and collators that depend on them.
#include "foundation/text/locale.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/uloc.h>

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "foundation/text/icu_bridge.h"

// Wraps ICU's locales, break iterators and collators in handles that the rest of the library can
// hold without seeing ICU types. A locale starts as a bare name, and the ICU locale behind it is
// made when a getter, iterator or collator first asks for it. Break iterator handles are thin:
// they refer to one ICU iterator per type that the locale keeps, along with its text. Collators
// are made afresh for each handle, which owns its own. The default locale exists between
// ZKLocaleInitialize and ZKLocaleFinalize.
ZKLocaleRef kZKDefaultLocale;

namespace {

using icu::BreakIterator;

// In the order of ZKBreakIteratorType. Title boundaries are word boundaries since Unicode 4.
constexpr std::array kBreakIteratorFactories = {
    BreakIterator::createCharacterInstance, BreakIterator::createWordInstance, BreakIterator::createLineInstance,
    BreakIterator::createSentenceInstance,  BreakIterator::createWordInstance,
};

} // namespace

// Opening an ICU iterator is costly, so a locale keeps one of each type.
struct ZKSharedBreakIterator {
    // ICU only points at the text.
    icu::UnicodeString text;
    // The handle that last set the text. Releasing a handle clears the text only if it is this
    // one.
    ZKBreakIteratorRef textOwner = nullptr;
    // Null until a handle of this type is first created. Declared after text so that it is
    // destroyed first, while the string it points at still exists.
    std::unique_ptr<BreakIterator> iterator;
};

struct __ZKLocale {
    // The creator holds the first reference.
    int32_t references = 1;
    // The Unicode library's locale is made from the name on first use: making one sets up that library's default
    // locale, and touches code that a run without text services never needs.
    std::string requestedName;
    std::once_flag icuMade;
    std::optional<icu::Locale> icuLocale;
    // This and the next three stay empty until their getter is first called. The locale holds the
    // strings, so a borrowed result lasts as long as the locale does.
    ZKRef<ZKStringRef> name;
    ZKRef<ZKStringRef> language;
    ZKRef<ZKStringRef> country;
    ZKRef<ZKStringRef> script;
    // Indexed by the value of ZKBreakIteratorType, as the factory table is.
    std::array<ZKSharedBreakIterator, kBreakIteratorFactories.size()> breakIterators;
};

struct __ZKBreakIterator {
    // Refers into the locale's array without retaining the locale.
    ZKSharedBreakIterator& shared;
};

struct __ZKCollator {
    // Not shared, so the attributes set for one handle do not affect another.
    std::unique_ptr<icu::Collator> collator;
};

namespace {

const icu::Locale& icuLocaleOf(ZKLocaleRef locale)
{
    // The name is parsed once, even if several threads arrive together. Later calls return the
    // same object, so references and pointers to it hold until the locale is deleted.
    std::call_once(locale->icuMade, [locale] { locale->icuLocale.emplace(locale->requestedName.c_str()); });
    return *locale->icuLocale;
}

ZKStringRef cachedString(ZKRef<ZKStringRef>& cache, const char* text)
{
    // The text is used only while the cache is empty. If the string cannot be made, the caller
    // gets the empty string instead of null.
    if (!cache && !ZKStringCreateWithCString(text, cache.out()))
        return kZKEmptyString;
    return cache;
}

using DisplayGetter = icu::UnicodeString& (icu::Locale::*)(const icu::Locale&, icu::UnicodeString&) const;

// The getter is a member pointer whose type picks the ICU overload that takes a display locale. It
// fills text and returns a reference to it, so text must live until the string has been created.
bool copyDisplayText(DisplayGetter getter, ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result)
{
    icu::UnicodeString text;
    return ZKStringCreateWithICUString((icuLocaleOf(locale).*getter)(icuLocaleOf(displayLocale), text), result);
}

ZKLocaleOrientation orientation(ULayoutType (*getter)(const char*, UErrorCode*), ZKLocaleRef locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // The status needs no check of its own: on failure ICU answers with its unknown layout, which
    // falls to the default case.
    switch (getter(icuLocaleOf(locale).getName(), &status)) {
    case ULOC_LAYOUT_LTR:
        return ZKLocaleOrientation::LeftToRight;
    case ULOC_LAYOUT_RTL:
        return ZKLocaleOrientation::RightToLeft;
    case ULOC_LAYOUT_TTB:
        return ZKLocaleOrientation::TopToBottom;
    case ULOC_LAYOUT_BTT:
        return ZKLocaleOrientation::BottomToTop;
    default:
        return ZKLocaleOrientation::Unknown;
    }
}

std::unique_ptr<icu::Collator> createCollator(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    // ICU reports falling back to a more general locale as a warning, which U_SUCCESS accepts.
    // Only a real error gives null.
    return U_SUCCESS(status) ? std::move(collator) : nullptr;
}

void configure(icu::Collator& collator, ZKCollatorFlags flags)
{
    constexpr std::pair<ZKCollatorFlags, UColAttributeValue> kStrengths[] = {
        {kZKCollatorStrengthPrimary, UCOL_PRIMARY},     {kZKCollatorStrengthSecondary, UCOL_SECONDARY},
        {kZKCollatorStrengthTertiary, UCOL_TERTIARY},   {kZKCollatorStrengthQuaternary, UCOL_QUATERNARY},
        {kZKCollatorStrengthIdentical, UCOL_IDENTICAL},
    };

    UErrorCode status = U_ZERO_ERROR;
    for (auto [strength, value] : kStrengths) {
        // Strengths are compared as whole values, not tested as bits, because 3 contains the bits
        // of 1 and 2. Flags of 0x13 thus mean tertiary plus normalization. If no strength matches,
        // the collator keeps its own.
        if ((flags & kZKCollatorStrengthMask) == strength)
            collator.setAttribute(UCOL_STRENGTH, value, status);
    }
    if (flags & kZKCollatorNormalize)
        collator.setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    if (flags & kZKCollatorNumeric)
        collator.setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    // Shifted handling makes ICU pass over spaces and punctuation at primary to tertiary strength;
    // from quaternary on they count again.
    if (flags & kZKCollatorIgnorePunctuation)
        collator.setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
}

// ICU takes signed lengths and offsets. A plain cast would turn UINT32_MAX into -1, which ICU
// often reads as "ends at a null unit"; here it becomes INT32_MAX.
int32_t icuOffset(uint32_t offset)
{
    return static_cast<int32_t>(std::min<uint32_t>(offset, INT32_MAX));
}

} // namespace

// The Unicode library loads its data when a service first needs it, and missing data shows then: loading the table of
// converter names up front only made every run pay for it.
bool ZKLocaleInitialize()
{
    return ZKLocaleCreateWithName(ZKSTR("en_US"), kZKDefaultLocale);
}

void ZKLocaleFinalize()
{
    // The global is cleared before the release, so a second call releases null, which does
    // nothing.
    ZKLocaleRelease(std::exchange(kZKDefaultLocale, nullptr));
}

// Succeeds whatever the name says, since ICU does not see it until icuLocaleOf runs. The caller
// owns the one reference.
bool ZKLocaleCreateWithName(ZKStringRef name, ZKLocaleRef& result)
{
    result = new __ZKLocale;
    result->requestedName = ZKStringToStdNative(name);
    return true;
}

bool ZKLocaleCreateWithWindowsLCID(uint32_t identifier, ZKLocaleRef& result)
{
    char name[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    // Maps a Windows identifier to an ICU name, such as 0x0409 to en_US. The returned length is
    // used below because ICU treats a name without a terminator as a warning, not an error.
    int32_t length = uloc_getLocaleForLCID(identifier, name, sizeof(name), &status);
    ZKRef<ZKStringRef> nameString;
    return U_SUCCESS(status) &&
           ZKStringCreateWithView(ZKTextView(std::string_view(name, size_t(length))), nameString.out()) &&
           ZKLocaleCreateWithName(nameString, result);
}

ZKLocaleRef ZKLocaleRetain(ZKLocaleRef locale)
{
    // Unlike ZKLocaleRelease, this needs a locale that is not null.
    ++locale->references;
    return locale;
}

void ZKLocaleRelease(ZKLocaleRef locale)
{
    if (locale && --locale->references == 0)
        delete locale;
}

const icu::Locale* ZKLocaleGetICULocale(ZKLocaleRef locale)
{
    return &icuLocaleOf(locale);
}

ZKStringRef ZKLocaleGetName(ZKLocaleRef locale)
{
    // This is ICU's form of the name, which can differ from the requested one: "en-us" comes back
    // as "en_US".
    return cachedString(locale->name, icuLocaleOf(locale).getName());
}

bool ZKLocaleCopyDisplayName(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result)
{
    return copyDisplayText(&icu::Locale::getDisplayName, locale, displayLocale, result);
}

ZKStringRef ZKLocaleGetLanguage(ZKLocaleRef locale)
{
    return cachedString(locale->language, icuLocaleOf(locale).getLanguage());
}

bool ZKLocaleCopyDisplayLanguage(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result)
{
    return copyDisplayText(&icu::Locale::getDisplayLanguage, locale, displayLocale, result);
}

ZKStringRef ZKLocaleGetCountry(ZKLocaleRef locale)
{
    return cachedString(locale->country, icuLocaleOf(locale).getCountry());
}

bool ZKLocaleCopyDisplayCountry(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result)
{
    return copyDisplayText(&icu::Locale::getDisplayCountry, locale, displayLocale, result);
}

ZKStringRef ZKLocaleGetScript(ZKLocaleRef locale)
{
    // Holds only a script that the name itself states, so "en_US" gives an empty string and not
    // "Latn".
    return cachedString(locale->script, icuLocaleOf(locale).getScript());
}

bool ZKLocaleCopyDisplayScript(ZKLocaleRef locale, ZKLocaleRef displayLocale, ZKStringRef& result)
{
    return copyDisplayText(&icu::Locale::getDisplayScript, locale, displayLocale, result);
}

ZKLocaleOrientation ZKLocaleGetLineOrientation(ZKLocaleRef locale)
{
    return orientation(uloc_getLineOrientation, locale);
}

ZKLocaleOrientation ZKLocaleGetCharacterOrientation(ZKLocaleRef locale)
{
    return orientation(uloc_getCharacterOrientation, locale);
}

bool ZKStringCreateWithICUString(const icu::UnicodeString& text, ZKStringRef& result)
{
    // The length is passed because ICU's buffer need not end with a null unit.
    return ZKStringCreateWithChars(text.getBuffer(), text.length(), result);
}

bool ZKStringSetICUString(ZKStringRef string, icu::UnicodeString& text)
{
    // Opens the string's own buffer for writing, with room for the whole text. Until releaseBuffer
    // is called, the ICU string cannot be used for anything else.
    ZKUniChar* units = text.remove().getBuffer(icuOffset(ZKStringGetLength(string)));
    if (!units)
        return ZKErrorThrowOutOfMemory();
    // Closes the buffer and sets the length to the number of units actually copied.
    text.releaseBuffer(icuOffset(ZKStringGetChars(string, kZKRangeAll, units)));
    return true;
}

bool ZKLocaleBreakIteratorCreate(ZKLocaleRef locale, ZKBreakIteratorType type, ZKBreakIteratorRef& result)
{
    auto index = static_cast<size_t>(type);
    // Rejects values outside the enumeration before they index the two arrays.
    if (index >= kBreakIteratorFactories.size())
        return false;

    ZKSharedBreakIterator& shared = locale->breakIterators[index];
    if (!shared.iterator) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<BreakIterator> iterator(kBreakIteratorFactories[index](icuLocaleOf(locale), status));
        if (U_FAILURE(status))
            return false;
        // Stored only on success, so a failed attempt leaves the slot empty and the next call
        // tries again.
        shared.iterator = std::move(iterator);
    }
    // The new handle has no text of its own. Until it sets one, it sees the text and position that
    // another handle of this type left behind.
    result = new __ZKBreakIterator{shared};
    return true;
}

void ZKLocaleBreakIteratorRelease(ZKBreakIteratorRef iterator)
{
    // If handles A and B share a slot and B set the text last, releasing A must leave B's text
    // alone. Releasing B empties the slot but keeps the ICU iterator for reuse.
    if (iterator && iterator->shared.textOwner == iterator) {
        ZKLocaleBreakIteratorSetText(iterator, kZKEmptyString);
        // Setting the empty text has just made this handle the owner again, and it is about to be
        // deleted. A stale pointer could match a later handle at the same address.
        iterator->shared.textOwner = nullptr;
    }
    delete iterator;
}

bool ZKLocaleBreakIteratorSetText(ZKBreakIteratorRef iterator, ZKStringRef text)
{
    // Copied into a local first, so that a failure leaves the shared text and its owner as they
    // were.
    icu::UnicodeString copy;
    if (!ZKStringSetICUString(text, copy))
        return false;

    ZKSharedBreakIterator& shared = iterator->shared;
    shared.text = std::move(copy);
    shared.textOwner = iterator;
    // Must follow the move, because ICU keeps pointing at shared.text and has to look at its new
    // contents.
    shared.iterator->setText(shared.text);
    return true;
}

ZKOwnedBreakIterator ZKLocaleOpenBreakIterator(ZKLocaleRef locale, ZKBreakIteratorType type, ZKStringRef text)
{
    ZKBreakIteratorRef created;
    if (!ZKLocaleBreakIteratorCreate(locale, type, created))
        return nullptr;
    // Owned before the text is set, so that a failure there also releases the handle.
    ZKOwnedBreakIterator iterator(created);
    return ZKLocaleBreakIteratorSetText(created, text) ? std::move(iterator) : nullptr;
}

uint32_t ZKLocaleBreakIteratorNext(ZKBreakIteratorRef iterator)
{
    // ICU's end marker of -1 becomes kZKBreakIteratorDone when converted. Offsets are in UTF-16
    // units: over the words of "Hi yo" the calls give 2, 3, 5 and then done.
    return iterator->shared.iterator->next();
}

uint32_t ZKLocaleBreakIteratorAdvance(ZKBreakIteratorRef iterator, int32_t count)
{
    // A count of 0 returns the current position without moving.
    return iterator->shared.iterator->next(count);
}

bool ZKLocaleBreakIteratorIsBoundary(ZKBreakIteratorRef iterator, uint32_t offset)
{
    // Not a pure query: ICU leaves the iterator on the first boundary at or after the offset.
    return iterator->shared.iterator->isBoundary(icuOffset(offset));
}

uint32_t ZKLocaleBreakIteratorBefore(ZKBreakIteratorRef iterator, uint32_t offset)
{
    // Strictly before the offset, and the iterator moves there. With the word boundaries of "Hi
    // yo", 3 gives 2, and 0 gives done.
    return iterator->shared.iterator->preceding(icuOffset(offset));
}

uint32_t ZKLocaleBreakIteratorAfter(ZKBreakIteratorRef iterator, uint32_t offset)
{
    // Strictly after the offset: 3 gives 5 in the same text, and an offset at the end gives done.
    return iterator->shared.iterator->following(icuOffset(offset));
}

ZKCollatorFlags ZKLocaleCollatorFlagsForOptions(ZKStringOptions options)
{
    // Matches the options as one whole value. The numeric and punctuation switches are not set
    // here, so a caller who wants them must add them.
    switch (options) {
    case kZKStringOptionCompareExact:
        return kZKCollatorStrengthIdentical;
    case kZKStringOptionCompareNonliteral:
        return kZKCollatorStrengthIdentical | kZKCollatorNormalize;
    case kZKStringOptionCompareCaseless:
        return kZKCollatorStrengthTertiary;
    default:
        // Secondary strength tells accents apart but not case.
        return kZKCollatorStrengthSecondary | kZKCollatorNormalize;
    }
}

ZKOwnedCollator ZKLocaleOpenCollator(ZKLocaleRef locale, ZKCollatorFlags flags)
{
    std::unique_ptr<icu::Collator> collator = createCollator(icuLocaleOf(locale));
    if (!collator)
        collator = createCollator(icu::Locale::getDefault());
    if (!collator)
        return nullptr;
    configure(*collator, flags);
    return ZKOwnedCollator(new __ZKCollator{std::move(collator)});
}

bool ZKLocaleCollatorCreate(ZKLocaleRef locale, ZKCollatorFlags flags, ZKCollatorRef& result)
{
    ZKOwnedCollator collator = ZKLocaleOpenCollator(locale, flags);
    if (!collator)
        return false;
    // Ownership passes to the caller, who must end it with ZKLocaleCollatorRelease. On failure the
    // result is not written.
    result = collator.release();
    return true;
}

void ZKLocaleCollatorRelease(ZKCollatorRef collator)
{
    delete collator;
}

int32_t ZKLocaleCollatorCompare(ZKCollatorRef collator, const ZKUniChar* left, uint32_t leftCount,
                                const ZKUniChar* right, uint32_t rightCount)
{
    UErrorCode status = U_ZERO_ERROR;
    return collator->collator->compare(left, icuOffset(leftCount), right, icuOffset(rightCount), status);
}

bool ZKLocaleCollatorGetSortKey(ZKCollatorRef collator, const ZKUniChar* units, uint32_t count, uint8_t*& key,
                                uint32_t& size)
{
    // With no buffer, ICU only reports the size it needs, including the final 0 byte. The second
    // call then fills an array of that size.
    int32_t needed = collator->collator->getSortKey(units, icuOffset(count), nullptr, 0);
    // ICU reports 0 when it cannot make a key. Nothing has been allocated at that point.
    if (needed == 0 || !ZKMemoryNewArray(needed, key))
        return false;
    size = collator->collator->getSortKey(units, icuOffset(count), key, needed);
    return true;
}

int32_t ZKLocaleCompareStrings(ZKLocaleRef locale, ZKCollatorFlags flags, const ZKUniChar* left, uint32_t leftCount,
                               const ZKUniChar* right, uint32_t rightCount)
{
    ZKOwnedCollator collator = ZKLocaleOpenCollator(locale, flags);
    // 0 stands for equal strings and also for a collator that could not be opened. For many
    // comparisons, keep one collator from ZKLocaleCollatorCreate instead.
    return collator ? ZKLocaleCollatorCompare(collator.get(), left, leftCount, right, rightCount) : 0;
}

bool ZKLocaleGetSortKey(ZKLocaleRef locale, ZKCollatorFlags flags, const ZKUniChar* units, uint32_t count,
                        uint8_t*& key, uint32_t& size)
{
    ZKOwnedCollator collator = ZKLocaleOpenCollator(locale, flags);
    // If no collator opens, key and size are not written. The finished key does not depend on the
    // collator, which is released on return.
    return collator && ZKLocaleCollatorGetSortKey(collator.get(), units, count, key, size);
}
