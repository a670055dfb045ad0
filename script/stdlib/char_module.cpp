// "com.vexel.char" and "com.vexel.codeunit": strings as sequences of characters, which are grapheme clusters, or of
// UTF-16 code units. Indexes are 1-based and negative ones count from the end.
#include "foundation/string.h"
#include "foundation/text/string_chunks.h"
#include "script/stdlib/modules.h"
#include "script/stdlib/text_support.h"

namespace {

// Characters: clamps count graphemes, and positions are mapped to code units.
struct Chars {
    // False means that the range does not fit the string, which unitsOfRange turns into the
    // out-of-range error. The result is a 0-based offset and a length, in characters: 2 to 3 of
    // "abcd" is {1, 2}.
    static bool clampRange(ZKStringRef string, int32_t first, int32_t last, ZKRange& chars)
    {
        return ZKChunkClampCharRange(string, nullptr, first, last, {.strict = true}, chars.offset, chars.length);
    }
    static bool clampIndex(ZKStringRef string, int32_t index, ZKChunkClamping clamping, ZKRange& chars)
    {
        return ZKChunkClampCharIndex(string, nullptr, index, clamping, chars.offset, chars.length);
    }
    // Needed before any call that slices or searches, as those count in code units. With "e", a
    // combining accent and "x", the second character {1, 1} becomes units {2, 1}.
    static ZKRange toUnits(ZKStringRef string, ZKRange chars)
    {
        ZKRange units = {0, 0};
        ZKStringMapGraphemeIndices(string, chars, units);
        return units;
    }
    // Takes the units before the position as a range and counts its characters, which gives a
    // 0-based character index. In the same string, unit 2 has the prefix {0, 2}, one character, so
    // "x" is at index 1.
    static uint32_t toChar(ZKStringRef string, uint32_t unit)
    {
        ZKRange chars = {0, 0};
        ZKStringUnmapGraphemeIndices(string, {0, unit}, chars);
        return chars.length;
    }
};

// Code units: no mapping.
struct Codeunits {
    static bool clampRange(ZKStringRef string, int32_t first, int32_t last, ZKRange& units)
    {
        return ZKChunkClampCodeunitRange(string, nullptr, first, last, {.strict = true}, units.offset, units.length);
    }
    static bool clampIndex(ZKStringRef string, int32_t index, ZKChunkClamping clamping, ZKRange& units)
    {
        return ZKChunkClampCodeunitIndex(string, nullptr, index, clamping, units.offset, units.length);
    }
    // Both conversions return their input, which lets the templates below run the same steps for
    // either kind of index.
    static ZKRange toUnits(ZKStringRef, ZKRange units) { return units; }
    static uint32_t toChar(ZKStringRef, uint32_t unit) { return unit; }
};

// The code units of a range of characters or units, or false with the error raised.
template <typename Units>
bool unitsOfRange(ZKStringRef string, int32_t first, int32_t last, ZKRange& units)
{
    // Held in the index terms of Units until it is mapped. The caller's units are written only on
    // success and must not be read after false.
    ZKRange range;
    if (!Units::clampRange(string, first, last, range))
        return ZKStdThrowOutOfRange();
    units = Units::toUnits(string, range);
    return true;
}

// When the range is refused, the error is already raised and value is left unwritten.
template <typename Units>
void fetch(int32_t first, int32_t last, ZKStringRef target, ZKStringRef* value)
{
    ZKRange units;
    if (unitsOfRange<Units>(target, first, last, units))
        ZKStringCopySubstring(target, units, *value);
}

// Replaces a range of the target with value, which may be longer or shorter than what it replaces;
// the delete handlers pass the empty string. The edit is made on a mutable string that goes back
// through target at the end, so a refused range leaves the target as it was.
template <typename Units>
void store(ZKStringRef value, int32_t first, int32_t last, ZKStringRef* target)
{
    ZKRange units;
    ZKRef<ZKStringRef> text;
    if (!*target) {
        ZKStdThrowOutOfRange();
        return;
    }
    // The order matters: the range is measured on *target before ZKStdTakeMutableString is given
    // the slot, and a refused range stops short of that call.
    if (!unitsOfRange<Units>(*target, first, last, units) || !ZKStdTakeMutableString(target, text))
        return;
    ZKStringReplace(text, units, value);
    ZKStdGiveString(text, target);
}

// A match of the needle in the code units of the range, as the position of its first character or unit.
template <typename Units>
uint32_t search(ZKStringRef target, ZKStringRef needle, ZKRange range, bool last)
{
    // Matching works on code units and the hit is converted afterwards, so the range must be in
    // units even for Chars. The index is taken as counted from the start of the target, not of the
    // range. Adding 1 makes it 1-based and frees 0 to mean no match, which is also the answer for
    // an empty needle: "c" in "abc" is found at index 2 and gives 3.
    uint32_t index = 0;
    if (ZKStringIsEmpty(needle))
        return 0;
    const bool found =
        last ? ZKStringLastIndexOfStringInRange(target, needle, range, kZKStringOptionCompareExact, index)
             : ZKStringFirstIndexOfStringInRange(target, needle, range, kZKStringOptionCompareExact, index);
    return found ? Units::toChar(target, index) + 1 : 0;
}

// Where an offset found after a position counts from: the start of the target, or that position.
enum class OffsetFrom : bool { Start, Position };

// Searches what follows the character or unit at after. With "abcabc", needle "a" and after 2,
// position is {1, 1}, so the search starts at unit 2 and finds index 3, reported as 4 from the
// start or as 4 - 2 = 2 from the position. An after of 0 skips the clamp and searches the whole
// target.
template <typename Units>
void offsetAfter(bool isLast, ZKStringRef needle, int32_t after, ZKStringRef target, uint32_t* offset, OffsetFrom from)
{
    ZKRange position = {0, 0};
    if (after != 0 && !Units::clampIndex(target, after, {.strict = true, .allowBefore = true}, position)) {
        ZKStdThrowOutOfRange();
        return;
    }
    const uint32_t start = Units::toUnits(target, {0, position.offset + position.length}).length;
    const uint32_t found = search<Units>(target, needle, {start, ZKStringGetLength(target) - start}, isLast);
    // Kept in characters or units to match found, which search has already converted; start would
    // not do, as it is in code units even for Chars. A found of 0 is not reduced, since the
    // subtraction would wrap.
    const uint32_t base = position.offset + position.length;
    *offset = from == OffsetFrom::Position && found ? found - base : found;
}

// Searches the part that ends just before the position, so the character at before is never in it.
// With "abcabc", needle "a" and before 5, the range is {0, 4}: the last match gives 4 and the
// first gives 1. The result counts from the start of the target. Unlike in offsetAfter, 0 has no
// special case and goes through the clamp.
template <typename Units>
void offsetBefore(bool isFirst, ZKStringRef needle, int32_t before, ZKStringRef target, uint32_t* offset)
{
    ZKRange position = {0, 0};
    if (!Units::clampIndex(target, before, {.strict = true, .allowAfter = true}, position)) {
        ZKStdThrowOutOfRange();
        return;
    }
    const uint32_t end = Units::toUnits(target, {0, position.offset}).length;
    *offset = search<Units>(target, needle, {0, end}, !isFirst);
}

// The iterator slot holds the next position plus one, so that null means that the loop has not begun.
// What a repeat over a string steps through.
enum class Step : bool { CodeUnits, Characters };

// Takes one step of a loop whose whole state is the number in the slot, so leaving the loop early
// leaves nothing there to release. For "ab" the slot goes from null to 2 after "a" and to 3 after
// "b"; the next call reads position 2, which is the length, and returns false.
bool stepUnits(void** iterator, ZKStringRef* iterand, ZKStringRef container, Step step)
{
    const uintptr_t position = *iterator ? reinterpret_cast<uintptr_t>(*iterator) - 1 : 0;
    if (position >= ZKStringGetLength(container))
        return false;
    const uint32_t start = static_cast<uint32_t>(position);
    // A unit step may hand out half of a surrogate pair, while a character step takes the whole
    // cluster.
    const uint32_t end = step == Step::Characters ? ZKStringNextGraphemeBoundary(container, start) : start + 1;
    // The slot advances only after the copy succeeds. A failed copy returns false, just as the end
    // of the string does.
    if (!ZKStringCopySubstring(container, {start, end - start}, *iterand))
        return false;
    *iterator = reinterpret_cast<void*>(static_cast<uintptr_t>(end) + 1);
    return true;
}

} // namespace

// Characters.
ZK_EXPORT void ZKCharEvalNumberOfCharsIn(ZKStringRef target, int32_t* count)
{
    *count = static_cast<int32_t>(ZKStringCountGraphemesInRange(target, kZKRangeAll));
}

ZK_EXPORT void ZKCharFetchCharOf(int32_t index, ZKStringRef target, ZKStringRef* value)
{
    fetch<Chars>(index, index, target, value);
}

// Both ends are included, and either may be negative: -2 to -1 of "abcd" is "cd".
ZK_EXPORT void ZKCharFetchCharRangeOf(int32_t start, int32_t finish, ZKStringRef target, ZKStringRef* value)
{
    fetch<Chars>(start, finish, target, value);
}

ZK_EXPORT void ZKCharFetchFirstCharOf(ZKStringRef target, ZKStringRef* value)
{
    fetch<Chars>(1, 1, target, value);
}

ZK_EXPORT void ZKCharFetchLastCharOf(ZKStringRef target, ZKStringRef* value)
{
    fetch<Chars>(-1, -1, target, value);
}

// Nothing limits value to one character, so a store can change the number of characters and shift
// the indexes after it.
ZK_EXPORT void ZKCharStoreCharOf(ZKStringRef value, int32_t index, ZKStringRef* target)
{
    store<Chars>(value, index, index, target);
}

ZK_EXPORT void ZKCharStoreCharRangeOf(ZKStringRef value, int32_t start, int32_t finish, ZKStringRef* target)
{
    store<Chars>(value, start, finish, target);
}

ZK_EXPORT void ZKCharStoreFirstCharOf(ZKStringRef value, ZKStringRef* target)
{
    store<Chars>(value, 1, 1, target);
}

ZK_EXPORT void ZKCharStoreLastCharOf(ZKStringRef value, ZKStringRef* target)
{
    store<Chars>(value, -1, -1, target);
}

// Deletion is a store of the empty string, so it shares the null-target and range errors of store.
ZK_EXPORT void ZKCharExecDeleteCharOf(int32_t index, ZKStringRef* target)
{
    store<Chars>(kZKEmptyString, index, index, target);
}

ZK_EXPORT void ZKCharExecDeleteCharRangeOf(int32_t start, int32_t finish, ZKStringRef* target)
{
    store<Chars>(kZKEmptyString, start, finish, target);
}

ZK_EXPORT void ZKCharExecDeleteFirstCharOf(ZKStringRef* target)
{
    store<Chars>(kZKEmptyString, 1, 1, target);
}

ZK_EXPORT void ZKCharExecDeleteLastCharOf(ZKStringRef* target)
{
    store<Chars>(kZKEmptyString, -1, -1, target);
}

// Compares the needle with whole clusters, so "e" is not among the chars of "e" plus a combining
// accent, which form one cluster. The walk goes from boundary to boundary and stops at the first
// match; an empty target gives false.
ZK_EXPORT void ZKCharEvalIsAmongTheCharsOf(ZKStringRef needle, ZKStringRef target, bool* value)
{
    // Counted in characters, so a needle of several units passes if they form one cluster. On the
    // error, value is left unwritten.
    if (ZKStringCountGraphemesInRange(needle, kZKRangeAll) != 1) {
        ZKErrorThrowGeneric(ZKSTR("needle must be a single char"));
        return;
    }
    *value = false;
    for (uint32_t start = 0; start < ZKStringGetLength(target);) {
        const uint32_t end = ZKStringNextGraphemeBoundary(target, start);
        if (ZKStringSubstringIsEqualTo(target, {start, end - start}, needle, kZKStringOptionCompareExact)) {
            *value = true;
            return;
        }
        start = end;
    }
}

ZK_EXPORT void ZKCharEvalOffsetOfChars(bool isLast, ZKStringRef needle, ZKStringRef target, uint32_t* offset)
{
    *offset = search<Chars>(target, needle, {0, ZKStringGetLength(target)}, isLast);
}

// Reports from the start of the target, so a non-zero result can be used directly as a character
// index, unlike that of the code unit version.
ZK_EXPORT void ZKCharEvalOffsetOfCharsAfter(bool isLast, ZKStringRef needle, int32_t after, ZKStringRef target,
                                            uint32_t* offset)
{
    offsetAfter<Chars>(isLast, needle, after, target, offset, OffsetFrom::Start);
}

// The flag is isFirst here, so false, not true, asks for the match nearest to the position.
ZK_EXPORT void ZKCharEvalOffsetOfCharsBefore(bool isFirst, ZKStringRef needle, int32_t before, ZKStringRef target,
                                             uint32_t* offset)
{
    offsetBefore<Chars>(isFirst, needle, before, target, offset);
}

ZK_EXPORT void ZKCharEvalContains(ZKStringRef target, ZKStringRef needle, bool* value)
{
    *value = ZKStringContains(target, needle, kZKStringOptionCompareExact);
}

ZK_EXPORT void ZKCharEvalBeginsWith(ZKStringRef target, ZKStringRef needle, bool* value)
{
    *value = ZKStringBeginsWith(target, needle, kZKStringOptionCompareExact);
}

ZK_EXPORT void ZKCharEvalEndsWith(ZKStringRef target, ZKStringRef needle, bool* value)
{
    *value = ZKStringEndsWith(target, needle, kZKStringOptionCompareExact);
}

ZK_EXPORT void ZKCharEvalNewlineCharacter(ZKStringRef* value)
{
    ZKStringCreateWithCString("\n", *value);
}

ZK_EXPORT bool ZKCharRepeatForEachChar(void** iterator, ZKStringRef* iterand, ZKStringRef container)
{
    return stepUnits(iterator, iterand, container, Step::Characters);
}

// Accepts one code unit or one surrogate pair. A lone surrogate has length 1 and yields its own
// unit value; an empty string, or a letter followed by a combining accent, raises the error and
// leaves code unwritten.
ZK_EXPORT void ZKStringEvalCodeOfChar(ZKStringRef character, uint32_t* code)
{
    const uint32_t length = ZKStringGetLength(character);
    if (length == 1) {
        *code = ZKStringGetCharAtIndex(character, 0);
        return;
    }
    // Length 2 alone is not enough, as two ordinary letters have it too. The pair D83D DE00 gives
    // 0x1F600.
    if (length == 2 && ZKStringIsValidSurrogatePair(character, 0)) {
        *code = ZKStringGetCodepointAtIndex(character, 0);
        return;
    }
    ZKErrorThrowGeneric(ZKSTR("not a single code character"));
}

// The reverse of ZKStringEvalCodeOfChar: codes below 0x10000 become one unit and higher ones two,
// so 0x41 gives "A" and 0x1F600 gives the pair D83D DE00.
ZK_EXPORT void ZKStringEvalCharWithCode(uint32_t code, ZKStringRef* character)
{
    constexpr uint32_t kLastCodepoint = 0x10FFFF;
    if (code > kLastCodepoint) {
        ZKErrorThrowGeneric(ZKSTR("code out of range"));
        return;
    }
    ZKUniChar units[2];
    // In the first branch the comma expression stores the unit and yields the count 1; in the
    // second the helper fills units and its return value is the count.
    const uint32_t count =
        code < 0x10000 ? (units[0] = static_cast<ZKUniChar>(code), 1) : ZKStringCodepointToSurrogates(code, units);
    ZKStringCreateWithChars(units, count, *character);
}

// Code units.
ZK_EXPORT void ZKCodeunitEvalNumberOfCodeunitsIn(ZKStringRef target, uint32_t* count)
{
    *count = ZKStringGetLength(target);
}

// Counts single units, so a character above 0xFFFF takes two indexes, and fetching one of them
// gives half of its pair.
ZK_EXPORT void ZKCodeunitFetchCodeunitOf(int32_t index, ZKStringRef target, ZKStringRef* value)
{
    fetch<Codeunits>(index, index, target, value);
}

ZK_EXPORT void ZKCodeunitFetchCodeunitRangeOf(int32_t start, int32_t finish, ZKStringRef target, ZKStringRef* value)
{
    fetch<Codeunits>(start, finish, target, value);
}

ZK_EXPORT void ZKCodeunitFetchFirstCodeunitOf(ZKStringRef target, ZKStringRef* value)
{
    fetch<Codeunits>(1, 1, target, value);
}

ZK_EXPORT void ZKCodeunitFetchLastCodeunitOf(ZKStringRef target, ZKStringRef* value)
{
    fetch<Codeunits>(-1, -1, target, value);
}

// Replacing one unit of a surrogate pair leaves the other half in place.
ZK_EXPORT void ZKCodeunitStoreCodeunitOf(ZKStringRef value, int32_t index, ZKStringRef* target)
{
    store<Codeunits>(value, index, index, target);
}

ZK_EXPORT void ZKCodeunitStoreCodeunitRangeOf(ZKStringRef value, int32_t start, int32_t finish, ZKStringRef* target)
{
    store<Codeunits>(value, start, finish, target);
}

ZK_EXPORT void ZKCodeunitStoreFirstCodeunitOf(ZKStringRef value, ZKStringRef* target)
{
    store<Codeunits>(value, 1, 1, target);
}

ZK_EXPORT void ZKCodeunitStoreLastCodeunitOf(ZKStringRef value, ZKStringRef* target)
{
    store<Codeunits>(value, -1, -1, target);
}

ZK_EXPORT void ZKCodeunitExecDeleteCodeunitOf(int32_t index, ZKStringRef* target)
{
    store<Codeunits>(kZKEmptyString, index, index, target);
}

ZK_EXPORT void ZKCodeunitExecDeleteCodeunitRangeOf(int32_t start, int32_t finish, ZKStringRef* target)
{
    store<Codeunits>(kZKEmptyString, start, finish, target);
}

ZK_EXPORT void ZKCodeunitExecDeleteFirstCodeunitOf(ZKStringRef* target)
{
    store<Codeunits>(kZKEmptyString, 1, 1, target);
}

ZK_EXPORT void ZKCodeunitExecDeleteLastCodeunitOf(ZKStringRef* target)
{
    store<Codeunits>(kZKEmptyString, -1, -1, target);
}

// The needle has to be one unit, so a character stored as a surrogate pair is refused here
// although the character version accepts it.
ZK_EXPORT void ZKCodeunitEvalIsAmongTheCodeunitsOf(ZKStringRef needle, ZKStringRef target, bool* value)
{
    if (ZKStringGetLength(needle) != 1) {
        ZKErrorThrowGeneric(ZKSTR("needle must be a single char"));
        return;
    }
    // Filled by the call but not used, as only whether there is a match matters.
    uint32_t index = 0;
    *value = ZKStringFirstIndexOfChar(target, ZKStringGetCharAtIndex(needle, 0), 0, kZKStringOptionCompareExact, index);
}

ZK_EXPORT void ZKCodeunitEvalOffsetOfCodeunits(bool isLast, ZKStringRef needle, ZKStringRef target, uint32_t* offset)
{
    *offset = search<Codeunits>(target, needle, {0, ZKStringGetLength(target)}, isLast);
}

// Counts from the position, not the start: "a" after 2 in "abcabc" gives 2 here and 4 in the
// character version. For a positive after, adding it to a non-zero result gives the index in the
// target.
ZK_EXPORT void ZKCodeunitEvalOffsetOfCodeunitsAfter(bool isLast, ZKStringRef needle, int32_t after, ZKStringRef target,
                                                    uint32_t* offset)
{
    offsetAfter<Codeunits>(isLast, needle, after, target, offset, OffsetFrom::Position);
}

// Counts from the start of the target, unlike the After version, since offsetBefore has no other
// mode.
ZK_EXPORT void ZKCodeunitEvalOffsetOfCodeunitsBefore(bool isFirst, ZKStringRef needle, int32_t before,
                                                     ZKStringRef target, uint32_t* offset)
{
    offsetBefore<Codeunits>(isFirst, needle, before, target, offset);
}

ZK_EXPORT void ZKCodeunitEvalContains(ZKStringRef target, ZKStringRef needle, bool* value)
{
    *value = ZKStringContains(target, needle, kZKStringOptionCompareExact);
}

ZK_EXPORT void ZKCodeunitEvalBeginsWith(ZKStringRef target, ZKStringRef needle, bool* value)
{
    *value = ZKStringBeginsWith(target, needle, kZKStringOptionCompareExact);
}

ZK_EXPORT void ZKCodeunitEvalEndsWith(ZKStringRef target, ZKStringRef needle, bool* value)
{
    *value = ZKStringEndsWith(target, needle, kZKStringOptionCompareExact);
}

// Uses the same slot encoding as the character loop, but each successful call moves on by exactly
// one unit.
ZK_EXPORT bool ZKCodeunitRepeatForEachCodeunit(void** iterator, ZKStringRef* iterand, ZKStringRef container)
{
    return stepUnits(iterator, iterand, container, Step::CodeUnits);
}

namespace {

// Each string lists the parameters in the order of the C++ signature, with out and inout for those
// passed by pointer, so a changed signature needs its string changed too. The question mark is on
// Iterator, whose slot is null before the first step.
const ZKStdForeign kCharFunctions[] = {
    ZK_STD_FOREIGN(ZKCharEvalNumberOfCharsIn, "in Target, out Count"),
    ZK_STD_FOREIGN(ZKCharFetchCharOf, "in Index, in Target, out Value"),
    ZK_STD_FOREIGN(ZKCharFetchCharRangeOf, "in Start, in Finish, in Target, out Value"),
    ZK_STD_FOREIGN(ZKCharFetchFirstCharOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKCharFetchLastCharOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKCharStoreCharOf, "in Value, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKCharStoreCharRangeOf, "in Value, in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKCharStoreFirstCharOf, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKCharStoreLastCharOf, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKCharExecDeleteCharOf, "in Index, inout Target"),
    ZK_STD_FOREIGN(ZKCharExecDeleteCharRangeOf, "in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKCharExecDeleteFirstCharOf, "inout Target"),
    ZK_STD_FOREIGN(ZKCharExecDeleteLastCharOf, "inout Target"),
    ZK_STD_FOREIGN(ZKCharEvalIsAmongTheCharsOf, "in Needle, in Target, out Value"),
    ZK_STD_FOREIGN(ZKCharEvalOffsetOfChars, "in IsLast, in Needle, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKCharEvalOffsetOfCharsAfter, "in IsLast, in Needle, in After, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKCharEvalOffsetOfCharsBefore, "in IsLast, in Needle, in Before, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKCharEvalContains, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKCharEvalBeginsWith, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKCharEvalEndsWith, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKCharEvalNewlineCharacter, "out Value"),
    ZK_STD_FOREIGN(ZKCharRepeatForEachChar, "inout Iterator?, out Iterand, in Container"),
    ZK_STD_FOREIGN(ZKStringEvalCodeOfChar, "in Char, out Code"),
    ZK_STD_FOREIGN(ZKStringEvalCharWithCode, "in Code, out Char"),
};

const ZKStdForeign kCodeunitFunctions[] = {
    ZK_STD_FOREIGN(ZKCodeunitEvalNumberOfCodeunitsIn, "in Target, out Count"),
    ZK_STD_FOREIGN(ZKCodeunitFetchCodeunitOf, "in Index, in Target, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitFetchCodeunitRangeOf, "in Start, in Finish, in Target, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitFetchFirstCodeunitOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitFetchLastCodeunitOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitStoreCodeunitOf, "in Value, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitStoreCodeunitRangeOf, "in Value, in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitStoreFirstCodeunitOf, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitStoreLastCodeunitOf, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitExecDeleteCodeunitOf, "in Index, inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitExecDeleteCodeunitRangeOf, "in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitExecDeleteFirstCodeunitOf, "inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitExecDeleteLastCodeunitOf, "inout Target"),
    ZK_STD_FOREIGN(ZKCodeunitEvalIsAmongTheCodeunitsOf, "in Needle, in Target, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitEvalOffsetOfCodeunits, "in IsLast, in Needle, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKCodeunitEvalOffsetOfCodeunitsAfter, "in IsLast, in Needle, in After, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKCodeunitEvalOffsetOfCodeunitsBefore, "in IsLast, in Needle, in Before, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKCodeunitEvalContains, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitEvalBeginsWith, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitEvalEndsWith, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKCodeunitRepeatForEachCodeunit, "inout Iterator?, out Iterand, in Container"),
};

using Type = ZKStdType;

bool buildChar(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.char", {"com.vexel.foreign", "__builtin__"});
    module.add(kCharFunctions);
    // These handlers have no function to take a signature from, so the return type and parameter
    // types are spelled out. The three types line up with Value, Index and Target in the string.
    for (const char* absent : {"ZKCharStoreBeforeCharOf", "ZKCharStoreAfterCharOf"})
        module.addAbsent(
            {absent, "in Value, in Index, inout Target", Type::Nothing, {Type::String, Type::Int32, Type::String}});
    // Syntax names are tied to handlers by string, so a renamed function has to be renamed here as
    // well. Each Offset and Index pair shares one handler, and the store handlers have no entry.
    module.syntaxes({
        {"CountCharsOf", "ZKCharEvalNumberOfCharsIn"},
        {"SingletonCharOf", "ZKCharFetchCharOf"},
        {"RangeCharOf", "ZKCharFetchCharRangeOf"},
        {"FirstCharOf", "ZKCharFetchFirstCharOf"},
        {"LastCharOf", "ZKCharFetchLastCharOf"},
        {"DeleteSingletonCharOf", "ZKCharExecDeleteCharOf"},
        {"DeleteRangeCharOf", "ZKCharExecDeleteCharRangeOf"},
        {"DeleteFirstCharOf", "ZKCharExecDeleteFirstCharOf"},
        {"DeleteLastCharOf", "ZKCharExecDeleteLastCharOf"},
        {"CharIsInString", "ZKCharEvalIsAmongTheCharsOf"},
        {"CharOffset", "ZKCharEvalOffsetOfChars"},
        {"CharIndex", "ZKCharEvalOffsetOfChars"},
        {"CharOffsetAfter", "ZKCharEvalOffsetOfCharsAfter"},
        {"CharIndexAfter", "ZKCharEvalOffsetOfCharsAfter"},
        {"CharOffsetBefore", "ZKCharEvalOffsetOfCharsBefore"},
        {"CharIndexBefore", "ZKCharEvalOffsetOfCharsBefore"},
        {"ContainsChars", "ZKCharEvalContains"},
        {"StringBeginsWithString", "ZKCharEvalBeginsWith"},
        {"StringEndsWithString", "ZKCharEvalEndsWith"},
        {"NewLineCharacter", "ZKCharEvalNewlineCharacter"},
        {"RepeatForEachChar", "ZKCharRepeatForEachChar"},
        {"CodeOfChar", "ZKStringEvalCodeOfChar"},
        {"CharWithCode", "ZKStringEvalCharWithCode"},
    });
    return module.finish(image);
}

// Follows the same order as buildChar: table functions, absent handlers, then the syntaxes that
// name functions from the table.
bool buildCodeunit(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.codeunit", {"com.vexel.foreign", "__builtin__"});
    module.add(kCodeunitFunctions);
    for (const char* absent : {"ZKCodeunitStoreBeforeCodeunitOf", "ZKCodeunitStoreAfterCodeunitOf"})
        module.addAbsent(
            {absent, "in Value, in Index, inout Target", Type::Nothing, {Type::String, Type::Int32, Type::String}});
    // There are no Index forms here, and the contains, begins-with, ends-with and store handlers
    // are in the module without a syntax entry.
    module.syntaxes({
        {"CountCodeunitsOf", "ZKCodeunitEvalNumberOfCodeunitsIn"},
        {"SingletonCodeunitOf", "ZKCodeunitFetchCodeunitOf"},
        {"RangeCodeunitOf", "ZKCodeunitFetchCodeunitRangeOf"},
        {"FirstCodeunitOf", "ZKCodeunitFetchFirstCodeunitOf"},
        {"LastCodeunitOf", "ZKCodeunitFetchLastCodeunitOf"},
        {"DeleteSingletonCodeunitOf", "ZKCodeunitExecDeleteCodeunitOf"},
        {"DeleteRangeCodeunitOf", "ZKCodeunitExecDeleteCodeunitRangeOf"},
        {"DeleteFirstCodeunitOf", "ZKCodeunitExecDeleteFirstCodeunitOf"},
        {"DeleteLastCodeunitOf", "ZKCodeunitExecDeleteLastCodeunitOf"},
        {"CodeunitIsInString", "ZKCodeunitEvalIsAmongTheCodeunitsOf"},
        {"CodeunitOffset", "ZKCodeunitEvalOffsetOfCodeunits"},
        {"CodeunitOffsetAfter", "ZKCodeunitEvalOffsetOfCodeunitsAfter"},
        {"CodeunitOffsetBefore", "ZKCodeunitEvalOffsetOfCodeunitsBefore"},
        {"RepeatForEachCodeunit", "ZKCodeunitRepeatForEachCodeunit"},
    });
    return module.finish(image);
}

} // namespace

// The name is the same string that buildChar gives to ZKStdModule, so the two have to change
// together; the same holds for the code unit entry and buildCodeunit.
const ZKBuiltinModuleEntry kZKCharModuleEntry = {"com.vexel.char", buildChar, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKCodeunitModuleEntry = {"com.vexel.codeunit", buildCodeunit, nullptr, nullptr};
