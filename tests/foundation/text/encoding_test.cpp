// Byte encodings and the native character set.
#include "foundation/data.h"
#include "foundation/text/unicode.h"
#include "text_test_support.h"

#include <vector>

using namespace std::literals;
using namespace text_support;

namespace {

// A failure is nullopt, which keeps it apart from a success that yields empty text.
std::optional<std::u16string> decode(std::string_view bytes, ZKStringEncoding encoding)
{
    String string;
    if (!ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), encoding, string.out()))
        return std::nullopt;
    return unitsOf(string);
}

// The bytes are copied into a std::string, zero bytes included, so the result does not depend on
// `data` after the return.
std::optional<std::string> encode(std::u16string_view units, ZKStringEncoding encoding)
{
    ZKRef<ZKDataRef> data;
    if (!ZKStringEncode(text(units), encoding, data.out()))
        return std::nullopt;
    return std::string(ZKDataGetChars(data));
}

TEST(Encoding, RoundTrips)
{
    // Each pair is checked in both directions, so only text that comes back unchanged belongs
    // here. That includes U+FEFF, which stays a character, and a lone surrogate, which UTF-8
    // writes as three bytes. The `sv` suffix keeps the zero bytes, at which a plain literal would
    // be cut off.
    struct {
        ZKStringEncoding encoding;
        std::u16string_view units;
        std::string_view bytes;
    } cases[] = {
        {kZKStringEncodingNative, u"é€\uF8FF", "\x8E\xDB\xF0"},
        {kZKStringEncodingUTF8, u"aé€", "aé€"},
        {kZKStringEncodingUTF8, u"\uFEFF😀\xD800", "\xEF\xBB\xBF😀\xED\xA0\x80"},
        {kZKStringEncodingUTF16BE, u"é😀", "\0\xE9\xD8\x3D\xDE\0"sv},
        {kZKStringEncodingUTF16LE, u"é😀", "\xE9\0\x3D\xD8\0\xDE"sv},
        {kZKStringEncodingUTF32BE, u"é😀", "\0\0\0\xE9\0\x01\xF6\0"sv},
        {kZKStringEncodingUTF32LE, u"é😀", "\xE9\0\0\0\0\xF6\x01\0"sv},
        {kZKStringEncodingUTF32, u"", ""},
    };
    for (const auto& pair : cases) {
        EXPECT_EQ(decode(pair.bytes, pair.encoding), pair.units);
        EXPECT_EQ(encode(pair.units, pair.encoding), pair.bytes);
    }
}

TEST(Encoding, DropsWhatIsMalformed)
{
    // Each bad sequence stands on both sides of the "A". The first must not swallow the letter,
    // even where it is a lead byte still waiting for more, and the second must not be read past
    // the end.
    for (std::string bad :
         {"\xC3", "\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF", "\xF4\x90\x80\x80", "\xFF", "\xE2\x82"})
        EXPECT_EQ(decode(bad + "A" + bad, kZKStringEncodingUTF8), u"A");
    // Five bytes are two units and one left over, which is dropped.
    EXPECT_EQ(decode("A\0B\0C"sv, kZKStringEncodingUTF16LE), u"AB");
    // The first four bytes read as 0x110000, just past the last code point, and are dropped; so
    // are the three after the "A", too few for a character.
    EXPECT_EQ(decode("\0\0\x11\0A\0\0\0BCD"sv, kZKStringEncodingUTF32LE), u"A");
}

TEST(Encoding, SubstitutesOrFails)
{
    // One '?' for each unit that has no place in ASCII: one for é, two for the surrogate pair.
    EXPECT_EQ(encode(u"aé😀", kZKStringEncodingASCII), "a???");
    EXPECT_EQ(encode(u"\xD800x", kZKStringEncodingUTF32), std::nullopt);
    // This encoding is refused even for a letter of plain ASCII.
    EXPECT_EQ(encode(u"a", kZKStringEncodingWindows1252), std::nullopt);
    EXPECT_EQ(decode("a", kZKStringEncodingISO8859_1), std::nullopt);
    // Empty text succeeds in the very encoding that has just failed for "a".
    EXPECT_EQ(decode("", kZKStringEncodingISO8859_1), u"");
}

TEST(Encoding, WritesOnlyWholeCharacters)
{
    uint8_t bytes[4];
    // Without a buffer the call only measures: one byte and four.
    EXPECT_EQ(ZKUTF8Encode(u"a😀", 3, nullptr, 0), 5u);
    // After the 'a' three bytes are left, too few for the four of the emoji, so writing stops at 1
    // and no part of it is written.
    EXPECT_EQ(ZKUTF8Encode(u"a😀", 3, bytes, sizeof(bytes)), 1u);
    ZKUniChar units[2];
    // The same in the other direction: one unit is left where a surrogate pair needs two.
    EXPECT_EQ(ZKUTF8Decode(reinterpret_cast<const uint8_t*>("a😀"), 5, units, 2), 1u);
}

TEST(NativeSet, CaseTablesFollowUnicode)
{
    for (unsigned index = 0; index < 256; ++index) {
        auto code = static_cast<ZKNativeChar>(index);
        ZKUniChar unit = ZKNativeCharToUnicode(code);
        // A character whose mapping lies outside the native set keeps its own code.
        auto expected = [&](ZKUnicodeProperty mapping) {
            ZKNativeChar mapped;
            return ZKUnicodeCharToNative(ZKUnicodeMapCodepoint(unit, mapping), mapped) ? mapped : code;
        };
        // Holds only if no two codes stand for the same character.
        EXPECT_EQ(ZKUnicodeCharToNativeLossy(unit), code);
        EXPECT_EQ(ZKNativeCharLowercase(code), expected(ZKUnicodeProperty::SimpleLowercaseMapping)) << index;
        EXPECT_EQ(ZKNativeCharUppercase(code), expected(ZKUnicodeProperty::SimpleUppercaseMapping)) << index;
    }
}

// Runs of ASCII are widened a block at a time: a character past 127 anywhere in a block, or in the short end of a
// text, still goes through the table.
TEST(NativeSet, WideningAgreesWithTheTableWhereverACharacterStands)
{
    constexpr size_t kLength = 100;
    for (unsigned code = 0; code < 256; code += 5) {
        // The first and last places of blocks of 8, 16 or 32, and the end: 100 is no multiple of
        // 16, so the last place falls in a short rest.
        for (size_t place : {size_t{0}, size_t{7}, size_t{15}, size_t{16}, size_t{31}, size_t{kLength - 1}}) {
            std::vector<ZKNativeChar> chars(kLength, 'a');
            chars[place] = static_cast<ZKNativeChar>(code);
            // Starting at 3 shifts the characters against the blocks and makes the source begin at
            // an odd address or an even one by turns.
            for (size_t start : {size_t{0}, size_t{3}}) {
                std::vector<ZKUniChar> units(kLength - start);
                ZKNativeCharsToUnicode(chars.data() + start, static_cast<uint32_t>(units.size()), units.data());
                for (size_t index = 0; index < units.size(); ++index)
                    ASSERT_EQ(units[index], ZKNativeCharToUnicode(chars[start + index]))
                        << "code " << code << " at " << place << ", from " << start;
            }
        }
    }
}

TEST(NativeSet, ComposesIntoCodePages)
{
    // Tries every ASCII base with each of the 112 marks from U+0300 to U+036F and counts the pairs
    // that compose, so a pair added to a table or lost from it changes the total.
    auto countPairs = [](bool (*compose)(ZKCodepoint, ZKCodepoint, uint8_t&)) {
        int count = 0;
        uint8_t byte;
        for (ZKCodepoint base = 0; base < kZKAsciiLimit; ++base) {
            for (ZKCodepoint mark = U'\u0300'; mark <= U'\u036F'; ++mark)
                count += compose(base, mark, byte);
        }
        return count;
    };
    EXPECT_EQ(countPairs(ZKUnicodeComposeToNative), 53);
    EXPECT_EQ(countPairs(ZKUnicodeComposeToWindows1252), 58);
    EXPECT_EQ(countPairs(ZKUnicodeComposeToISO8859_15), 5);

    uint8_t byte;
    EXPECT_TRUE(ZKUnicodeComposeToNative('e', U'\u0301', byte) && byte == 0x8E);
    EXPECT_TRUE(ZKUnicodeComposeToNative('=', U'\u0338', byte) && byte == 0xAD);
    // The base has to be ASCII; a letter that already carries a mark takes no second one.
    EXPECT_FALSE(ZKUnicodeComposeToNative(U'\u00C5', U'\u0301', byte));
    EXPECT_TRUE(ZKUnicodeCharToWindows1252(U'€', byte) && ZKWindows1252CharToUnicode(byte) == u'€');
    EXPECT_TRUE(ZKUnicodeCharToISO8859_15(U'€', byte) && byte == 0xA4);
}

} // namespace
