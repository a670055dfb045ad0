// Fields that serve a button: the entry of a combo box and the list of a menu.
#include "controls/field/field.h"
#include "foundation/name.h"
#include "foundation/string.h"

#include <gtest/gtest.h>

namespace {

// Joins the paragraphs of part 0 with line feeds, so one comparison checks both the characters and
// where the paragraphs break.
std::string textOf(ZKField& field)
{
    return ZKStringToStdUTF8(field.getParagraphsOfPart(0).text());
}

TEST(FieldForButton, AnEntryTakesTheButtonsNameAndItsText)
{
    ZKField button;
    button.storeId(7);
    button.storeName(ZKNAME("Combo"));
    ZKField entry;
    entry.attachToButton(button, ZKSTR("first\nsecond"));
    EXPECT_EQ(entry.owner(), &button);
    EXPECT_EQ(entry.id(), 7u);
    EXPECT_EQ(entry.name(), button.name());
    EXPECT_EQ(entry.borderWidth(), 0);
    EXPECT_TRUE(entry.hasFlag(ZKFieldFlag::SharedText));
    EXPECT_TRUE(entry.hasFlag(ZKFieldFlag::DontWrap));
    EXPECT_FALSE(entry.hasFlag(ZKFieldFlag::ListBehavior));
    // The flag against wrapping leaves line feeds alone: both lines of the label come back.
    EXPECT_EQ(textOf(entry), "first\nsecond");
    // Locals are destroyed in reverse order, the entry before the button, so the entry has no
    // owner by the time its destructor runs.
    entry.setOwner(nullptr);
}

TEST(FieldForButton, AMenuIsALockedListOfItsLines)
{
    ZKField menu;
    ASSERT_TRUE(menu.setupAsMenuField(ZKSTR("one\ntwo\nthree"), 20, false));
    EXPECT_TRUE(menu.isList());
    EXPECT_TRUE(menu.isLocked());
    EXPECT_TRUE(menu.hasFlag(ZKFieldFlag::AutoArm));
    EXPECT_TRUE(menu.hasState(ZKFieldState::MenuField));
    // Two line feeds part the text into three paragraphs, one for each menu line.
    EXPECT_EQ(menu.getParagraphsOfPart(0).size(), 3u);
    EXPECT_EQ(menu.margins().top, 6);
    EXPECT_EQ(textOf(menu), "one\ntwo\nthree");
}

} // namespace
