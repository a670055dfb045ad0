// Tests and edits of path text.
#include "support/paths.h"

#include "foundation/ref.h"
#include "foundation/string.h"

#include <algorithm>

namespace {

bool createString(std::u16string_view units, ZKStringRef& string)
{
    return ZKStringCreateWithChars(units.data(), units.size(), string);
}

// The path ends with a slash. Drops the component before it, unless that is "..".
bool climb(std::u16string& path)
{
    // The root has nothing above it, so "/../a" becomes "/a".
    if (path == u"/")
        return true;
    // The search starts before the closing slash. If it finds none, npos + 1 wraps to 0, the start
    // of a lone component.
    size_t start = path.size() < 2 ? 0 : path.rfind(u'/', path.size() - 2) + 1;
    // Here the caller has to keep its "..", so that "../../a" stays whole.
    if (path.empty() || std::u16string_view(path).substr(start) == u"../")
        return false;
    path.resize(start);
    return true;
}

bool ZKPathHasDriveLetter(ZKStringRef path)
{
    // Only the colon is tested, not the character before it.
    return ZKStringGetLength(path) >= 2 && ZKStringGetCharAtIndex(path, 1) == ':';
}

constexpr const char* kFetchedSchemes[] = {"http://", "https://", "ftp://"};

} // namespace

bool ZKStringIsURL(ZKStringRef text)
{
    return std::any_of(std::begin(kFetchedSchemes), std::end(kFetchedSchemes), [=](const char* scheme) {
        return ZKStringBeginsWithCString(text, scheme, kZKStringOptionCompareFolded);
    });
}

bool ZKPathEndsWithSeparator(ZKStringRef path)
{
    uint32_t length = ZKStringGetLength(path);
    return (length > 0 && ZKStringGetCharAtIndex(path, length - 1) == '/') ||
           (length == 2 && ZKPathHasDriveLetter(path));
}

// The result is set only by the last copy, once the joined text is complete. "a" with "//b" drops
// one slash and "a/" with "//b" drops two; both give "a/b".
bool ZKPathAppend(ZKStringRef folder, ZKStringRef leaf, ZKStringRef& result)
{
    if (ZKStringIsEmpty(leaf))
        return ZKStringCopy(folder, result);
    if (ZKStringIsEmpty(folder))
        return ZKStringCopy(leaf, result);

    const uint32_t length = ZKStringGetLength(leaf);
    uint32_t slashes = 0;
    while (slashes < length && ZKStringGetCharAtIndex(leaf, slashes) == '/')
        ++slashes;
    // Without a separator at the folder's end, one of the leaf's own slashes stands between them, or a new one.
    const bool hasSeparator = ZKPathEndsWithSeparator(folder);
    const uint32_t dropped = hasSeparator || slashes == 0 ? slashes : slashes - 1;

    ZKRef<ZKStringRef> joined;
    if (!ZKStringMutableCopy(folder, joined.out()))
        return false;
    if (!hasSeparator && slashes == 0 && !ZKStringAppendChar(joined, '/'))
        return false;
    return ZKStringAppendSubstring(joined, leaf, {dropped, length - dropped}) && ZKStringCopy(joined, result);
}

bool ZKPathCopyFolder(ZKStringRef path, ZKStringRef& folder)
{
    uint32_t end = ZKStringGetLength(path);
    // The end starts as the whole length, which stands when there is no slash. For "/a" it becomes
    // 0 and the folder is empty.
    ZKStringLastIndexOfChar(path, '/', end, kZKStringOptionCompareExact, end);
    return ZKStringCopySubstring(path, {0, end}, folder);
}

// Rebuilds the path one component at a time, each with its slash, and lets climb take back the
// last one for a "..". "a/./b/../c" grows to "a/", then "a/b/", falls back to "a/" and ends as
// "a/c".
bool ZKPathNormalize(ZKStringRef path, ZKStringRef& result)
{
    const std::u16string source = ZKStringToStdUTF16(path);
    std::u16string normal;
    size_t start = 0;
    for (size_t slash; (slash = source.find(u'/', start)) != source.npos; start = slash + 1) {
        std::u16string_view component = std::u16string_view(source).substr(start, slash - start);
        // The first component is exempt: an empty one is the leading slash of an absolute path,
        // and a leading "." is kept too.
        bool isRedundant = start > 0 && (component.empty() || component == u".");
        // A path that is still just "./" is not climbed, so "./../a" keeps both components.
        if (!isRedundant && !(component == u".." && normal != u"./" && climb(normal)))
            normal.append(component).push_back(u'/');
    }
    // What follows the last slash is copied untouched, so the ".." that ends "a/b/.." stays.
    return createString(normal.append(source, start), result);
}
