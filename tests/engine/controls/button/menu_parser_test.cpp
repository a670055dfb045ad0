// Menu text, line by line: marks, depth, mnemonics, accelerators and tags, and the names of keys.
#include "controls/button/button.h"
#include "controls/button/menu_parser.h"
#include "foundation/string.h"
#include "support/text_bridge.h"

#include <gtest/gtest.h>

namespace {

// Holds copies and plain numbers, so a result can be compared after its item is gone. The defaults
// describe a line without any special part, which lets a case name only the fields its text
// changes.
struct Parsed {
    std::string label;
    std::string tag;
    uint32_t depth = 0;
    uint8_t flags = 0;
    uint32_t key = 0;
    uint8_t modifiers = 0;
    uint32_t mnemonic = 0;
};

std::string text(ZKStringRef string)
{
    // A null string reads as "", so a missing label or tag equals the default in Parsed.
    return string ? ZKStringGetCString(string) : "";
}

Parsed parseLine(const char* line, ZKMenuMode mode)
{
    ZKMenuItem item;
    // The mode reaches the parser through the item, so it has to be set before the call.
    item.menuMode = mode;
    ZKMenuParser::parseLine(ZKStringFromUTF8(line), item);
    return {text(item.label),    text(item.tag), item.depth,   item.flags,
            item.acceleratorKey, item.modifiers, item.mnemonic};
}

constexpr uint8_t kDisabled = static_cast<uint8_t>(ZKMenuItemFlag::Disabled);
constexpr uint8_t kRadio = static_cast<uint8_t>(ZKMenuItemFlag::Radio);
constexpr uint8_t kChecked = static_cast<uint8_t>(ZKMenuItemFlag::Checked);
constexpr uint8_t kTagged = static_cast<uint8_t>(ZKMenuItemFlag::HasTag);
constexpr uint8_t kShift = static_cast<uint8_t>(ZKMenuModifier::Shift);
constexpr uint8_t kCommand = static_cast<uint8_t>(ZKMenuModifier::Command);
constexpr uint8_t kControl = static_cast<uint8_t>(ZKMenuModifier::Control);

struct Case {
    const char* line;
    ZKMenuMode mode;
    Parsed expected;
};

TEST(MenuParser, ReadsEachPartOfALine)
{
    using enum ZKMenuMode;
    // In "&Open/O|openDoc" the mark before "O" gives mnemonic 1, since letters count from one and
    // 0 means none; a bare "/O" implies Command. "@" adds Shift to the letter O but not to the
    // digit 1. "!r" sets Radio and Checked, "!x" Radio alone. An unknown key name still leaves the
    // label, and Popup drops the accelerator without storing a key. Without a "/" before it, the
    // bar in "a|b" stays in the label.
    const Case cases[] = {
        {"(Paste", Pulldown, {.label = "Paste", .flags = kDisabled}},
        {"((Paste", Pulldown, {.label = "(Paste"}},
        {"\tSave", Pulldown, {.label = "Save", .depth = 1}},
        {"\tSave", Option, {.label = "\tSave"}},
        {"!cBold", Pulldown, {.label = "Bold", .flags = kChecked}},
        {"!rBold", Pulldown, {.label = "Bold", .flags = kRadio | kChecked}},
        {"!xBold", Pulldown, {.label = "Bold", .flags = kRadio}},
        {"!cBold", Option, {.label = "!cBold"}},
        {"!!Hey", Pulldown, {.label = "!Hey"}},
        {"&Open/O|openDoc",
         Pulldown,
         {.label = "Open", .tag = "openDoc", .flags = kTagged, .key = 'O', .modifiers = kCommand, .mnemonic = 1}},
        {"Open/@O", Pulldown, {.label = "Open", .key = 'O', .modifiers = kShift}},
        {"Open/@1", Pulldown, {.label = "Open", .key = '1'}},
        {"Quit/^q", Pulldown, {.label = "Quit", .key = 'q', .modifiers = kCommand}},
        {"Quit/control shift q", Pulldown, {.label = "Quit", .key = 'q', .modifiers = kControl | kShift}},
        {"Help/f1", Pulldown, {.label = "Help", .key = 0xFFBE}},
        {"Help/F13", Pulldown, {.label = "Help", .key = 0xFFCA}},
        {"Help/bogus", Pulldown, {.label = "Help"}},
        {"a|b", Pulldown, {.label = "a|b"}},
        {"Open/O", Popup, {.label = "Open"}},
        {"Tom && Jerry", Pulldown, {.label = "Tom & Jerry"}},
        {"a\\/b", Pulldown, {.label = "a/b"}},
        {"", Pulldown, {}},
    };
    for (const Case& each : cases) {
        Parsed got = parseLine(each.line, each.mode);
        SCOPED_TRACE(each.line);
        EXPECT_EQ(got.label, each.expected.label);
        EXPECT_EQ(got.tag, each.expected.tag);
        EXPECT_EQ(got.depth, each.expected.depth);
        EXPECT_EQ(got.flags, each.expected.flags);
        EXPECT_EQ(got.key, each.expected.key);
        EXPECT_EQ(got.modifiers, each.expected.modifiers);
        EXPECT_EQ(got.mnemonic, each.expected.mnemonic);
    }
}

class Collector final : public ZKMenuBuilder {
public:
    // The tag is copied into a std::string here, so the list does not depend on the item after the
    // call.
    void addItem(ZKMenuItem& item) override { tags.push_back(text(item.tag)); }
    void finish(bool hasTags) override { finished = hasTags; }

    std::vector<std::string> tags;
    bool finished = false;
};

TEST(MenuParser, GivesEveryLineAndDefaultsTheTagToTheLabel)
{
    Collector collector;
    ZKMenuParser::parse(ZKStringFromUTF8("One\n\nThree/T|third"), collector, ZKMenuMode::Pulldown);
    // The blank line in the middle is an item too, with an empty tag. "One" names no tag and gets
    // its label, while "Three" keeps the one written after the bar.
    EXPECT_EQ(collector.tags, (std::vector<std::string>{"One", "", "third"}));
    EXPECT_TRUE(collector.finished);

    Collector empty;
    ZKMenuParser::parse(ZKStringFromUTF8("\n"), empty, ZKMenuMode::Pulldown);
    // No line here names a tag, so finish is told false; a tag that merely defaults to the label
    // does not count.
    EXPECT_FALSE(empty.finished);
}

TEST(MenuParser, NamesKeysByTheirFirstNameInTableOrder)
{
    // Function key codes run upwards without a gap: f1 is 0xFFBE in the cases above, so f11 is ten
    // further on, 0xFFC8.
    EXPECT_STREQ(ZKMenuParser::keyCodeToName(0xFFC8), "f11");
    EXPECT_STREQ(ZKMenuParser::keyCodeToName(0xFFDE), "r13");
    EXPECT_STREQ(ZKMenuParser::keyCodeToName(0xFF8D), "kp_enter");
    EXPECT_STREQ(ZKMenuParser::keyCodeToName(' '), "space");
    // The two directions fail differently: an unknown code gives a null name, while an unknown
    // name gives 0, the same value as an item without an accelerator.
    EXPECT_EQ(ZKMenuParser::keyCodeToName(0x1234), nullptr);
    EXPECT_EQ(ZKMenuParser::keyNameToCode(ZKStringFromUTF8("PgUp")), 0xFF55u);
    EXPECT_EQ(ZKMenuParser::keyNameToCode(ZKStringFromUTF8("help")), 0x1004FF6Au);
    EXPECT_EQ(ZKMenuParser::keyNameToCode(ZKStringFromUTF8("nope")), 0u);
}

} // namespace
