// Paths joined and tested by their characters alone.
#include "foundation/ref.h"
#include "foundation/string.h"
#include "support/paths.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
