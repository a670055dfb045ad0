// Paths joined and tested by their characters alone.
#include "foundation/ref.h"
#include "foundation/string.h"
#include "support/paths.h"

#include <gtest/gtest.h>

namespace {

// Joins two C strings through the engine's string type and hands back a native copy, so that the
// table below can compare plain text. A second test sorts strings into URLs and others by the
// scheme they begin with.
std::string joined(const char* folder, const char* leaf)
{
    ZKRef<ZKStringRef> folderText;
    ZKRef<ZKStringRef> leafText;
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(folder, folderText.out()));
    EXPECT_TRUE(ZKStringCreateWithCString(leaf, leafText.out()));
    EXPECT_TRUE(ZKPathAppend(folderText, leafText, result.out()));
    return ZKStringGetCString(result);
}

TEST(Paths, AJoinHasOneSeparator)
{
    struct Case {
        const char* folder;
        const char* leaf;
        const char* expected;
    };
    // Separators that meet at the joint collapse into one: "a/" and "//b" give "a/b". A leaf of
    // nothing but separators still leaves one, as "a" and "///" give "a/", while an empty leaf
    // adds none.
    constexpr Case kCases[] = {
        {"a", "b", "a/b"},
        {"a/", "b", "a/b"},
        {"a", "//b", "a/b"},
        {"a/", "//b", "a/b"},
        // A bare drive is a folder that ends with its separator.
        {"c:", "b", "c:b"},
        {"c:", "/b", "c:b"},
        {"a", "///", "a/"},
        {"a/", "//", "a/"},
        {"a", "", "a"},
        {"", "", ""},
        {"", "/b", "/b"},
    };
    for (const Case& each : kCases)
        EXPECT_EQ(joined(each.folder, each.leaf), each.expected) << each.folder << " + " << each.leaf;
}

TEST(Paths, OnlyFetchedSchemesAreURLs)
{
    for (const char* url : {"HTTPS://host", "Ftp://host", "http://"}) {
        ZKRef<ZKStringRef> text;
        ASSERT_TRUE(ZKStringCreateWithCString(url, text.out()));
        EXPECT_TRUE(ZKStringIsURL(text)) << url;
    }
    for (const char* other : {"file://host/a", "http:/host", "ab:pic.png", ""}) {
        ZKRef<ZKStringRef> text;
        ASSERT_TRUE(ZKStringCreateWithCString(other, text.out()));
        EXPECT_FALSE(ZKStringIsURL(text)) << other;
    }
}

} // namespace
