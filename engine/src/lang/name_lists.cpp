// The comma-separated lists of names with which scripts see the variables of handlers and scripts.
#include "lang/name_lists.h"

#include "foundation/name.h"
#include "foundation/string.h"

// Each join builds its list in an empty mutable string, with the separator before every element
// but the first, so an empty list gives an empty string and not null. A failed append drops the
// partial text and answers null.
ZKRef<ZKStringRef> ZKNamesJoin(std::span<const ZKNameRef> names, char separator)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(0, text.out()))
        return nullptr;
    const ZKNativeChar delimiter = static_cast<ZKNativeChar>(separator);
    for (size_t index = 0; index != names.size(); ++index) {
        if ((index != 0 && !ZKStringAppendNativeChars(text, &delimiter, 1)) ||
            !ZKStringAppend(text, ZKNameGetString(names[index])))
            return nullptr;
    }
    return text;
}

ZKRef<ZKStringRef> ZKStringsJoinLines(std::span<const ZKRef<ZKStringRef>> lines)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(0, text.out()))
        return nullptr;
    const ZKNativeChar lineEnd = '\n';
    for (size_t index = 0; index != lines.size(); ++index) {
        // A null line adds no text but keeps its line end: a, null, b gives "a\n\nb".
        if ((index != 0 && !ZKStringAppendNativeChars(text, &lineEnd, 1)) ||
            (lines[index] && !ZKStringAppend(text, lines[index])))
            return nullptr;
    }
    return text;
}
