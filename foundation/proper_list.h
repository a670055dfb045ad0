// Proper lists: sequences of values, shared by copy-on-write. Positions count from 0 and ranges are clamped. The
// operations that change a list need a mutable one, and positions inside it.
#pragma once

#include "foundation/value.h"

#include <span>

ZK_EXPORT ZKProperListRef kZKEmptyProperList;

ZK_EXPORT bool ZKProperListCreate(const ZKValueRef* values, uint32_t count, ZKProperListRef& result);
// Takes over the vector, a block of memory.h, and the references in it.
ZK_EXPORT bool ZKProperListCreateAndRelease(ZKValueRef* values, uint32_t count, ZKProperListRef& result);
ZK_EXPORT bool ZKProperListCreateMutable(ZKProperListRef& result);

ZK_EXPORT bool ZKProperListCopy(ZKProperListRef list, ZKProperListRef& result);
ZK_EXPORT bool ZKProperListCopyAndRelease(ZKProperListRef list, ZKProperListRef& result);
ZK_EXPORT bool ZKProperListMutableCopy(ZKProperListRef list, ZKProperListRef& result);
ZK_EXPORT bool ZKProperListMutableCopyAndRelease(ZKProperListRef list, ZKProperListRef& result);
ZK_EXPORT bool ZKProperListCopySublist(ZKProperListRef list, ZKRange range, ZKProperListRef& result);

ZK_EXPORT bool ZKProperListIsMutable(ZKProperListRef list);
ZK_EXPORT uint32_t ZKProperListGetLength(ZKProperListRef list);
ZK_EXPORT bool ZKProperListIsEmpty(ZKProperListRef list);

// The list must not be empty.
ZK_EXPORT ZKValueRef ZKProperListFetchHead(ZKProperListRef list);
ZK_EXPORT ZKValueRef ZKProperListFetchTail(ZKProperListRef list);
// kZKNull beyond the end.
ZK_EXPORT ZKValueRef ZKProperListFetchElementAtIndex(ZKProperListRef list, uint32_t index);
// All the elements, borrowed until the list is changed or released.
std::span<const ZKValueRef> ZKProperListElements(ZKProperListRef list);

ZK_EXPORT bool ZKProperListInsertElements(ZKProperListRef list, const ZKValueRef* values, uint32_t count,
                                          uint32_t index);
ZK_EXPORT bool ZKProperListInsertElement(ZKProperListRef list, ZKValueRef value, uint32_t index);
ZK_EXPORT bool ZKProperListPushElementsOntoBack(ZKProperListRef list, const ZKValueRef* values, uint32_t count);
ZK_EXPORT bool ZKProperListPushElementsOntoFront(ZKProperListRef list, const ZKValueRef* values, uint32_t count);
ZK_EXPORT bool ZKProperListPushElementOntoBack(ZKProperListRef list, ZKValueRef value);
ZK_EXPORT bool ZKProperListPushElementOntoFront(ZKProperListRef list, ZKValueRef value);
ZK_EXPORT bool ZKProperListAppendList(ZKProperListRef list, ZKProperListRef other);
ZK_EXPORT bool ZKProperListInsertList(ZKProperListRef list, ZKProperListRef other, uint32_t index);
ZK_EXPORT bool ZKProperListRemoveElements(ZKProperListRef list, uint32_t start, uint32_t count);
ZK_EXPORT bool ZKProperListRemoveElement(ZKProperListRef list, uint32_t index);
// The list must not be empty; the caller receives its reference to the element.
ZK_EXPORT bool ZKProperListPopBack(ZKProperListRef list, ZKValueRef& result);
ZK_EXPORT bool ZKProperListPopFront(ZKProperListRef list, ZKValueRef& result);

// Results count from `after` or from the start of the range. An empty needle is never found.
ZK_EXPORT bool ZKProperListFirstIndexOfElement(ZKProperListRef list, ZKValueRef value, uint32_t after, uint32_t& index);
ZK_EXPORT bool ZKProperListFirstIndexOfElementInRange(ZKProperListRef list, ZKValueRef value, ZKRange range,
                                                      uint32_t& index);
ZK_EXPORT bool ZKProperListLastIndexOfElementInRange(ZKProperListRef list, ZKValueRef value, ZKRange range,
                                                     uint32_t& index);
ZK_EXPORT bool ZKProperListFirstOffsetOfList(ZKProperListRef list, ZKProperListRef needle, uint32_t after,
                                             uint32_t& offset);
ZK_EXPORT bool ZKProperListFirstOffsetOfListInRange(ZKProperListRef list, ZKProperListRef needle, ZKRange range,
                                                    uint32_t& offset);
ZK_EXPORT bool ZKProperListLastOffsetOfListInRange(ZKProperListRef list, ZKProperListRef needle, ZKRange range,
                                                   uint32_t& offset);

ZK_EXPORT bool ZKProperListIsEqualTo(ZKProperListRef left, ZKProperListRef right);
ZK_EXPORT bool ZKProperListBeginsWithList(ZKProperListRef list, ZKProperListRef prefix);
ZK_EXPORT bool ZKProperListEndsWithList(ZKProperListRef list, ZKProperListRef suffix);
ZK_EXPORT bool ZKProperListIsListOfType(ZKProperListRef list, ZKValueTypeCode code);
// An empty list is homogeneous, of the kind null.
ZK_EXPORT bool ZKProperListIsHomogeneous(ZKProperListRef list, ZKValueTypeCode& code);

using ZKProperListApplyCallback = bool (*)(void* context, ZKValueRef element);
using ZKProperListMapCallback = bool (*)(void* context, ZKValueRef element, ZKValueRef& result);
// Receives the addresses of two elements, as a comparison for qsort does.
using ZKProperListQuickSortCallback = int (*)(const ZKValueRef* left, const ZKValueRef* right);
using ZKProperListCompareCallback = int (*)(void* context, ZKValueRef left, ZKValueRef right);

// Gives the next element, borrowed; the iterator starts at 0.
ZK_EXPORT bool ZKProperListIterate(ZKProperListRef list, uintptr_t& iterator, ZKValueRef& element);
ZK_EXPORT bool ZKProperListApply(ZKProperListRef list, ZKProperListApplyCallback callback, void* context);
ZK_EXPORT bool ZKProperListMap(ZKProperListRef list, ZKProperListMapCallback callback, ZKProperListRef& result,
                               void* context);
// The comparison alone sets the order: `descending` is not consulted.
ZK_EXPORT bool ZKProperListSort(ZKProperListRef list, bool descending, ZKProperListQuickSortCallback compare);
enum class ZKSortOrder : bool { Ascending = false, Descending = true };

// Equal elements keep their order in both directions.
ZK_EXPORT bool ZKProperListStableSort(ZKProperListRef list, ZKSortOrder order, ZKProperListCompareCallback compare,
                                      void* context);
