// Proper lists: sequences of values, shared by copy-on-write.
#include "foundation/proper_list.h"

#include "foundation/error.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/kinds.h"
#include "foundation/list.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>
#include <vector>

ZKProperListRef kZKEmptyProperList;

namespace {

using Elements = std::span<const ZKValueRef>;

struct ListRecord : __ZKProperList {
    static constexpr uint32_t kMutable = 1u << 0;
    static constexpr uint32_t kShared = 1u << 1;
    static constexpr uint32_t kOptions = 0;

    union {
        ZKValueRef* elements;
        ListRecord* owner;
    };
    uint32_t count;
    uint32_t capacity;
    // The elements before this one are known to be immutable, so that pushing and copying by turns stays linear.
    uint32_t frozenCount;

    bool freezeContents()
    {
        for (; frozenCount < count; ++frozenCount) {
            if (!ZKValueCopyAndRelease(elements[frozenCount], elements[frozenCount]))
                return false;
        }
        return true;
    }

    void moveContentsFrom(ListRecord& source)
    {
        elements = std::exchange(source.elements, nullptr);
        count = std::exchange(source.count, 0);
        capacity = std::exchange(source.capacity, 0);
        frozenCount = std::exchange(source.frozenCount, 0);
    }

    bool copyContentsFrom(const ListRecord& source)
    {
        if (!ZKMemoryAllocateCopy(source.elements, source.count * sizeof(ZKValueRef), elements))
            return false;
        count = capacity = source.count;
        frozenCount = source.frozenCount;
        for (ZKValueRef element : Elements(elements, count))
            ZKValueRetain(element);
        return true;
    }

    bool reserveMore(size_t extra)
    {
        constexpr uint32_t kSmallestCapacity = 4;
        if (extra <= capacity - count)
            return true;
        if (extra > kZKIndexMax - count)
            return ZKErrorThrowOutOfMemory();
        const uint32_t grown = ZKGrownCapacity(capacity, std::max<uint32_t>(count + extra, kSmallestCapacity));
        if (!ZKMemoryReallocate(elements, grown * sizeof(ZKValueRef), elements))
            return false;
        capacity = grown;
        return true;
    }

    bool holds(const ZKValueRef* pointer) const
    {
        const std::less<const ZKValueRef*> before;
        return !before(pointer, elements) && before(pointer, elements + count);
    }

    // The values must not lie in this list's own vector.
    bool insert(Elements values, uint32_t index)
    {
        if (!reserveMore(values.size()))
            return false;
        std::copy_backward(elements + index, elements + count, elements + count + values.size());
        std::transform(values.begin(), values.end(), elements + index,
                       [](ZKValueRef value) { return ZKValueRetain(value); });
        count += static_cast<uint32_t>(values.size());
        frozenCount = std::min(frozenCount, index);
        return true;
    }

    // Closes the gap without releasing what was in it.
    void erase(ZKRange range)
    {
        std::copy(elements + range.end(), elements + count, elements + range.offset);
        count -= range.length;
        frozenCount -= range.clampedTo(frozenCount).length;
    }
};

using Sharing = ZKCopyOnWrite<ListRecord>;

ListRecord* recordOf(ZKProperListRef list)
{
    return static_cast<ListRecord*>(list);
}

// Null when out of memory.
ListRecord* recordToChange(ZKProperListRef list)
{
    assert(ZKProperListIsMutable(list));
    return Sharing::unshare(recordOf(list)) ? recordOf(list) : nullptr;
}

// As recordToChange, for a change that moves the elements about.
ListRecord* recordToReorder(ZKProperListRef list)
{
    ListRecord* record = recordToChange(list);
    if (record && record->frozenCount < record->count)
        record->frozenCount = 0;
    return record;
}

Elements elementsInRange(ZKProperListRef list, ZKRange range)
{
    const ZKRange part = range.clampedTo(ZKProperListGetLength(list));
    return ZKProperListElements(list).subspan(part.offset, part.length);
}

bool pop(ZKProperListRef list, uint32_t index, ZKValueRef& result)
{
    ListRecord* record = recordToChange(list);
    if (!record)
        return false;
    assert(index < record->count);
    result = record->elements[index];
    record->erase({index, 1});
    return true;
}

bool startsWith(Elements elements, Elements needle)
{
    return needle.size() <= elements.size() &&
           std::equal(needle.begin(), needle.end(), elements.begin(), ZKValueIsEqualTo);
}

bool findFirst(Elements elements, Elements needle, uint32_t& offset)
{
    for (uint32_t start = 0; !needle.empty() && start + needle.size() <= elements.size(); ++start) {
        if (startsWith(elements.subspan(start), needle)) {
            offset = start;
            return true;
        }
    }
    return false;
}

bool findLast(Elements elements, Elements needle, uint32_t& offset)
{
    for (size_t end = elements.size(); !needle.empty() && end >= needle.size(); --end) {
        if (startsWith(elements.subspan(end - needle.size()), needle)) {
            offset = static_cast<uint32_t>(end - needle.size());
            return true;
        }
    }
    return false;
}

// Sorts by halves. Unlike std::stable_sort it stays in bounds, and calls in a fixed order, whatever a comparison
// written in a script answers.
template <typename TakesLeft>
void mergeSort(ZKValueRef* elements, uint32_t count, ZKValueRef* scratch, const TakesLeft& takesLeft)
{
    if (count < 2)
        return;
    const uint32_t half = count / 2;
    mergeSort(elements, half, scratch, takesLeft);
    mergeSort(elements + half, count - half, scratch, takesLeft);

    uint32_t left = 0;
    uint32_t right = half;
    ZKValueRef* merged = scratch;
    while (left < half && right < count)
        *merged++ = takesLeft(elements[left], elements[right]) ? elements[left++] : elements[right++];
    merged = std::copy(elements + left, elements + half, merged);
    std::copy(scratch, merged, elements);
}

} // namespace

bool ZKProperListCreate(const ZKValueRef* values, uint32_t count, ZKProperListRef& result)
{
    ZKRef<ZKProperListRef> list;
    return ZKProperListCreateMutable(list.out()) && ZKProperListPushElementsOntoBack(list, values, count) &&
           list.consume(ZKProperListCopyAndRelease, result);
}

bool ZKProperListCreateAndRelease(ZKValueRef* values, uint32_t count, ZKProperListRef& result)
{
    ListRecord* list = ZKValueNew<ListRecord>(ZKValueTypeCode::ProperList);
    if (!list)
        return false;
    list->elements = values;
    list->count = list->capacity = count;
    result = list;
    return true;
}

bool ZKProperListCreateMutable(ZKProperListRef& result)
{
    if (!ZKProperListCreateAndRelease(nullptr, 0, result))
        return false;
    result->flags |= ListRecord::kMutable;
    return true;
}

bool ZKProperListCopy(ZKProperListRef list, ZKProperListRef& result)
{
    return Sharing::copy(recordOf(list), result);
}

bool ZKProperListCopyAndRelease(ZKProperListRef list, ZKProperListRef& result)
{
    return Sharing::copyAndRelease(recordOf(list), result);
}

bool ZKProperListMutableCopy(ZKProperListRef list, ZKProperListRef& result)
{
    return Sharing::mutableCopy(recordOf(list), result);
}

bool ZKProperListMutableCopyAndRelease(ZKProperListRef list, ZKProperListRef& result)
{
    return Sharing::mutableCopyAndRelease(recordOf(list), result);
}

bool ZKProperListCopySublist(ZKProperListRef list, ZKRange range, ZKProperListRef& result)
{
    const Elements part = elementsInRange(list, range);
    return ZKProperListCreate(part.data(), static_cast<uint32_t>(part.size()), result);
}

bool ZKProperListIsMutable(ZKProperListRef list)
{
    return Sharing::isMutable(recordOf(list));
}

uint32_t ZKProperListGetLength(ZKProperListRef list)
{
    return Sharing::contentsOf(recordOf(list))->count;
}

bool ZKProperListIsEmpty(ZKProperListRef list)
{
    return ZKProperListGetLength(list) == 0;
}

Elements ZKProperListElements(ZKProperListRef list)
{
    const ListRecord* contents = Sharing::contentsOf(recordOf(list));
    return {contents->elements, contents->count};
}

ZKValueRef ZKProperListFetchHead(ZKProperListRef list)
{
    return ZKProperListElements(list).front();
}

ZKValueRef ZKProperListFetchTail(ZKProperListRef list)
{
    return ZKProperListElements(list).back();
}

ZKValueRef ZKProperListFetchElementAtIndex(ZKProperListRef list, uint32_t index)
{
    const Elements elements = ZKProperListElements(list);
    return index < elements.size() ? elements[index] : kZKNull;
}

bool ZKProperListInsertElements(ZKProperListRef list, const ZKValueRef* values, uint32_t count, uint32_t index)
{
    ListRecord* record = recordToChange(list);
    if (!record)
        return false;
    assert(index <= record->count);
    if (record->holds(values))
        return record->insert(std::vector<ZKValueRef>(values, values + count), index);
    return record->insert({values, count}, index);
}

bool ZKProperListInsertElement(ZKProperListRef list, ZKValueRef value, uint32_t index)
{
    return ZKProperListInsertElements(list, &value, 1, index);
}

bool ZKProperListPushElementsOntoBack(ZKProperListRef list, const ZKValueRef* values, uint32_t count)
{
    return ZKProperListInsertElements(list, values, count, ZKProperListGetLength(list));
}

bool ZKProperListPushElementsOntoFront(ZKProperListRef list, const ZKValueRef* values, uint32_t count)
{
    return ZKProperListInsertElements(list, values, count, 0);
}

bool ZKProperListPushElementOntoBack(ZKProperListRef list, ZKValueRef value)
{
    return ZKProperListPushElementsOntoBack(list, &value, 1);
}

bool ZKProperListPushElementOntoFront(ZKProperListRef list, ZKValueRef value)
{
    return ZKProperListPushElementsOntoFront(list, &value, 1);
}

bool ZKProperListAppendList(ZKProperListRef list, ZKProperListRef other)
{
    return ZKProperListInsertList(list, other, ZKProperListGetLength(list));
}

bool ZKProperListInsertList(ZKProperListRef list, ZKProperListRef other, uint32_t index)
{
    return ZKProperListInsertElements(list, ZKProperListElements(other).data(), ZKProperListGetLength(other), index);
}

bool ZKProperListRemoveElements(ZKProperListRef list, uint32_t start, uint32_t count)
{
    ListRecord* record = recordToChange(list);
    if (!record)
        return false;

    // Releasing may run a finaliser that looks at the list, so the list is put in order first.
    const ZKRange range = ZKRangeMake(start, count).clampedTo(record->count);
    std::vector<ZKRef<ZKValueRef>> removed;
    removed.reserve(range.length);
    for (ZKValueRef element : elementsInRange(list, range))
        removed.push_back(ZKAdopt(element));
    record->erase(range);
    return true;
}

bool ZKProperListRemoveElement(ZKProperListRef list, uint32_t index)
{
    return ZKProperListRemoveElements(list, index, 1);
}

bool ZKProperListPopBack(ZKProperListRef list, ZKValueRef& result)
{
    return pop(list, ZKProperListGetLength(list) - 1, result);
}

bool ZKProperListPopFront(ZKProperListRef list, ZKValueRef& result)
{
    return pop(list, 0, result);
}

bool ZKProperListFirstIndexOfElement(ZKProperListRef list, ZKValueRef value, uint32_t after, uint32_t& index)
{
    return ZKProperListFirstIndexOfElementInRange(list, value, {after, kZKIndexMax}, index);
}

bool ZKProperListFirstIndexOfElementInRange(ZKProperListRef list, ZKValueRef value, ZKRange range, uint32_t& index)
{
    return findFirst(elementsInRange(list, range), {&value, 1}, index);
}

bool ZKProperListLastIndexOfElementInRange(ZKProperListRef list, ZKValueRef value, ZKRange range, uint32_t& index)
{
    return findLast(elementsInRange(list, range), {&value, 1}, index);
}

bool ZKProperListFirstOffsetOfList(ZKProperListRef list, ZKProperListRef needle, uint32_t after, uint32_t& offset)
{
    return ZKProperListFirstOffsetOfListInRange(list, needle, {after, kZKIndexMax}, offset);
}

bool ZKProperListFirstOffsetOfListInRange(ZKProperListRef list, ZKProperListRef needle, ZKRange range, uint32_t& offset)
{
    return findFirst(elementsInRange(list, range), ZKProperListElements(needle), offset);
}

bool ZKProperListLastOffsetOfListInRange(ZKProperListRef list, ZKProperListRef needle, ZKRange range, uint32_t& offset)
{
    return findLast(elementsInRange(list, range), ZKProperListElements(needle), offset);
}

bool ZKProperListIsEqualTo(ZKProperListRef left, ZKProperListRef right)
{
    return ZKProperListGetLength(left) == ZKProperListGetLength(right) && ZKProperListBeginsWithList(right, left);
}

bool ZKProperListBeginsWithList(ZKProperListRef list, ZKProperListRef prefix)
{
    return startsWith(ZKProperListElements(list), ZKProperListElements(prefix));
}

bool ZKProperListEndsWithList(ZKProperListRef list, ZKProperListRef suffix)
{
    const Elements elements = ZKProperListElements(list);
    const Elements needle = ZKProperListElements(suffix);
    return needle.size() <= elements.size() && startsWith(elements.last(needle.size()), needle);
}

bool ZKProperListIsListOfType(ZKProperListRef list, ZKValueTypeCode code)
{
    const Elements elements = ZKProperListElements(list);
    return std::all_of(elements.begin(), elements.end(),
                       [code](ZKValueRef element) { return ZKValueGetTypeCode(element) == code; });
}

bool ZKProperListIsHomogeneous(ZKProperListRef list, ZKValueTypeCode& code)
{
    const ZKValueTypeCode first = ZKValueGetTypeCode(ZKProperListFetchElementAtIndex(list, 0));
    if (!ZKProperListIsListOfType(list, first))
        return false;
    code = first;
    return true;
}

bool ZKProperListIterate(ZKProperListRef list, uintptr_t& iterator, ZKValueRef& element)
{
    if (iterator >= ZKProperListGetLength(list))
        return false;
    element = ZKProperListElements(list)[iterator++];
    return true;
}

bool ZKProperListApply(ZKProperListRef list, ZKProperListApplyCallback callback, void* context)
{
    ZKValueRef element = nullptr;
    for (uintptr_t iterator = 0; ZKProperListIterate(list, iterator, element);) {
        if (!callback(context, element))
            return false;
    }
    return true;
}

bool ZKProperListMap(ZKProperListRef list, ZKProperListMapCallback callback, ZKProperListRef& result, void* context)
{
    ZKRef<ZKProperListRef> mapped;
    if (!ZKProperListCreateMutable(mapped.out()) || !recordOf(mapped)->reserveMore(ZKProperListGetLength(list)))
        return false;
    ZKValueRef element = nullptr;
    for (uintptr_t iterator = 0; ZKProperListIterate(list, iterator, element);) {
        ZKRef<ZKValueRef> image;
        if (!callback(context, element, image.out()) || !ZKProperListPushElementOntoBack(mapped, image))
            return false;
    }
    return mapped.consume(ZKProperListCopyAndRelease, result);
}

bool ZKProperListSort(ZKProperListRef list, bool, ZKProperListQuickSortCallback compare)
{
    if (ZKProperListGetLength(list) < 2)
        return true;
    ListRecord* record = recordToReorder(list);
    if (!record)
        return false;
    std::qsort(record->elements, record->count, sizeof(ZKValueRef),
               reinterpret_cast<int (*)(const void*, const void*)>(compare));
    return true;
}

bool ZKProperListStableSort(ZKProperListRef list, ZKSortOrder order, ZKProperListCompareCallback compare, void* context)
{
    const bool descending = order == ZKSortOrder::Descending;
    if (ZKProperListGetLength(list) < 2)
        return true;
    ListRecord* record = recordToReorder(list);
    ZKBlockPtr<ZKValueRef> scratch;
    if (!record || !scratch.resize(record->count))
        return false;
    mergeSort(record->elements, record->count, scratch.get(), [&](ZKValueRef left, ZKValueRef right) {
        const int compared = compare(context, left, right);
        return descending ? compared >= 0 : compared <= 0;
    });
    return true;
}

void __ZKProperListDestroy(ZKProperListRef list)
{
    ListRecord* record = recordOf(list);
    if (Sharing::isShared(record))
        return ZKValueRelease(record->owner);
    for (ZKValueRef element : ZKProperListElements(list))
        ZKValueRelease(element);
    ZKMemoryDeleteArray(record->elements);
}

bool __ZKProperListCopyDescription(ZKProperListRef list, ZKStringRef& result)
{
    ZKRef<ZKListRef> entries;
    if (!ZKListCreateMutable(ZKSTR(", "), entries.out()))
        return false;
    for (ZKValueRef element : ZKProperListElements(list)) {
        ZKRef<ZKStringRef> description;
        if (!ZKValueCopyDescription(element, description.out()) || !ZKListAppend(entries, description))
            return false;
    }
    return ZKStringFormat(result, "[%@]", __ZKListGetText(entries));
}

bool __ZKProperListInitialize()
{
    return ZKProperListCreateAndRelease(nullptr, 0, kZKEmptyProperList);
}

void __ZKProperListFinalize()
{
    ZKValueRelease(std::exchange(kZKEmptyProperList, nullptr));
}
