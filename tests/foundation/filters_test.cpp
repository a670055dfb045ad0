// Base64, gzip and URL encodings, held to the system's programs.
#include "foundation/filters.h"
#include "scratch_folder.h"
#include "test_values.h"

#include <optional>
#include <random>

using namespace test_values;

namespace {

// The count seeds the generator, so a given count yields the same bytes on every run. A small
// variety keeps the values below it and leaves repetition to compress.
std::string randomBytes(size_t count, unsigned variety = 256)
{
    std::mt19937 random(count);
    std::string bytes(count, 0);
    for (char& byte : bytes)
        byte = static_cast<char>(random() % variety);
    return bytes;
}

std::string compress(std::string_view bytes)
{
    return std::string(ZKDataGetChars(make<ZKDataRef>(ZKFiltersCompress, makeData(bytes))));
}

std::optional<std::string> decompress(std::string_view bytes)
{
    // A refusal gives nullopt, which stays distinct from the empty string that an empty input
    // decompresses to.
    ZKRef<ZKDataRef> data;
    return ZKFiltersDecompress(makeData(bytes), data.out()) ? std::optional<std::string>(ZKDataGetChars(data))
                                                            : std::nullopt;
}

std::string decodeBase64(std::string_view text)
{
    return std::string(ZKDataGetChars(make<ZKDataRef>(ZKFiltersBase64Decode, makeString(text))));
}

class Filters : public ScratchFolderTest {
protected:
    // What a program prints when it is given a file with these bytes.
    std::string run(const std::string& command, std::string_view input)
    {
        writeFile("input", input);
        // The path follows the command after a space, so a command ending in "<" reads the file
        // from its standard input. That lets gzip -dc take a file without the .gz suffix.
        EXPECT_EQ(std::system((command + " " + pathOf("input") + " >" + pathOf("output")).c_str()), 0) << command;
        return readFile("output");
    }
};

TEST_F(Filters, Base64AgreesWithTheBase64Program)
{
    for (size_t count : {0, 1, 2, 3, 52, 54, 57, 1000}) {
        const std::string bytes = randomBytes(count);
        const std::string encoded = ZKStringToStdUTF8(make<ZKStringRef>(ZKFiltersBase64Encode, makeData(bytes)));
        // The encoder ends each full line of 72 characters with a break, but not a shorter last
        // line. 54 bytes make 18 groups of four, one full line; 57 make 19, so the program's final
        // newline must be added.
        const bool endsWithFullLine = (count + 2) / 3 % 18 == 0;
        EXPECT_EQ(encoded + (endsWithFullLine ? "" : "\n"), run("base64 -w 72", bytes)) << count;
        EXPECT_EQ(run("base64 -d", encoded), bytes) << count;
        EXPECT_EQ(decodeBase64(run("base64", bytes)), bytes) << count;
    }
}

TEST_F(Filters, Base64DecodingToleratesUntidyText)
{
    // Characters outside the alphabet are skipped, padding ends the text, and a missing pad is
    // forgiven. A single character left over holds only 6 bits and yields no byte.
    const std::pair<const char*, const char*> cases[] = {
        {"YW J\u0416j", "abc"}, {"YWI=YWJj", "ab"}, {"QQ", "A"}, {"YWJjQ", "abc"}, {"?!", ""}};
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(decodeBase64(text), bytes) << text;
}

TEST_F(Filters, GzipAgreesWithTheGzipProgram)
{
    for (const std::string& bytes :
         {randomBytes(0), randomBytes(1), randomBytes(65536, 2), randomBytes(300000), randomBytes(300000, 4)}) {
        EXPECT_TRUE(ZKFiltersIsCompressed(makeData(compress(bytes))));
        EXPECT_TRUE(run("gzip -dc <", compress(bytes)) == bytes) << bytes.size();
        EXPECT_TRUE(decompress(run("gzip -c", bytes)) == bytes) << bytes.size();
    }
}

TEST_F(Filters, OptionalPartsOfAGzipHeaderAreSkipped)
{
    std::string member = compress("text");
    member[3] = 2 | 4 | 8 | 16;
    // The extra field is 3 bytes long, with a zero inside it; a name and a comment follow, each
    // ended by a zero, then two checksum bytes. The zeros are why the length of 20 is spelled out.
    member.insert(10, std::string("\3\0a\0cname\0comment\0CC", 20));
    EXPECT_EQ(decompress(member), "text");
    // The high byte of the extra field's length makes it 3 + 256 = 259, past the end of this short
    // member.
    member[11] = 1;
    EXPECT_FALSE(decompress(member));
}

TEST_F(Filters, DamagedGzipIsRefused)
{
    const std::string member = compress(randomBytes(200, 8));
    for (size_t length = 0; length < member.size(); ++length)
        EXPECT_FALSE(decompress(member.substr(0, length))) << length;
    // The last 8 bytes are the checksum and the length of the contents, so damage to any of them
    // must show.
    for (size_t position = member.size() - 8; position < member.size(); ++position) {
        std::string damaged = member;
        damaged[position] ^= '\xC8';
        EXPECT_FALSE(decompress(damaged)) << position;
    }
    EXPECT_FALSE(ZKErrorIsPending());
}

TEST_F(Filters, UrlEncoding)
{
    EXPECT_EQ(ZKStringToStdUTF8(make<ZKStringRef>(ZKFiltersUrlEncode, makeString("a b*~\u00E9\n"))),
              "a+b*%7E%C3%A9%0D%0A");
    // Line breaks of either form become "\n". A digit that is missing or not hexadecimal counts as
    // zero: "%4x" gives 0x40, "@", and "%x9" gives 0x09, a tab.
    const std::pair<const char*, const char*> cases[] = {
        {"a+b%C3%a9%0D%0A", "a b\u00E9\n"}, {"a\r\nb\r", "a\nb\n"}, {"%4x%x9", "@\t"}, {"a%4", "a@"}};
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(ZKStringToStdUTF8(make<ZKStringRef>(ZKFiltersUrlDecode, makeString(text))), decoded) << text;
}

} // namespace
