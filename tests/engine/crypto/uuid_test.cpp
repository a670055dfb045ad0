// The UUIDs: random and name-based ones, and the forms that are read.
#include "crypto/uuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks how UUIDs are generated, parsed, formatted and turned into bytes, mostly by comparing
// their text. The helpers format and parsed carry expectations of their own, so a failure inside
// them is reported too. The byte order of the third field matters in the name-based and the
// round-trip tests.
std::string format(const ZKUUID& uuid)
{
    char text[kZKUUIDTextLength + 1];
    EXPECT_EQ(ZKUUIDFormat(uuid, text), kZKUUIDTextLength);
    return text;
}

ZKUUID parsed(const char* text)
{
    ZKUUID uuid = {};
    EXPECT_TRUE(ZKUUIDParse(text, uuid)) << text;
    return uuid;
}

std::span<const uint8_t> bytesOf(const char* text)
{
    return {reinterpret_cast<const uint8_t*>(text), std::strlen(text)};
}

TEST(UUID, RandomOnesCarryVersionAndVariant)
{
    for (int round = 0; round < 50; ++round) {
        ZKUUID uuid;
        ASSERT_TRUE(ZKUUIDGenerateRandom(uuid));
        std::string text = format(uuid);
        // Index 14 is the first digit of the third group, the version. Index 19 opens the fourth
        // group, where the variant's top bits 10 leave 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    }
}

// Names hash as they always have: the digest's bytes 6 and 7 are read swapped, so these differ from other tools in
// their third group.
TEST(UUID, NameBasedOnesAreStable)
{
    ZKUUID space = parsed("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    ZKUUID uuid;
    ZKUUIDGenerateMD5(space, bytesOf("www.example.com"), uuid);
    EXPECT_EQ(format(uuid), "5df41881-3aed-3505-88a7-2f4a814cf09e");
    ZKUUIDGenerateSHA1(space, bytesOf("www.example.com"), uuid);
    EXPECT_EQ(format(uuid), "2ed6657d-e927-5b46-95e1-2665a8aea6a2");
}

TEST(UUID, ParsesOnlyTheExactForm)
{
    EXPECT_EQ(format(parsed("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    ZKUUID uuid;
    // In turn: a digit too few, a digit too many, a hyphen out of place, a letter that is not
    // hexadecimal, and nothing at all.
    for (const char* bad : {"6ba7b810-9dad-11d1-80b4-00c04fd430c", "6ba7b810-9dad-11d1-80b4-00c04fd430c80",
                            "6ba7b8109-dad-11d1-80b4-00c04fd430c8", "6ba7b810-9dad-11d1-80b4-00c04fd430cg", ""})
        EXPECT_FALSE(ZKUUIDParse(bad, uuid)) << bad;
}

TEST(UUID, BytesRoundTripWithTheThirdFieldSwapped)
{
    ZKUUID uuid = parsed("00112233-4455-6677-8899-aabbccddeeff");
    ZKUUIDBytes bytes;
    ZKUUIDToBytes(uuid, bytes);
    EXPECT_EQ(bytes[6], 0x66);
    EXPECT_EQ(bytes[7], 0x77);
    ZKUUID back;
    // Writing puts 66 before 77, but reading takes them the other way round, so 6677 comes back as
    // 7766. The two functions are not inverses.
    ZKUUIDFromBytes(bytes, back);
    EXPECT_EQ(format(back), "00112233-4455-7766-8899-aabbccddeeff");
}

} // namespace
