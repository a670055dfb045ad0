// Delimited lists, which build text out of elements joined by a delimiter.
#include "foundation/list.h"

#include "foundation/internal/boxed.h"
#include "foundation/internal/kinds.h"
#include "foundation/string.h"

#include <cstdarg>

// Builds text by appending each element to one mutable string, with the delimiter before every
// element but the first. Whether that string exists tells an empty list from one that holds an
// empty element. The appending functions turn their input into a text view and end in
// appendElement, while the copying ones give out the text or a list that holds it. The shared
// empty list exists between __ZKListInitialize and __ZKListFinalize.
ZKListRef kZKEmptyList;

namespace {

struct List {
    ZKRef<ZKStringRef> delimiter;
    // Null until the first element is appended.
    ZKRef<ZKStringRef> text;
};

List& listOf(ZKListRef list)
{
    return ZKBoxedBody<List>(list);
}

// The first element creates the string and gets no delimiter. With the delimiter "," the elements
// "a", "" and "b" give "a,,b".
bool appendElement(ZKListRef handle, ZKTextView element)
{
    List& list = listOf(handle);
    const bool separated =
        list.text ? ZKStringAppend(list.text, list.delimiter) : ZKStringCreateMutable(0, list.text.out());
    return separated && ZKStringAppendView(list.text, element);
}

bool copyElementText(ZKValueRef value, ZKStringRef& result)
{
    if (auto list = ZKValueAs<ZKListRef>(value))
        return ZKListCopyAsString(list, result);
    return ZKValueCopyDescription(value, result);
}

} // namespace

bool ZKListCreateMutable(ZKStringRef delimiter, ZKListRef& result)
{
    return ZKDeliver(ZKBoxedCreate<ZKListRef>(List{ZKRetain(delimiter), nullptr}), result);
}

bool ZKListCreateMutableWithCharDelimiter(ZKNativeChar delimiter, ZKListRef& result)
{
    ZKRef<ZKStringRef> string;
    return ZKStringCreateWithNativeChars(&delimiter, 1, string.out()) && ZKListCreateMutable(string, result);
}

bool ZKListAppend(ZKListRef list, ZKValueRef value)
{
    if (auto string = ZKValueAs<ZKStringRef>(value))
        return appendElement(list, ZKStringGetView(string));
    ZKRef<ZKStringRef> text;
    return copyElementText(value, text.out()) && appendElement(list, ZKStringGetView(text));
}

bool ZKListAppendFormat(ZKListRef list, const char* format, ...)
{
    ZKRef<ZKStringRef> text;
    va_list arguments;
    va_start(arguments, format);
    const bool formatted = ZKStringFormatV(text.out(), format, arguments);
    // Must run whether or not the formatting succeeded, so the outcome is kept and tested
    // afterwards.
    va_end(arguments);
    return formatted && appendElement(list, ZKStringGetView(text));
}

bool ZKListAppendNativeChars(ZKListRef list, const ZKNativeChar* chars, uint32_t count)
{
    // Null chars append an empty element whatever the count, and the list then no longer counts as
    // empty.
    return appendElement(list, chars ? ZKTextView(chars, count) : ZKTextView());
}

bool ZKListAppendSubstring(ZKListRef list, ZKStringRef string, ZKRange range)
{
    return appendElement(list, ZKStringGetView(string).slice(range));
}

bool ZKListIsEmpty(ZKListRef list)
{
    return !listOf(list).text;
}

bool ZKListCopy(ZKListRef list, ZKListRef& result)
{
    // The text stays null when the source is empty, so that the copy reports itself empty too.
    List copy = {listOf(list).delimiter, nullptr};
    if (!ZKListIsEmpty(list) && !ZKStringCopy(listOf(list).text, copy.text.out()))
        return false;
    return ZKDeliver(ZKBoxedCreate<ZKListRef>(std::move(copy)), result);
}

bool ZKListCopyAndRelease(ZKListRef list, ZKListRef& result)
{
    // The caller's reference passes to the result when nobody else holds the list, which spares
    // the copy. Otherwise that reference is released only once the copy exists, so on failure the
    // caller still owns the list.
    if (ZKValueGetRetainCount(list) == 1) {
        result = list;
        return true;
    }
    if (!ZKListCopy(list, result))
        return false;
    ZKValueRelease(list);
    return true;
}

bool ZKListCopyAsString(ZKListRef list, ZKStringRef& result)
{
    return ZKStringCopy(__ZKListGetText(list), result);
}

bool ZKListCopyAsStringAndRelease(ZKListRef list, ZKStringRef& result)
{
    if (!ZKListCopyAsString(list, result))
        return false;
    ZKValueRelease(list);
    return true;
}

ZKStringRef __ZKListGetText(ZKListRef list)
{
    // Null text reads as the empty string, so callers need not tell an empty list apart.
    return listOf(list).text.getOr(kZKEmptyString);
}

void __ZKListDestroy(ZKListRef list)
{
    // Drops the references to the delimiter and the text; the memory of the value itself is not
    // freed here.
    listOf(list).~List();
}

bool __ZKListInitialize()
{
    return ZKListCreateMutable(kZKLineEndString, kZKEmptyList);
}

void __ZKListFinalize()
{
    ZKValueRelease(std::exchange(kZKEmptyList, nullptr));
}
