// Delimited lists, which build text out of elements joined by a delimiter. Only a list that one of the two creators
// made may be appended to.
#pragma once

#include "foundation/value.h"

#include <string_view>

ZK_EXPORT ZKListRef kZKEmptyList;

ZK_EXPORT bool ZKListCreateMutable(ZKStringRef delimiter, ZKListRef& result);
ZK_EXPORT bool ZKListCreateMutableWithCharDelimiter(ZKNativeChar delimiter, ZKListRef& result);

// A boolean, name, string or list is appended as its text, any other value as its description.
ZK_EXPORT bool ZKListAppend(ZKListRef list, ZKValueRef value);
// The format is that of ZKStringFormat.
ZK_EXPORT bool ZKListAppendFormat(ZKListRef list, const char* format, ...);
ZK_EXPORT bool ZKListAppendNativeChars(ZKListRef list, const ZKNativeChar* chars, uint32_t count);
ZK_EXPORT bool ZKListAppendSubstring(ZKListRef list, ZKStringRef string, ZKRange range);

inline bool ZKListAppendNativeChars(ZKListRef list, std::string_view chars)
{
    return ZKListAppendNativeChars(list, reinterpret_cast<const ZKNativeChar*>(chars.data()),
                                   static_cast<uint32_t>(chars.size()));
}

// True until an element, even an empty one, is appended.
ZK_EXPORT bool ZKListIsEmpty(ZKListRef list);

ZK_EXPORT bool ZKListCopy(ZKListRef list, ZKListRef& result);
ZK_EXPORT bool ZKListCopyAndRelease(ZKListRef list, ZKListRef& result);
ZK_EXPORT bool ZKListCopyAsString(ZKListRef list, ZKStringRef& result);
ZK_EXPORT bool ZKListCopyAsStringAndRelease(ZKListRef list, ZKStringRef& result);
