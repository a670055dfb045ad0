// "com.vexel.list", "com.vexel.array" and "com.vexel.sort": element access, pushing, popping, splicing and searching
// of lists, string-keyed arrays, and stable sorts of lists. An inout target that nothing else holds is changed in
// place.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/handler_value.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/text/string_chunks.h"
#include "script/stdlib/modules.h"
#include "script/stdlib/text_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Implements the list, array and sort functions that scripts call, and the builders that declare
// them to the script side. List positions count from 1, with -1 for the last element, and are
// turned into zero-based offset and length before an element is touched. Changes follow one path:
// take a mutable list or array out of the target, edit it, then give it back, which must happen
// even if the edit fails. A position that does not fit throws and leaves the target as it was. The
// tables near the end tie function names to parameters, and the builders tie syntax names to
// functions.
bool clampRange(ZKProperListRef list, int32_t first, int32_t last, ZKRange& range)
{
    return ZKChunkClampElementRange(list, nullptr, first, last, {.strict = true}, range.offset, range.length) ||
           ZKStdThrowOutOfRange();
}

// `clamping` says which positions just outside the list are also accepted. Insertions and bounded
// searches need these, while replacing and fetching do not.
bool clampIndex(ZKProperListRef list, int32_t index, ZKChunkClamping clamping, ZKRange& range)
{
    return ZKChunkClampElementIndex(list, nullptr, index, clamping, range.offset, range.length) ||
           ZKStdThrowOutOfRange();
}

// Replaces the range of the target by the elements of the source.
void splice(ZKProperListRef source, ZKRange range, ZKProperListRef* target)
{
    // `range` was computed from the list before this call, so nothing may change the target
    // between the range check and this point.
    ZKRef<ZKProperListRef> list;
    if (!ZKStdTakeMutableList(target, list))
        return;
    // The insertion uses the offset where the removed elements began. Replacing elements 2 to 3 of
    // [a, b, c, d] by [x] removes offset 1, length 2, then inserts at 1 and gives [a, x, d].
    if (ZKProperListRemoveElements(list, range.offset, range.length))
        ZKProperListInsertList(list, source, range.offset);
    // Runs even when the removal or insertion failed, so the target gets its list back.
    ZKStdGiveList(list, target);
}

// The common path for storing, splicing over and deleting elements. They differ only in the
// source: one element, a given list or the empty list.
void spliceRange(ZKProperListRef source, int32_t first, int32_t last, ZKProperListRef* target)
{
    ZKRange range;
    if (clampRange(*target, first, last, range))
        splice(source, range, target);
}

// Inserts the elements before the element at the index, which may be one past the last.
void spliceBefore(ZKProperListRef source, int32_t index, ZKProperListRef* target)
{
    ZKRange range;
    // The zero length passed to `splice` means nothing is removed. Index 3 gives offset 2, so the
    // new elements land between the second and third.
    if (clampIndex(*target, index, {.strict = true, .allowAfter = true}, range))
        splice(source, {range.offset, 0}, target);
}

void spliceAfter(ZKProperListRef source, int32_t index, ZKProperListRef* target)
{
    ZKRange range;
    // Adding the length steps over the element found: index 3 gives offset 2 and length 1, so the
    // insertion is at offset 3.
    if (clampIndex(*target, index, {.strict = true, .allowBefore = true}, range))
        splice(source, {range.offset + range.length, 0}, target);
}

// The value as a one-element list.
ZKRef<ZKProperListRef> single(ZKValueRef value)
{
    ZKRef<ZKProperListRef> list;
    // A script's null value arrives as a null pointer, while lists hold kZKNull in its place. The
    // other functions that store or look for an optional value make the same substitution.
    ZKValueRef element = value ? value : kZKNull;
    ZKProperListCreate(&element, 1, list.out());
    return list;
}

// Callers pass the same index twice, so the range has one element and its offset is enough. The
// element is retained for the caller, and on a bad index `value` is not written.
void fetchRange(int32_t first, int32_t last, ZKProperListRef target, ZKValueRef* value)
{
    ZKRange range;
    if (clampRange(target, first, last, range))
        *value = ZKValueRetain(ZKProperListFetchElementAtIndex(target, range.offset));
}

// Positions count from 1; the search is for an element when `needle` is one, or for a sub-list.
uint32_t searchIn(ZKProperListRef haystack, ZKValueRef element, ZKProperListRef needle, ZKRange range, bool last)
{
    uint32_t index = 0;
    bool found = false;
    if (needle)
        found = last ? ZKProperListLastOffsetOfListInRange(haystack, needle, range, index)
                     : ZKProperListFirstOffsetOfListInRange(haystack, needle, range, index);
    else
        found = last ? ZKProperListLastIndexOfElementInRange(haystack, element, range, index)
                     : ZKProperListFirstIndexOfElementInRange(haystack, element, range, index);
    // The search reports an index relative to the range, so the offset is added back, and 1 more
    // to count from 1. With the range starting at offset 2 and a match at index 1, the result is
    // 4. Zero is free to mean not found.
    return found ? range.offset + index + 1 : 0;
}

// Searches the part of the list that follows position `after`. The result still counts from the
// start of the whole list, and it is not written when the position is out of range.
void searchAfter(bool isLast, ZKValueRef element, ZKProperListRef needle, int32_t after, ZKProperListRef haystack,
                 uint32_t* index)
{
    ZKRange position = {0, 0};
    // Zero means no bound and skips the check, leaving a start of 0 and so the whole list.
    if (after != 0 && !clampIndex(haystack, after, {.strict = true, .allowBefore = true}, position))
        return;
    // For `after` = 2 in a list of five, the position is offset 1, length 1, so the search starts
    // at offset 2 and covers three elements.
    const uint32_t start = position.offset + position.length;
    *index = searchIn(haystack, element, needle, {start, ZKProperListGetLength(haystack) - start}, isLast);
}

// The mirror of searchAfter: it covers the elements ahead of position `before`. The flag is
// reversed too, as callers say whether they want the first match, and otherwise get the last one,
// the nearest to the bound.
void searchBefore(bool isFirst, ZKValueRef element, ZKProperListRef needle, int32_t before, ZKProperListRef haystack,
                  uint32_t* index)
{
    // Starting at the list's length makes `before` = 0 search everything. With `before` = 4 in a
    // list of five the offset becomes 3, and the first three elements are searched.
    ZKRange position = {ZKProperListGetLength(haystack), 0};
    if (before != 0 && !clampIndex(haystack, before, {.strict = true, .allowAfter = true}, position))
        return;
    *index = searchIn(haystack, element, needle, {0, position.offset}, !isFirst);
}

} // namespace

// Head and tail are fetched like elements 1 and -1, so they throw the same out-of-range error when
// the list has no such element.
ZK_EXPORT void ZKListEvalHeadOf(ZKProperListRef target, ZKValueRef* value)
{
    fetchRange(1, 1, target, value);
}

ZK_EXPORT void ZKListEvalTailOf(ZKProperListRef target, ZKValueRef* value)
{
    fetchRange(-1, -1, target, value);
}

// Adds the value as one element, so pushing a list nests it. ZKListSpliceBefore and
// ZKListSpliceAfter add the elements of a list instead.
ZK_EXPORT void ZKListExecPushSingleElementOnto(ZKValueRef value, bool isFront, ZKProperListRef* target)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKStdTakeMutableList(target, list))
        return;
    ZKValueRef element = value ? value : kZKNull;
    if (isFront)
        ZKProperListPushElementOntoFront(list, element);
    else
        ZKProperListPushElementOntoBack(list, element);
    // The result of the push is not looked at, since the list must return to the target either
    // way.
    ZKStdGiveList(list, target);
}

// Returns the element instead of using an out parameter, and null when something failed. That is
// why its table entry uses the optional form.
ZK_EXPORT ZKValueRef ZKListExecPopElement(bool isFront, ZKProperListRef* source)
{
    // Checked before the list is taken, so a refused pop leaves the target untouched.
    if (ZKProperListIsEmpty(*source)) {
        ZKErrorThrowGeneric(ZKSTR("pop from empty list"));
        return nullptr;
    }
    ZKRef<ZKProperListRef> list;
    if (!ZKStdTakeMutableList(source, list))
        return nullptr;
    ZKValueRef element = nullptr;
    // A failed pop resets the element, so the function cannot return whatever the call may have
    // left there.
    if (!(isFront ? ZKProperListPopFront(list, element) : ZKProperListPopBack(list, element)))
        element = nullptr;
    ZKStdGiveList(list, source);
    return element;
}

ZK_EXPORT void ZKListEvalNumberOfElementsIn(ZKProperListRef target, uint32_t* count)
{
    *count = ZKProperListGetLength(target);
}

// Compares whole elements, with null standing for kZKNull. The index is needed by the call but
// dropped, as only the fact of a match counts.
ZK_EXPORT void ZKListEvalIsAmongTheElementsOf(ZKValueRef needle, ZKProperListRef target, bool* result)
{
    uint32_t index = 0;
    *result = ZKProperListFirstIndexOfElement(target, needle ? needle : kZKNull, 0, index);
}

// Looks for the needle as one unbroken run in the same order, not for its elements one by one: [a,
// b, c] contains [b, c] but not [a, c].
ZK_EXPORT void ZKListEvalContainsElements(ZKProperListRef target, ZKProperListRef needle, bool* result)
{
    uint32_t offset = 0;
    *result = ZKProperListFirstOffsetOfList(target, needle, 0, offset);
}

ZK_EXPORT void ZKListEvalBeginsWith(ZKProperListRef target, ZKProperListRef needle, bool* result)
{
    *result = ZKProperListBeginsWithList(target, needle);
}

ZK_EXPORT void ZKListEvalEndsWith(ZKProperListRef target, ZKProperListRef needle, bool* result)
{
    *result = ZKProperListEndsWithList(target, needle);
}

ZK_EXPORT void ZKListEvalIsEqualTo(ZKProperListRef target, ZKProperListRef needle, bool* result)
{
    *result = ZKProperListIsEqualTo(target, needle);
}

ZK_EXPORT void ZKListEvalIsNotEqualTo(ZKProperListRef target, ZKProperListRef needle, bool* result)
{
    *result = !ZKProperListIsEqualTo(target, needle);
}

// Takes the same path as ZKListFetchIndexOf, with the arguments in another order. Each matches its
// own parameter string in kListFunctions, so the two cannot share one entry.
ZK_EXPORT void ZKListFetchElementOf(int32_t index, ZKProperListRef target, ZKValueRef* value)
{
    fetchRange(index, index, target, value);
}

ZK_EXPORT void ZKListFetchIndexOf(ZKProperListRef target, int32_t index, ZKValueRef* value)
{
    fetchRange(index, index, target, value);
}

// Both ends are included: 2 to 4 of a five-element list becomes offset 1, length 3. The result is
// a list even when the range holds one element.
ZK_EXPORT void ZKListFetchElementRangeOf(int32_t start, int32_t finish, ZKProperListRef target, ZKProperListRef* value)
{
    ZKRange range;
    if (clampRange(target, start, finish, range))
        ZKProperListCopySublist(target, range, *value);
}

ZK_EXPORT void ZKListFetchFirstElementOf(ZKProperListRef target, ZKValueRef* value)
{
    fetchRange(1, 1, target, value);
}

ZK_EXPORT void ZKListFetchLastElementOf(ZKProperListRef target, ZKValueRef* value)
{
    fetchRange(-1, -1, target, value);
}

// Replaces an element that exists. It cannot lengthen the list, because the index is checked
// without the allowance for one past the end.
ZK_EXPORT void ZKListStoreElementOf(ZKValueRef value, int32_t index, ZKProperListRef* target)
{
    spliceRange(single(value), index, index, target);
}

ZK_EXPORT void ZKListStoreIndexOf(ZKValueRef value, ZKProperListRef* target, int32_t index)
{
    spliceRange(single(value), index, index, target);
}

// The whole range gives way to one element: storing into 2 to 4 of a five-element list leaves
// three. Use ZKListSpliceIntoElementRangeOf to put several elements there.
ZK_EXPORT void ZKListStoreElementRangeOf(ZKValueRef value, int32_t start, int32_t finish, ZKProperListRef* target)
{
    spliceRange(single(value), start, finish, target);
}

ZK_EXPORT void ZKListStoreFirstElementOf(ZKValueRef value, ZKProperListRef* target)
{
    spliceRange(single(value), 1, 1, target);
}

ZK_EXPORT void ZKListStoreLastElementOf(ZKValueRef value, ZKProperListRef* target)
{
    spliceRange(single(value), -1, -1, target);
}

// An index one past the last is accepted and appends: index 4 in a three-element list inserts at
// offset 3.
ZK_EXPORT void ZKListStoreBeforeElementOf(ZKValueRef value, int32_t index, ZKProperListRef* target)
{
    spliceBefore(single(value), index, target);
}

// The value goes in as a single element, even when it is itself a list.
ZK_EXPORT void ZKListStoreAfterElementOf(ZKValueRef value, int32_t index, ZKProperListRef* target)
{
    spliceAfter(single(value), index, target);
}

// Inserts the elements of the source, not the source as one element. Splicing [x, y] into 2 to 4
// of a five-element list leaves four elements.
ZK_EXPORT void ZKListSpliceIntoElementRangeOf(ZKProperListRef source, int32_t start, int32_t finish,
                                              ZKProperListRef* target)
{
    spliceRange(source, start, finish, target);
}

// The list grows or shrinks by the source's length less one, so an empty source deletes the
// element.
ZK_EXPORT void ZKListSpliceIntoElementOf(ZKProperListRef source, int32_t index, ZKProperListRef* target)
{
    spliceRange(source, index, index, target);
}

ZK_EXPORT void ZKListSpliceBeforeElementOf(ZKProperListRef source, int32_t index, ZKProperListRef* target)
{
    spliceBefore(source, index, target);
}

ZK_EXPORT void ZKListSpliceAfterElementOf(ZKProperListRef source, int32_t index, ZKProperListRef* target)
{
    spliceAfter(source, index, target);
}

// Works on an empty target too, where position 1 is one past the last and is therefore allowed.
ZK_EXPORT void ZKListSpliceBefore(ZKProperListRef source, ZKProperListRef* target)
{
    spliceBefore(source, 1, target);
}

// Position -1 is the last element, and spliceAfter steps over it: with three elements, offset 2
// plus length 1 inserts at 3, the end.
ZK_EXPORT void ZKListSpliceAfter(ZKProperListRef source, ZKProperListRef* target)
{
    spliceAfter(source, -1, target);
}

// Deleting is splicing in an empty list, so the range checks and the handling of the target are
// those of a store.
ZK_EXPORT void ZKListExecDeleteElementOf(int32_t index, ZKProperListRef* target)
{
    spliceRange(kZKEmptyProperList, index, index, target);
}

ZK_EXPORT void ZKListExecDeleteElementRangeOf(int32_t start, int32_t finish, ZKProperListRef* target)
{
    spliceRange(kZKEmptyProperList, start, finish, target);
}

ZK_EXPORT void ZKListExecDeleteFirstElementOf(ZKProperListRef* target)
{
    spliceRange(kZKEmptyProperList, 1, 1, target);
}

ZK_EXPORT void ZKListExecDeleteLastElementOf(ZKProperListRef* target)
{
    spliceRange(kZKEmptyProperList, -1, -1, target);
}

// The shared empty list is retained because the caller receives a reference of its own.
ZK_EXPORT void ZKListEvalEmpty(ZKProperListRef* value)
{
    *value = ZKValueRetain(kZKEmptyProperList);
}

// Hands out one element per call and returns false once the list is used up. The container must
// stay the same between calls, since only a position is remembered.
ZK_EXPORT bool ZKListRepeatForEachElement(void** iterator, ZKValueRef* iterand, ZKProperListRef container)
{
    // The iterator is not a real pointer: it holds the next zero-based index, so the initial null
    // means 0. For two elements it goes from 0 to 1 to 2, and the third call ends the loop.
    const auto position = reinterpret_cast<uintptr_t>(*iterator);
    if (position >= ZKProperListGetLength(container))
        return false;
    *iterand = ZKValueRetain(ZKProperListFetchElementAtIndex(container, static_cast<uint32_t>(position)));
    *iterator = reinterpret_cast<void*>(position + 1);
    return true;
}

// Writes 0 when nothing matches, otherwise a position that the fetching functions accept as it is.
// `isLast` picks the last match over the first.
ZK_EXPORT void ZKListEvalIndexOfElement(bool isLast, ZKValueRef needle, ZKProperListRef haystack, uint32_t* index)
{
    *index = searchIn(haystack, needle, nullptr, {0, ZKProperListGetLength(haystack)}, isLast);
}

// `after` is checked like any other position, and a bad one throws and leaves `index` unwritten.
// The result is not relative to `after`.
ZK_EXPORT void ZKListEvalIndexOfElementAfter(bool isLast, ZKValueRef needle, int32_t after, ZKProperListRef haystack,
                                             uint32_t* index)
{
    searchAfter(isLast, needle, nullptr, after, haystack, index);
}

ZK_EXPORT void ZKListEvalIndexOfElementBefore(bool isFirst, ZKValueRef needle, int32_t before, ZKProperListRef haystack,
                                              uint32_t* index)
{
    searchBefore(isFirst, needle, nullptr, before, haystack, index);
}

// Gives the position of the first element of the matching run: [c, d] in [a, b, c, d] is at 3.
// Passing the needle as a list is what makes searchIn look for a run.
ZK_EXPORT void ZKListEvalOffsetOfList(bool isLast, ZKProperListRef needle, ZKProperListRef haystack, uint32_t* index)
{
    *index = searchIn(haystack, nullptr, needle, {0, ZKProperListGetLength(haystack)}, isLast);
}

ZK_EXPORT void ZKListEvalOffsetOfListAfter(bool isLast, ZKProperListRef needle, int32_t after, ZKProperListRef haystack,
                                           uint32_t* index)
{
    searchAfter(isLast, nullptr, needle, after, haystack, index);
}

// Passes on `isFirst` as it stands; searchBefore does the reversal, so reversing it here as well
// would pick the wrong match.
ZK_EXPORT void ZKListEvalOffsetOfListBefore(bool isFirst, ZKProperListRef needle, int32_t before,
                                            ZKProperListRef haystack, uint32_t* index)
{
    searchBefore(isFirst, nullptr, needle, before, haystack, index);
}

// Arrays.
namespace {

// Arrays are keyed by names, not strings, so functions that take a key convert it first. A false
// return means there is no name to look up.
bool nameOf(ZKStringRef key, ZKRef<ZKNameRef>& name)
{
    return ZKNameCreate(key, name.out());
}

// Tells `collect` which side of the array to list, and reads better at the call than a bare bool.
enum class Half : bool { Values, Keys };

// A list of the keys or the values of an array, in its order.
void collect(ZKArrayRef target, Half half, ZKProperListRef* value)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return;
    for (const ZKArrayElement element : ZKArrayElements(target)) {
        // On a failed push the function leaves early: `list` releases the partial result, and
        // `value` is not written.
        if (!ZKProperListPushElementOntoBack(list, half == Half::Keys ? ZKNameGetString(element.key) : element.value))
            return;
    }
    // Turns the mutable list into an ordinary one. release() gives up the reference because the
    // call takes it over; keeping it would release the list twice.
    ZKProperListCopyAndRelease(list.release(), *value);
}

// The counterpart of ZKStdTakeMutableList for arrays. On success the caller must end with
// giveArray, since the target is null until then.
bool takeMutableArray(ZKArrayRef* target, ZKRef<ZKArrayRef>& array)
{
    ZKArrayRef mutableArray = nullptr;
    // This call consumes the target's reference, so the target is cleared once it has succeeded.
    // Otherwise the script's variable would hold a reference it no longer owns.
    if (!ZKArrayMutableCopyAndRelease(*target, mutableArray))
        return false;
    *target = nullptr;
    array = ZKRef<ZKArrayRef>::adopt(mutableArray);
    return true;
}

// Puts the edited array back as an ordinary one. If that conversion fails, the target gets the
// mutable array itself, so it is not left null and the edit is not lost.
void giveArray(ZKRef<ZKArrayRef>& array, ZKArrayRef* target)
{
    ZKArrayRef done = nullptr;
    if (array.consume(ZKArrayCopyAndRelease, done)) {
        ZKValueRelease(*target);
        *target = done;
        return;
    }
    *target = array.release();
}

} // namespace

// Keys come out as strings, in the order in which the array is walked. ZKArrayEvalElementsOf walks
// it the same way, so the two lists match position by position.
ZK_EXPORT void ZKArrayEvalKeysOf(ZKArrayRef target, ZKProperListRef* value)
{
    collect(target, Half::Keys, value);
}

ZK_EXPORT void ZKArrayEvalElementsOf(ZKArrayRef target, ZKProperListRef* value)
{
    collect(target, Half::Values, value);
}

ZK_EXPORT void ZKArrayEvalIsAmongTheKeysOfCaseless(ZKStringRef needle, bool isNot, ZKArrayRef target, bool* result)
{
    ZKRef<ZKNameRef> name;
    ZKValueRef found = nullptr;
    // The array itself decides whether case matters in its keys. Comparing with `isNot` serves
    // both questions: a key that is found gives true for "is among" and false for "is not among".
    if (nameOf(needle, name))
        *result = ZKArrayFetchValue(target, ZKKeyCaseOf(ZKArrayIsCaseSensitive(target)), name, found) != isNot;
}

// Values have no index, so this walks the array until the first match, and its cost grows with the
// array.
ZK_EXPORT void ZKArrayEvalIsAmongTheElementsOf(ZKValueRef needle, bool isNot, ZKArrayRef target, bool* result)
{
    bool found = false;
    for (const ZKArrayElement element : ZKArrayElements(target)) {
        if (ZKValueIsEqualTo(element.value, needle ? needle : kZKNull)) {
            found = true;
            break;
        }
    }
    *result = found != isNot;
}

ZK_EXPORT void ZKArrayEvalNumberOfElementsIn(ZKArrayRef target, uint32_t* count)
{
    *count = ZKArrayGetCount(target);
}

ZK_EXPORT void ZKArrayFetchElementOfCaseless(ZKArrayRef target, ZKStringRef key, ZKValueRef* value)
{
    ZKRef<ZKNameRef> name;
    ZKValueRef found = nullptr;
    if (!nameOf(key, name))
        return;
    // A key that does not exist is an error here, not an empty result, and `value` is left
    // unwritten.
    if (!ZKArrayFetchValue(target, ZKKeyCaseOf(ZKArrayIsCaseSensitive(target)), name, found)) {
        ZKErrorThrowGeneric(ZKSTR("array key does not exist"));
        return;
    }
    // `found` is not released here, so the caller is given a copy of its own.
    ZKValueCopy(found, *value);
}

ZK_EXPORT void ZKArrayStoreElementOfCaseless(ZKValueRef value, ZKArrayRef* target, ZKStringRef key)
{
    ZKRef<ZKNameRef> name;
    ZKRef<ZKArrayRef> array;
    // The key is converted first, so a failure there leaves the target alone. Once the array is
    // taken, there is no early return before giveArray.
    if (!nameOf(key, name) || !takeMutableArray(target, array))
        return;
    ZKArrayStoreValue(array, ZKKeyCaseOf(ZKArrayIsCaseSensitive(array)), name, value ? value : kZKNull);
    giveArray(array, target);
}

// The outcome of the removal is not examined, and the array goes back to the target in either
// case.
ZK_EXPORT void ZKArrayDeleteElementOfCaseless(ZKArrayRef* target, ZKStringRef key)
{
    ZKRef<ZKNameRef> name;
    ZKRef<ZKArrayRef> array;
    if (!nameOf(key, name) || !takeMutableArray(target, array))
        return;
    ZKArrayRemoveValue(array, ZKKeyCaseOf(ZKArrayIsCaseSensitive(array)), name);
    giveArray(array, target);
}

ZK_EXPORT void ZKArrayEvalEmpty(ZKArrayRef* value)
{
    *value = ZKValueRetain(kZKEmptyArray);
}

// The iterator carries the position that ZKArrayIterate advances, starting from null as 0. Its
// value belongs to that function, so it must not be used as an element index.
ZK_EXPORT bool ZKArrayRepeatForEachElement(void** iterator, ZKValueRef* iterand, ZKArrayRef container)
{
    auto position = reinterpret_cast<uintptr_t>(*iterator);
    ZKNameRef key = nullptr;
    ZKValueRef value = nullptr;
    if (!ZKArrayIterate(container, position, key, value))
        return false;
    *iterator = reinterpret_cast<void*>(position);
    // A failed copy also returns false, so the loop ends just as it does after the last element.
    return ZKValueCopy(value, *iterand);
}

// Steps exactly like ZKArrayRepeatForEachElement but yields the key's string, retained for the
// caller.
ZK_EXPORT bool ZKArrayRepeatForEachKey(void** iterator, ZKStringRef* iterand, ZKArrayRef container)
{
    auto position = reinterpret_cast<uintptr_t>(*iterator);
    ZKNameRef key = nullptr;
    ZKValueRef value = nullptr;
    if (!ZKArrayIterate(container, position, key, value))
        return false;
    *iterator = reinterpret_cast<void*>(position);
    *iterand = ZKValueRetain(ZKNameGetString(key));
    return true;
}

// Sorting.
namespace {

// The cast is not checked, so every element must already be known to be a number; the sort
// functions verify this first. Compares as doubles and does not subtract, because turning a
// difference such as 0.5 into an int would give 0 and call unequal numbers equal.
int compareNumbers(void*, ZKValueRef left, ZKValueRef right)
{
    const double first = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(left));
    const double second = ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(right));
    return first < second ? -1 : first > second ? 1 : 0;
}

// Orders by exact comparison, so letters that differ only in case are not treated as equal.
// Elements must be strings.
int compareStrings(void*, ZKValueRef left, ZKValueRef right)
{
    return ZKStringCompareTo(ZKValueCast<ZKStringRef>(left), ZKValueCast<ZKStringRef>(right),
                             kZKStringOptionCompareExact);
}

int compareData(void*, ZKValueRef left, ZKValueRef right)
{
    return ZKDataCompareTo(ZKValueCast<ZKDataRef>(left), ZKValueCast<ZKDataRef>(right));
}

// A comparison handler's number as an order: its whole part, held within an int, since any number may come back; no
// number orders nothing.
int orderOfAnswer(double answer)
{
    // NaN has to be caught first: std::clamp would pass it through, and converting it to int is
    // undefined.
    if (std::isnan(answer))
        return 0;
    constexpr double kLeast = std::numeric_limits<int>::min();
    constexpr double kMost = std::numeric_limits<int>::max();
    // Clamping comes before the cast because a double outside the range of int cannot be
    // converted. An answer of 3e9 becomes 2147483647, and -0.5 is cut to zero, so it counts as a
    // tie.
    return static_cast<int>(std::clamp(std::trunc(answer), kLeast, kMost));
}

// `context` is the handler given to ZKSortExecSortListUsingHandler. Only an int can be returned,
// so a failed call or an answer that is not a number counts as a tie.
int compareWithHandler(void* context, ZKValueRef left, ZKValueRef right)
{
    ZKValueRef arguments[] = {left, right};
    ZKRef<ZKValueRef> result;
    if (!ZKHandlerInvoke(static_cast<ZKHandlerRef>(context), arguments, 2, result.out()))
        return 0;
    auto number = ZKValueAs<ZKNumberRef>(result);
    return number ? orderOfAnswer(ZKNumberFetchAsReal(number)) : 0;
}

// Every sort ends here. The sort is stable, so elements that compare as equal keep their order,
// and a script can sort by a second key first and then by the main one.
void sort(ZKProperListRef* target, ZKSortOrder order, ZKProperListCompareCallback compare, void* context = nullptr)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKStdTakeMutableList(target, list))
        return;
    // `context` is passed through to the comparison unread. Only compareWithHandler uses it; the
    // other comparisons ignore it.
    ZKProperListStableSort(list, order, compare, context);
    ZKStdGiveList(list, target);
}

// Checks the element type before the list is taken, which keeps the unchecked casts in the
// comparisons valid and leaves a refused list unchanged.
void sortOfType(ZKProperListRef* target, ZKSortOrder order, ZKValueTypeCode code, const char* refusal,
                ZKProperListCompareCallback compare)
{
    if (!ZKProperListIsListOfType(*target, code)) {
        ZKRef<ZKStringRef> reason;
        if (ZKStringCreateWithCString(refusal, reason.out()))
            ZKErrorThrowGeneric(reason);
        return;
    }
    sort(target, order, compare);
}

// Picks the comparison from the type that all elements share. Mixed lists are refused, as there is
// no common order for, say, numbers and strings.
void sortByDefault(ZKProperListRef* target, ZKSortOrder order)
{
    ZKValueTypeCode code = ZKValueTypeCode::Null;
    if (!ZKProperListIsHomogeneous(*target, code)) {
        ZKErrorThrowGeneric(ZKSTR("list elements are not all of the same type"));
        return;
    }
    // An empty list has no element type to choose by, and without this return it could reach the
    // default case and throw.
    if (ZKProperListIsEmpty(*target))
        return;
    switch (code) {
    case ZKValueTypeCode::Number:
        return sort(target, order, compareNumbers);
    case ZKValueTypeCode::String:
        return sort(target, order, compareStrings);
    case ZKValueTypeCode::Data:
        return sort(target, order, compareData);
    default:
        // Lists of lists or arrays, for example, end here; they can still be sorted with a
        // handler.
        ZKErrorThrowGeneric(ZKSTR("list type does not have default comparison operator"));
    }
}

} // namespace

// The ascending and descending forms differ only in the order they pass on. The comparison
// callbacks know nothing of direction.
ZK_EXPORT void ZKSortExecSortListAscending(ZKProperListRef* target)
{
    sortByDefault(target, ZKSortOrder::Ascending);
}

ZK_EXPORT void ZKSortExecSortListDescending(ZKProperListRef* target)
{
    sortByDefault(target, ZKSortOrder::Descending);
}

// Unlike ZKSortExecSortListAscending, this one insists on strings: a list of numbers sorts there
// but is refused here with its own message.
ZK_EXPORT void ZKSortExecSortListAscendingText(ZKProperListRef* target)
{
    sortOfType(target, ZKSortOrder::Ascending, ZKValueTypeCode::String, "list contains non-string element",
               compareStrings);
}

ZK_EXPORT void ZKSortExecSortListDescendingText(ZKProperListRef* target)
{
    sortOfType(target, ZKSortOrder::Descending, ZKValueTypeCode::String, "list contains non-string element",
               compareStrings);
}

ZK_EXPORT void ZKSortExecSortListAscendingBinary(ZKProperListRef* target)
{
    sortOfType(target, ZKSortOrder::Ascending, ZKValueTypeCode::Data, "list contains non-data element", compareData);
}

ZK_EXPORT void ZKSortExecSortListDescendingBinary(ZKProperListRef* target)
{
    sortOfType(target, ZKSortOrder::Descending, ZKValueTypeCode::Data, "list contains non-data element", compareData);
}

// Elements must already be numbers. Strings that look like numbers are refused, not converted.
ZK_EXPORT void ZKSortExecSortListAscendingNumeric(ZKProperListRef* target)
{
    sortOfType(target, ZKSortOrder::Ascending, ZKValueTypeCode::Number, "list contains non-numeric element",
               compareNumbers);
}

ZK_EXPORT void ZKSortExecSortListDescendingNumeric(ZKProperListRef* target)
{
    sortOfType(target, ZKSortOrder::Descending, ZKValueTypeCode::Number, "list contains non-numeric element",
               compareNumbers);
}

// The elements may be of any mix of types, since the handler alone judges them. The order is fixed
// as ascending; for the reverse, the handler swaps the sign of its answer.
ZK_EXPORT void ZKSortExecSortListUsingHandler(ZKProperListRef* target, ZKHandlerRef handler)
{
    sort(target, ZKSortOrder::Ascending, compareWithHandler, handler);
}

namespace {

// Each string lists mode and name in the order of the C++ parameters, so changing a signature
// means changing its entry. A question mark marks a parameter that may be null, such as the value
// that ZKListExecPushSingleElementOnto turns into kZKNull.
const ZKStdForeign kListFunctions[] = {
    ZK_STD_FOREIGN(ZKListEvalHeadOf, "in Target, out Value?"),
    ZK_STD_FOREIGN(ZKListEvalTailOf, "in Target, out Value?"),
    ZK_STD_FOREIGN(ZKListExecPushSingleElementOnto, "in Value?, in IsFront, inout Target"),
    ZK_STD_FOREIGN_OPTIONAL(ZKListExecPopElement, "in IsFront, inout Source"),
    ZK_STD_FOREIGN(ZKListEvalNumberOfElementsIn, "in Target, out Count"),
    ZK_STD_FOREIGN(ZKListEvalIsAmongTheElementsOf, "in Needle?, in Target, out Result"),
    ZK_STD_FOREIGN(ZKListEvalContainsElements, "in Target, in Needle, out Result"),
    ZK_STD_FOREIGN(ZKListEvalBeginsWith, "in Target, in Needle, out Result"),
    ZK_STD_FOREIGN(ZKListEvalEndsWith, "in Target, in Needle, out Result"),
    ZK_STD_FOREIGN(ZKListEvalIsEqualTo, "in Target, in Needle, out Result"),
    ZK_STD_FOREIGN(ZKListEvalIsNotEqualTo, "in Target, in Needle, out Result"),
    ZK_STD_FOREIGN(ZKListFetchElementOf, "in Index, in Target, out Value?"),
    ZK_STD_FOREIGN(ZKListFetchIndexOf, "in Target, in Index, out Value?"),
    ZK_STD_FOREIGN(ZKListFetchElementRangeOf, "in Start, in Finish, in Target, out Value"),
    ZK_STD_FOREIGN(ZKListFetchFirstElementOf, "in Target, out Value?"),
    ZK_STD_FOREIGN(ZKListFetchLastElementOf, "in Target, out Value?"),
    ZK_STD_FOREIGN(ZKListStoreElementOf, "in Value?, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListStoreIndexOf, "in Value?, inout Target, in Index"),
    ZK_STD_FOREIGN(ZKListStoreElementRangeOf, "in Value?, in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKListStoreFirstElementOf, "in Value?, inout Target"),
    ZK_STD_FOREIGN(ZKListStoreLastElementOf, "in Value?, inout Target"),
    ZK_STD_FOREIGN(ZKListStoreBeforeElementOf, "in Value?, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListStoreAfterElementOf, "in Value?, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListSpliceIntoElementRangeOf, "in Source, in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKListSpliceIntoElementOf, "in Source, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListSpliceBeforeElementOf, "in Source, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListSpliceAfterElementOf, "in Source, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListSpliceBefore, "in Source, inout Target"),
    ZK_STD_FOREIGN(ZKListSpliceAfter, "in Source, inout Target"),
    ZK_STD_FOREIGN(ZKListExecDeleteElementOf, "in Index, inout Target"),
    ZK_STD_FOREIGN(ZKListExecDeleteElementRangeOf, "in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKListExecDeleteFirstElementOf, "inout Target"),
    ZK_STD_FOREIGN(ZKListExecDeleteLastElementOf, "inout Target"),
    ZK_STD_FOREIGN(ZKListEvalEmpty, "out Value"),
    ZK_STD_FOREIGN(ZKListRepeatForEachElement, "inout Iterator?, out Iterand?, in Container"),
    ZK_STD_FOREIGN(ZKListEvalIndexOfElement, "in IsLast, in Needle, in Haystack, out Index"),
    ZK_STD_FOREIGN(ZKListEvalIndexOfElementAfter, "in IsLast, in Needle, in After, in Haystack, out Index"),
    ZK_STD_FOREIGN(ZKListEvalIndexOfElementBefore, "in IsLast, in Needle, in After, in Haystack, out Index"),
    ZK_STD_FOREIGN(ZKListEvalOffsetOfList, "in IsLast, in Needle, in Haystack, out Index"),
    ZK_STD_FOREIGN(ZKListEvalOffsetOfListAfter, "in IsLast, in Needle, in After, in Haystack, out Index"),
    ZK_STD_FOREIGN(ZKListEvalOffsetOfListBefore, "in IsLast, in Needle, in After, in Haystack, out Index"),
};

// The iterator parameters are inout because the repeat functions read the old position and write
// the next one.
const ZKStdForeign kArrayFunctions[] = {
    ZK_STD_FOREIGN(ZKArrayEvalKeysOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKArrayEvalElementsOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKArrayEvalIsAmongTheKeysOfCaseless, "in Needle, in IsNot, in Target, out Result"),
    ZK_STD_FOREIGN(ZKArrayEvalIsAmongTheElementsOf, "in Needle?, in IsNot, in Target, out Result"),
    ZK_STD_FOREIGN(ZKArrayEvalNumberOfElementsIn, "in Target, out Count"),
    ZK_STD_FOREIGN(ZKArrayFetchElementOfCaseless, "in Target, in Key, out Value?"),
    ZK_STD_FOREIGN(ZKArrayStoreElementOfCaseless, "in Value?, inout Target, in Key"),
    ZK_STD_FOREIGN(ZKArrayDeleteElementOfCaseless, "inout Target, in Key"),
    ZK_STD_FOREIGN(ZKArrayEvalEmpty, "out Value"),
    ZK_STD_FOREIGN(ZKArrayRepeatForEachElement, "inout Iterator?, out Iterand?, in Container"),
    ZK_STD_FOREIGN(ZKArrayRepeatForEachKey, "inout Iterator?, out Iterand, in Container"),
};

// ZKSortExecSortListUsingHandler is not listed, because its second parameter needs a handler type
// that buildSort makes by hand.
const ZKStdForeign kSortFunctions[] = {
    ZK_STD_FOREIGN(ZKSortExecSortListAscending, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListDescending, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListAscendingText, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListDescendingText, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListAscendingBinary, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListDescendingBinary, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListAscendingNumeric, "inout Target"),
    ZK_STD_FOREIGN(ZKSortExecSortListDescendingNumeric, "inout Target"),
};

// The functions are added before the syntaxes, which refer to them by name. A new list function
// needs a table entry, and a pair here if a syntax is to reach it.
bool buildList(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.list", {"com.vexel.foreign", "__builtin__"});
    module.add(kListFunctions);
    module.syntaxes({
        {"HeadOfList", "ZKListEvalHeadOf"},
        {"TailOfList", "ZKListEvalTailOf"},
        {"PushOntoList", "ZKListExecPushSingleElementOnto"},
        {"PopList", "ZKListExecPopElement"},
        {"CountElementsOfList", "ZKListEvalNumberOfElementsIn"},
        {"ElementIsInList", "ZKListEvalIsAmongTheElementsOf"},
        {"ListContainsElements", "ZKListEvalContainsElements"},
        {"ListBeginsWithList", "ZKListEvalBeginsWith"},
        {"ListEndsWithList", "ZKListEvalEndsWith"},
        {"ListIsList", "ZKListEvalIsEqualTo"},
        {"ListIsNotList", "ZKListEvalIsNotEqualTo"},
        {"SingletonElementOfList", "ZKListFetchElementOf"},
        {"IndexedElementOfList", "ZKListFetchIndexOf"},
        {"RangeElementsOfList", "ZKListFetchElementRangeOf"},
        {"FirstElementOf", "ZKListFetchFirstElementOf"},
        {"LastElementOf", "ZKListFetchLastElementOf"},
        {"SpliceIntoRangeOfList", "ZKListSpliceIntoElementRangeOf"},
        {"SpliceIntoElementOfList", "ZKListSpliceIntoElementOf"},
        {"SpliceBeforeElementOfList", "ZKListSpliceBeforeElementOf"},
        {"SpliceAfterElementOfList", "ZKListSpliceAfterElementOf"},
        {"DeleteSingletonElementOf", "ZKListExecDeleteElementOf"},
        {"DeleteRangeElementOf", "ZKListExecDeleteElementRangeOf"},
        {"DeleteFirstElementOf", "ZKListExecDeleteFirstElementOf"},
        {"DeleteLastElementOf", "ZKListExecDeleteLastElementOf"},
        {"EmptyList", "ZKListEvalEmpty"},
        {"RepeatForEachElementInList", "ZKListRepeatForEachElement"},
        {"ListIndex", "ZKListEvalIndexOfElement"},
        {"ListIndexAfter", "ZKListEvalIndexOfElementAfter"},
        {"ListIndexBefore", "ZKListEvalIndexOfElementBefore"},
        {"ListOffset", "ZKListEvalOffsetOfList"},
        {"ListOffsetAfter", "ZKListEvalOffsetOfListAfter"},
        {"ListOffsetBefore", "ZKListEvalOffsetOfListBefore"},
    });
    return module.finish(image);
}

// The store function is in the table but has no syntax pair, so it can be reached by its name
// only.
bool buildArray(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.array", {"com.vexel.foreign", "__builtin__"});
    module.add(kArrayFunctions);
    module.syntaxes({
        {"KeysOfArray", "ZKArrayEvalKeysOf"},
        {"ElementsOfArray", "ZKArrayEvalElementsOf"},
        {"AmongKeysOfArray", "ZKArrayEvalIsAmongTheKeysOfCaseless"},
        {"AmongElementsOfArray", "ZKArrayEvalIsAmongTheElementsOf"},
        {"CountElementsOfArray", "ZKArrayEvalNumberOfElementsIn"},
        {"SingletonElementOfArray", "ZKArrayFetchElementOfCaseless"},
        {"DeleteElementOfArray", "ZKArrayDeleteElementOfCaseless"},
        {"EmptyArray", "ZKArrayEvalEmpty"},
        {"RepeatForEachElementInArray", "ZKArrayRepeatForEachElement"},
        {"RepeatForEachKey", "ZKArrayRepeatForEachKey"},
    });
    return module.finish(image);
}

bool buildSort(ZKDataRef& image)
{
    using enum ZKScriptParameterMode;
    using Type = ZKStdType;
    ZKStdModule module("com.vexel.sort", {"__builtin__"});
    module.add(kSortFunctions);
    const uint32_t any = module.type(Type::Any);
    // Names the shape of a comparison handler: two values of any type in, a number out. This is
    // the call that compareWithHandler makes with its two arguments.
    const uint32_t compare = module.typeDefinition(
        "SortCompare", module.handlerType(module.type(Type::Number), {{In, "pLeft", any}, {In, "pRight", any}}));
    const uint32_t list = module.type(Type::List);
    // The modes must follow the C++ function: the list is inout, as it is replaced by the sorted
    // one, and the handler is only read.
    const uint32_t signature = module.foreignHandlerType(
        module.type(Type::Nothing), {{InOut, "Target", list}, {In, "Handler", module.definedType(compare)}});
    const uint32_t usingHandler =
        module.foreignHandler("ZKSortExecSortListUsingHandler", signature, "ZKSortExecSortListUsingHandler");
    module.syntax("SortListUsingHandler", usingHandler, 0);
    // The two date-time names are declared through addAbsent and not through kSortFunctions. This
    // has to come before the syntaxes below, which refer to them.
    for (const char* absent : {"ZKSortExecSortListAscendingDateTime", "ZKSortExecSortListDescendingDateTime"})
        module.addAbsent({absent, "inout Target", Type::Nothing, {Type::List}});
    module.syntaxes({
        {"SortListAscending", "ZKSortExecSortListAscending"},
        {"SortListDescending", "ZKSortExecSortListDescending"},
        {"SortListAscendingText", "ZKSortExecSortListAscendingText"},
        {"SortListDescendingText", "ZKSortExecSortListDescendingText"},
        {"SortListAscendingBinary", "ZKSortExecSortListAscendingBinary"},
        {"SortListDescendingBinary", "ZKSortExecSortListDescendingBinary"},
        {"SortListAscendingNumeric", "ZKSortExecSortListAscendingNumeric"},
        {"SortListDescendingNumeric", "ZKSortExecSortListDescendingNumeric"},
        {"SortListAscendingDateTime", "ZKSortExecSortListAscendingDateTime"},
        {"SortListDescendingDateTime", "ZKSortExecSortListDescendingDateTime"},
    });
    return module.finish(image);
}

} // namespace

// The two null entries are the initialize and finalize hooks. These modules keep no shared state,
// so they need neither, unlike the foreign module.
const ZKBuiltinModuleEntry kZKListModuleEntry = {"com.vexel.list", buildList, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKArrayModuleEntry = {"com.vexel.array", buildArray, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKSortModuleEntry = {"com.vexel.sort", buildSort, nullptr, nullptr};
