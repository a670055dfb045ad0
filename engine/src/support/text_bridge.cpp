// Bridges between 8-bit text and the foundation's strings, names and lists.
#include "support/text_bridge.h"

#include "foundation/list.h"
#include "foundation/name.h"

namespace {

const ZKNativeChar* nativeChars(std::string_view text)
{
    return reinterpret_cast<const ZKNativeChar*>(text.data() ? text.data() : "");
}

} // namespace

ZKRef<ZKStringRef> ZKStringFromUTF8(std::string_view text)
{
    ZKRef<ZKStringRef> string;
    ZKStringCreateWithUTF8(text, string.out());
    return string;
}

ZKRef<ZKStringRef> ZKStringFromNative(std::string_view text)
{
    ZKRef<ZKStringRef> string;
    ZKStringCreateWithCharSpan(text, string.out());
    return string;
}

bool ZKStringCreateWithCharSpan(std::string_view text, ZKStringRef& string)
{
    return text.size() <= kZKIndexMax && ZKStringCreateWithNativeChars(nativeChars(text), text.size(), string);
}

bool ZKStringIsEqualToCharSpan(ZKStringRef string, std::string_view text, ZKStringOptions options)
{
    return ZKStringIsEqualToNativeChars(string, nativeChars(text), text.size(), options);
}

bool ZKNameCreateWithCharSpan(std::string_view text, ZKNameRef& name)
{
    return ZKNameCreateWithNativeChars(nativeChars(text), text.size(), name);
}

bool ZKNameCreateWithCString(const char* text, ZKNameRef& name)
{
    return ZKNameCreateWithCharSpan(text, name);
}

const char* ZKNameGetCString(ZKNameRef name)
{
    return ZKStringGetCString(ZKNameGetString(name));
}

bool ZKListAppendCharSpan(ZKListRef list, std::string_view text)
{
    return ZKListAppendNativeChars(list, nativeChars(text), text.size());
}

bool ZKListAppendCString(ZKListRef list, const char* text)
{
    return ZKListAppendCharSpan(list, text);
}

bool ZKListAppendUnsigned(ZKListRef list, uint32_t value)
{
    return ZKListAppendCharSpan(list, std::to_string(value));
}

ZKRef<ZKNameRef> ZKNameFromString(ZKStringRef text)
{
    ZKRef<ZKNameRef> name;
    ZKNameCreate(text, name.out());
    return name;
}

std::vector<ZKRef<ZKStringRef>> ZKStringPieces(ZKStringRef text, char delimiter)
{
    std::vector<ZKRef<ZKStringRef>> pieces;
    uint32_t length = ZKStringGetLength(text);
    for (uint32_t start = 0, end; start < length; start = end + 1) {
        if (!ZKStringFirstIndexOfChar(text, delimiter, start, kZKStringOptionCompareExact, end))
            end = length;
        ZKStringCopySubstring(text, {start, end - start}, pieces.emplace_back().out());
    }
    return pieces;
}
