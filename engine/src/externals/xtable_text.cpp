// Text as old-style externals take it: C strings in the native character set, normalised first, or in UTF-8.
#include "externals/xtable_text.h"

#include "foundation/memory.h"
#include "foundation/string.h"

#include <cstdlib>
#include <cstring>

// Carries text between engine strings and the C strings externals use. Outgoing text becomes bytes
// first and is then copied into a malloc block; incoming text is measured, then made into an
// engine string by explicit length. The utf8 flag picks the encoding in both directions.
char* ZKXtableCopyBytes(std::string_view bytes)
{
    char* copy = static_cast<char*>(malloc(bytes.size() + 1));
    if (!copy)
        return nullptr;
    memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    return copy;
}

std::string ZKXtableTextBytes(ZKStringRef text, bool utf8)
{
    if (utf8)
        return ZKStringToStdUTF8(text);
    ZKNativeChar* chars = nullptr;
    uint32_t count = 0;
    // A failed conversion yields no bytes, so ZKXtableCopyText then returns an empty C string, not
    // null.
    if (!ZKStringNormalizeAndConvertToNative(text, chars, count))
        return {};
    std::string bytes(reinterpret_cast<const char*>(chars), count);
    // The std::string has its own copy by now, so the converted buffer can go.
    ZKMemoryDeallocate(chars);
    return bytes;
}

char* ZKXtableCopyText(ZKStringRef text, bool utf8)
{
    return ZKXtableCopyBytes(ZKXtableTextBytes(text, utf8));
}

ZKRef<ZKStringRef> ZKXtableMakeTextWithLength(const char* text, size_t length, bool utf8)
{
    ZKRef<ZKStringRef> result;
    if (utf8)
        ZKStringCreateWithUTF8({text, length}, result.out());
    else
        ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(text), static_cast<uint32_t>(length),
                                      result.out());
    return result;
}

ZKRef<ZKStringRef> ZKXtableMakeText(const char* text, bool utf8)
{
    // Null text is treated as empty, which keeps strlen off a null pointer.
    return ZKXtableMakeTextWithLength(text ? text : "", text ? strlen(text) : 0, utf8);
}
