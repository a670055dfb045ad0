// The native bytes of a string, which the string keeps. A null string has none.
#pragma once

#include "foundation/string.h"

#include <span>

inline std::span<const uint8_t> ZKNativeBytes(ZKStringRef string)
{
    uint32_t length = 0;
    const ZKNativeChar* chars = string ? ZKStringGetNativeCharPtrAndLength(string, length) : nullptr;
    return chars ? std::span<const uint8_t>(chars, length) : std::span<const uint8_t>();
}

inline const char* ZKNativeCString(ZKStringRef string)
{
    uint32_t length = 0;
    const ZKNativeChar* chars = string ? ZKStringGetNativeCharPtrAndLength(string, length) : nullptr;
    return chars ? reinterpret_cast<const char*>(chars) : "";
}
