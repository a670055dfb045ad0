// The custom colours of the colour dialog.
#include "exec/dialog/dialogs.h"
#include "foundation/string.h"
#include "support/text_bridge.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<ZKColor> parsed(const std::string& list)
{
    ZKRef<ZKStringRef> text = ZKStringFromNative(list);
    return ZKDialogParseColorList(text.get());
}

TEST(DialogColorsTest, ReadsColoursInOrderUntilOneIsNot)
{
    struct Case {
        const char* list;
        std::vector<ZKColor> colors;
    };
    const Case cases[] = {
        {"", {}},
        {"10,20,30", {ZKColorFromBytes(10, 20, 30)}},
        // An empty line is white, a name is read as a colour, and the first line that is none ends the list.
        {"10,20,30\n\nred\nno colour\n1,2,3",
         {ZKColorFromBytes(10, 20, 30), kZKColorWhite, ZKColorFromBytes(255, 0, 0)}},
        {"nothing\n1,2,3", {}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(parsed(each.list), each.colors) << each.list;
}

TEST(DialogColorsTest, ReadsAtMostSixteen)
{
    std::string list;
    for (int index = 0; index < 20; index++)
        list += std::to_string(index) + ",0,0\n";
    std::vector<ZKColor> colors = parsed(list);
    ASSERT_EQ(colors.size(), kZKMostDialogColors);
    EXPECT_EQ(colors.back(), ZKColorFromBytes(kZKMostDialogColors - 1, 0, 0));
}

TEST(DialogColorsTest, TheDesktopKeepsNoCustomColours)
{
    ZKRef<ZKStringRef> list = ZKStringFromNative("10,20,30\n40,50,60");
    ZKDialogSetColorDialogColors(list.get());
    EXPECT_TRUE(ZKStringIsEmpty(ZKDialogGetColorDialogColors().get()));
}

} // namespace
