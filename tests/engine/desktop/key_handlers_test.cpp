// Keys from the platform, as the text and the code that scripts get.
#include "desktop/key_handlers.h"
#include "foundation/string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    ZKKeyRecord record;
    std::u16string text;
    uint32_t code;
};

std::u16string unitsOf(ZKStringRef text)
{
    std::u16string units;
    for (uint32_t index = 0; index < ZKStringGetLength(text); ++index)
        units.push_back(ZKStringGetCharAtIndex(text, index));
    return units;
}

TEST(KeyMessages, KeysBecomeTheirTextAndCode)
{
    constexpr uint32_t kNone = kZKPlatformNoCharacter;
    const KeyCase cases[] = {
        // A letter is known by its character.
        {{'a', 'a', 'a'}, u"a", 'a'},
        {{'A', 'A', 'a'}, u"A", 'A'},
        // The keypad's keys keep their codes, although they type digits.
        {{0xFFB7, '7', '7'}, u"7", 0xFFB7},
        {{0xFF8D, '\r', '\r'}, u"\r", 0xFF8D},
        // A key that types nothing, and one that types beyond the basic plane, are known by their codes alone.
        {{0xFF51, kNone, kNone}, u"", 0xFF51},
        {{0x1F600, 0x1F600, 0x1F600}, u"", 0x1F600},
        // A character beyond ASCII is given as text, with the key's own code.
        {{0xE9, 0xE9, 0xE9}, u"\u00E9", 0xE9},
        {{0x6C8, 0x416, 0x436}, u"\u0416", 0x6C8},
    };
    for (const KeyCase& keyCase : cases) {
        const ZKKeyMessage message = ZKKeyMessageOf(keyCase.record);
        EXPECT_EQ(unitsOf(message.text), keyCase.text) << "key " << keyCase.record.code;
        EXPECT_EQ(message.code, keyCase.code) << "key " << keyCase.record.code;
    }
}

} // namespace
