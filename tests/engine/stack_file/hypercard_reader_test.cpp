// The HyperCard reader on small files made here: the picture code, the containers, blocks whose lengths, counts and
// offsets lie, and a stack whose blocks share ids. The whole stack, through the program, is
// tests/scripts/stack/hypercard_import.kiv.
#include "stack/card.h"
#include "stack/stack.h"
#include "stack_file/hypercard/hypercard_bitmap.h"
#include "stack_file/hypercard/hypercard_containers.h"
#include "stack_file/hypercard/hypercard_import.h"
#include "stack_file/hypercard/hypercard_stack.h"
#include "support/record_tag.h"
#include "tests/engine/stack/stack_services.h"

#include "../command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using Bytes = std::vector<uint8_t>;

struct Decoded {
    Bytes rows;
    std::vector<std::string> log;
};

Decoded decode(const Bytes& code, uint32_t width, uint32_t height)
{
    Decoded result;
    ZKHyperCardPatterns patterns;
    std::string data(code.begin(), code.end());
    result.rows = ZKHyperCardDecodeBitmap(data, width, height, patterns,
                                          [&](const std::string& line) { result.log.push_back(line); });
    return result;
}

TEST(HyperCardBitmapTest, DecodesEachKindOfInstruction)
{
    struct Case {
        const char* what;
        Bytes code;
        uint32_t width;
        uint32_t height;
        Bytes rows;
    };
    const Case cases[] = {
        {"a white row", {0x81}, 32, 1, {0, 0, 0, 0}},
        {"three black rows", {0xA3, 0x82}, 32, 3, Bytes(12, 0xFF)},
        {"zeros, then bytes", {0x24, 0x12, 0x34, 0x02}, 64, 1, {0, 0, 0, 0, 0x12, 0x34, 0, 0}},
        {"a skipped zero", {0x00, 0x24, 0x12, 0x34, 0x02}, 64, 1, {0, 0, 0, 0, 0x12, 0x34, 0, 0}},
        {"eight bytes", {0xC1, 1, 2, 3, 4, 5, 6, 7, 8}, 64, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a row of the data", {0x80, 9, 8, 7, 6}, 32, 1, {9, 8, 7, 6}},
        {"the pattern rows", {0xA2, 0x84}, 32, 2, {0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55}},
        {"a pattern set first", {0x83, 0x0F}, 32, 1, {0x0F, 0x0F, 0x0F, 0x0F}},
        {"a copy of the row above", {0x40, 1, 2, 3, 4, 0x85}, 32, 2, {1, 2, 3, 4, 1, 2, 3, 4}},
        // With the vertical mode, a row of bytes is its data XOR the row above; a white row stays white.
        {"XOR with the row above",
         {0x40, 0xF0, 0, 0, 0, 0x8A, 0x40, 0xFF, 0, 0, 1, 0x81},
         32,
         3,
         {0xF0, 0, 0, 0, 0x0F, 0, 0, 1, 0, 0, 0, 0}},
        // Each bit becomes the XOR of itself and every bit to its left, across the bytes.
        {"the running XOR", {0x8C, 0x40, 0x80, 0, 0x01, 0}, 32, 1, {0xFF, 0xFF, 0xFE, 0x00}},
        // The byte-wise modes leave the first row alone.
        {"the running XOR of byte pairs", {0x88, 0x40, 1, 2, 4, 8, 0x40, 1, 2, 4, 8}, 32, 2, {1, 2, 4, 8, 1, 2, 5, 10}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Decoded decoded = decode(each.code, each.width, each.height);
        EXPECT_EQ(decoded.rows, each.rows);
        EXPECT_TRUE(decoded.log.empty()) << decoded.log.front();
    }
}

// Bad code stops the picture where it is, says where, and keeps the rows before.
TEST(HyperCardBitmapTest, StopsAtBadCodeAndKeepsWhatCameBefore)
{
    Decoded invalid = decode({0x82, 0x93, 0x82}, 32, 2);
    EXPECT_EQ(invalid.rows, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    ASSERT_EQ(invalid.log.size(), 1u);
    EXPECT_EQ(invalid.log[0], "Unknown BMAP opcode 93 at offset 1, line 1");

    // Copying rows from above the first row, or two rows above the second, reads nothing outside the picture.
    for (const Bytes& code : {Bytes{0x85}, Bytes{0x81, 0x86}, Bytes{0xBF, 0x87}}) {
        Decoded above = decode(code, 32, 40);
        ASSERT_EQ(above.log.size(), 1u);
        EXPECT_EQ(above.log[0].rfind("Unknown BMAP opcode 8", 0), 0u) << above.log[0];
    }

    Decoded shortData = decode({0x82, 0x40, 1}, 32, 3);
    ASSERT_EQ(shortData.log.size(), 1u);
    EXPECT_EQ(shortData.log[0], "Error: ran off end of image at offset 2 line 1");

    // Rows written past the last one go into the spare rows, and are said to have run off.
    Decoded past = decode({0xBF, 0x82}, 32, 2);
    EXPECT_EQ(past.rows, Bytes(8, 0xFF));
    ASSERT_EQ(past.log.size(), 1u);
    EXPECT_EQ(past.log[0], "Error: ran off end of image at offset 2 line 31");

    // The repeat goes beyond even the spare rows: the decoder stops at their end.
    Decoded far = decode({0xBF, 0x82, 0xBF, 0x82, 0xBF, 0x82, 0xBF, 0x82}, 32, 1);
    EXPECT_EQ(far.rows, Bytes(4, 0xFF));
    EXPECT_EQ(far.log.size(), 1u);
}

// The characters for whole groups of three bytes, and the closing colon.
std::string binHex(const Bytes& packed)
{
    constexpr std::string_view kAlphabet = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    std::string text;
    for (size_t group = 0; group + 2 < packed.size(); group += 3) {
        uint32_t bits = uint32_t(packed[group]) << 16 | uint32_t(packed[group + 1]) << 8 | packed[group + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kAlphabet[(bits >> shift) & 0x3F];
    }
    return text + ":";
}

// BinHex 4.0: six bits to a character, with runs of a byte after the 0x90 marker.
TEST(HyperCardContainerTest, DecodesBinHexAndItsRuns)
{
    std::string bytes;
    // "!" is 0, so four of them are three zero bytes; the text ends at the colon, across line breaks.
    ASSERT_TRUE(ZKBinHexDecode("!!\r\n!!:", bytes));
    EXPECT_EQ(bytes, std::string(3, '\0'));
    EXPECT_FALSE(ZKBinHexDecode("!!!!", bytes)) << "a text that does not close";
    EXPECT_FALSE(ZKBinHexDecode("!!!~:", bytes)) << "a character outside the alphabet";
    // 41 90 04 is four of 41, and 90 00 is the marker itself.
    ASSERT_TRUE(ZKBinHexDecode(binHex({0x41, 0x90, 0x04, 0x90, 0x00, 0x00}), bytes));
    EXPECT_EQ(bytes, "AAAA\x90"s + '\0');
    EXPECT_FALSE(ZKBinHexDecode(binHex({0x90, 0x05, 0x00}), bytes)) << "a run with nothing to repeat";
    EXPECT_FALSE(ZKBinHexDecode(binHex({0x41, 0x41, 0x90}), bytes)) << "a marker without its count";
}

std::string macBinary(uint32_t dataLength, uint32_t resourceLength, size_t actualSize)
{
    std::string file(128, '\0');
    file.replace(65, 4, "STAK");
    for (size_t index = 0; index < 4; ++index) {
        file[83 + index] = char(dataLength >> (24 - 8 * index));
        file[87 + index] = char(resourceLength >> (24 - 8 * index));
    }
    file.resize(actualSize, 'x');
    return file;
}

TEST(HyperCardContainerTest, ChecksEachForkAgainstTheFile)
{
    ZKHyperCardForks forks;
    ASSERT_TRUE(ZKHyperCardUnwrap(macBinary(10, 4, 128 + 128 + 4), forks));
    EXPECT_EQ(forks.data, std::string(10, 'x'));
    EXPECT_EQ(forks.resources, std::string(4, 'x'));
    EXPECT_FALSE(forks.decodedInMemory);
    // A data fork longer than the file is no stack; a resource fork cut short is left out.
    EXPECT_FALSE(ZKHyperCardUnwrap(macBinary(0xFFFFFFF0u, 0, 300), forks));
    ASSERT_TRUE(ZKHyperCardUnwrap(macBinary(10, 0xFFFFFFF0u, 300), forks));
    EXPECT_TRUE(forks.resources.empty());

    std::string notStack = macBinary(10, 0, 300);
    notStack.replace(65, 4, "TEXT");
    EXPECT_FALSE(ZKHyperCardUnwrap(notStack, forks));
    EXPECT_FALSE(ZKHyperCardUnwrap("(This file is text, and says nothing of the format.)\n:!!!!:", forks));
    EXPECT_FALSE(ZKHyperCardUnwrap("", forks));
    EXPECT_FALSE(ZKHyperCardUnwrap("(BinHex)\n:!!!!:", forks)) << "a header with a name longer than the data";
}

// Blocks for a data fork: size, type and id, then the body.
std::string block(const char* type, uint32_t id, std::string body, uint32_t size = 0)
{
    std::string data(12, '\0');
    data.replace(4, 4, type);
    for (size_t index = 0; index < 4; ++index)
        data[8 + index] = char(id >> (24 - 8 * index));
    data += body;
    uint32_t stored = size != 0 ? size : uint32_t(data.size());
    for (size_t index = 0; index < 4; ++index)
        data[index] = char(stored >> (24 - 8 * index));
    return data;
}

void put16(std::string& bytes, size_t offset, uint16_t value)
{
    if (bytes.size() < offset + 2)
        bytes.resize(offset + 2, '\0');
    bytes[offset] = char(value >> 8);
    bytes[offset + 1] = char(value);
}

std::string stackBlock(int8_t layout, std::string script = "", uint16_t width = 0, uint16_t height = 0)
{
    std::string body(2048 - 12, '\0');
    body[108 - 12] = char(layout);
    put16(body, 440 - 12, height);
    put16(body, 442 - 12, width);
    body.replace(1536 - 12, script.size(), script);
    return block("STAK", 0xFFFFFFFF, body);
}

const std::string kTail = block("TAIL", 0xFFFFFFFF, std::string(20, '\0'));

bool read(const std::string& data, ZKHyperCardStack& reader, bool inMemory = false)
{
    ZKHyperCardForks forks;
    forks.data = data;
    forks.decodedInMemory = inMemory;
    return reader.read(forks);
}

TEST(HyperCardReaderTest, ReadsTheStackBlock)
{
    ZKHyperCardStack sized("s");
    ASSERT_TRUE(read(stackBlock(2, "on a\r  if x \xAD y \xB2 z \xC2\rend a", 640, 480) + kTail, sized));
    EXPECT_EQ(sized.rect(), (ZKRectangle{0, 0, 640, 480}));
    // A card size of 0 is the classic one.
    ZKHyperCardStack unsized("s");
    ASSERT_TRUE(read(stackBlock(2, "", 0, 480) + kTail, unsized));
    EXPECT_EQ(unsized.rect(), (ZKRectangle{0, 0, 512, 342}));
    EXPECT_EQ(ZKHyperCardConvertScript("on a\r  if x \xAD y \xB2 z \xB3 w \xC2\rend a"),
              "on a\n  if x <> y <= z >= w \\\nend a");
    ZKHyperCardStack newer("s");
    EXPECT_FALSE(read(stackBlock(3) + kTail, newer));
}

// Sizes that would loop for ever or read past the end end the import.
TEST(HyperCardReaderTest, RefusesBlocksWhoseSizesLie)
{
    const std::string kStack = stackBlock(2);
    const std::string cases[] = {
        kStack + block("FREE", 0, "", 4) + kTail,                              // smaller than its own header
        kStack + block("FREE", 0, "", 0xFFFFFF00u) + kTail,                    // past the end
        kStack,                                                                // no tail
        kStack + block("FTBL", 1, std::string(6, '\0') + "\0\x05"s) + kTail,   // five fonts, none there
        kStack + block("STBL", 1, std::string(6, '\0') + "\x01\x00"s) + kTail, // 256 styles, none there
    };
    for (const std::string& data : cases) {
        ZKHyperCardStack reader("s");
        EXPECT_FALSE(read(data, reader)) << &data - cases;
    }
}

TEST(HyperCardReaderTest, SkipsAnUnknownBlockOnlyFromAFile)
{
    std::string data = stackBlock(2) + block("ZZZZ", 7, std::string(8, '\0')) + kTail;
    ZKHyperCardStack fromFile("s");
    EXPECT_TRUE(read(data, fromFile));
    ASSERT_EQ(fromFile.log().size(), 1u);
    EXPECT_EQ(fromFile.log()[0], "Error: unknown section type -> 5a5a5a5a");
    ZKHyperCardStack decoded("s");
    EXPECT_FALSE(read(data, decoded, true));
}

// A card of the newer layout with the parts and contents given.
std::string card(uint32_t id, uint16_t partCount, const std::string& parts, uint16_t contentCount,
                 const std::string& contents)
{
    std::string head(54 - 12, '\0');
    put16(head, 40 - 12, partCount);
    put16(head, 48 - 12, contentCount);
    return block("CARD", id, head + parts + contents + "Name\0Script\0"s);
}

TEST(HyperCardReaderTest, RefusesPartsAndContentsWhoseLengthsLie)
{
    std::string part(34, '\0');
    put16(part, 0, 34);
    part[4] = 1;
    std::string tooShort = part;
    put16(tooShort, 0, 0);
    std::string styled = "\xFF\xFC\x00\x08\x80\x40"s + std::string(4, '\0'); // style block longer than the content
    const std::string cases[] = {
        card(10, 1, tooShort, 0, ""), // a part of size 0 would be read for ever
        card(10, 2, part, 0, ""),     // two parts, one there
        card(10, 0, "", 1, styled), card(10, 0, "", 3, "\xFF\xFC\x00\x01\x00\x00"s), // three contents, one there
    };
    for (const std::string& data : cases) {
        ZKHyperCardStack reader("s");
        EXPECT_FALSE(read(stackBlock(2) + data + kTail, reader));
    }
    ZKHyperCardStack whole("s");
    ASSERT_TRUE(read(stackBlock(2) + card(10, 1, part, 1, "\xFF\xFC\x00\x01\x00\x00"s) + kTail, whole));
    ASSERT_EQ(whole.cards().size(), 1u);
    const ZKHyperCardElement& read = whole.cards()[0];
    EXPECT_EQ(read.parts.size(), 1u);
    // A content of length 1 whose first byte is 0 is empty; the negative id is a card part's.
    ASSERT_EQ(read.contents.size(), 1u);
    EXPECT_TRUE(read.contents[0].ofCardPart);
    EXPECT_EQ(read.contents[0].partId, 4);
    EXPECT_EQ(read.contents[0].text, "");
    EXPECT_EQ(read.name, "Name");
    EXPECT_EQ(read.script, "Script");
    EXPECT_EQ(whole.idCounter(), 10u);
}

TEST(HyperCardReaderTest, KeepsNoCardOrderFromPagesOfEntriesTooSmall)
{
    std::string list(32 - 12, '\0');
    put16(list, 28 - 12, 0);
    std::string page(24 - 12, '\0');
    page += "\0\0\0\x0A\x10\0"s;
    ZKHyperCardStack reader("s");
    ASSERT_TRUE(read(stackBlock(2) + block("LIST", 1, list) + block("PAGE", 2, page) + kTail, reader));
    EXPECT_TRUE(reader.cardOrder().empty());

    put16(list, 28 - 12, 6);
    ZKHyperCardStack ordered("s");
    ASSERT_TRUE(read(stackBlock(2) + block("LIST", 1, list) + block("PAGE", 2, page) + kTail, ordered));
    ASSERT_EQ(ordered.cardOrder().size(), 1u);
    EXPECT_EQ(ordered.cardOrder()[0].cardId, 10u);
    EXPECT_TRUE(ordered.cardOrder()[0].marked);
}

TEST(HyperCardReaderTest, MapsTextStyles)
{
    EXPECT_EQ(ZKHyperCardMapTextStyle(0xFFFF), 0x55);
    EXPECT_EQ(ZKHyperCardMapTextStyle(0x0000), 0x55);
    EXPECT_EQ(ZKHyperCardMapTextStyle(0x0100), 0x57);
    EXPECT_EQ(ZKHyperCardMapTextStyle(0x0200), 0x0155);
    EXPECT_EQ(ZKHyperCardMapTextStyle(0x0400), 0x1055);
    EXPECT_EQ(ZKHyperCardMapTextStyle(0x8800), 0x4055) << "the outline is dropped";
}

} // namespace

class HyperCardBuilderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ZKTestStartStackServices(); }
    static void TearDownTestSuite() { ZKTestStopStackServices(); }

    // The import of the data fork, saved and read back; null when either fails.
    static ZKStack* importSaveAndLoad(const std::string& data)
    {
        ZKIOHandlePtr file = ZKServicesOpenMemoryHandle(data.data(), data.size());
        ZKStack* imported = nullptr;
        if (ZKHyperCardImport(ZKSTR("/tmp/Damaged"), *file, imported) != ZKIOStatus::Normal)
            return nullptr;
        ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
        std::string saved;
        bool written =
            ZKDispatch::writeStackToStream(*imported, *memory, kZKFileVersionCurrent) == ZKIOStatus::Normal &&
            ZKServicesTakeHandleBuffer(memory, saved) == ZKIOStatus::Normal;
        gZKDispatch->destroyStack(imported, ZKStackListing::AlreadyOut);
        if (!written)
            return nullptr;
        ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(saved.data(), saved.size());
        return gZKDispatch->readStackFromStream(ZKSTR("/tmp/saved.zk"), *stream);
    }
};

// A damaged file may give two blocks one id, or list a card twice; the stack keeps the first of each, and saving it
// makes a file that reads back.
TEST_F(HyperCardBuilderTest, KeepsIdsDistinctSoThatTheStackSavesAndLoads)
{
    std::string list(32 - 12, '\0');
    put16(list, 28 - 12, 6);
    std::string page(24 - 12, '\0');
    page += "\0\0\0\x0A\0\0\0\0\0\x0A\0\0"s;
    std::string background(50 - 12, '\0');
    const std::string data = stackBlock(2) + block("LIST", 1, list) + block("PAGE", 2, page) + card(10, 0, "", 0, "") +
                             card(10, 0, "", 0, "") + block("BKGD", 10, background + "\0\0"s) + card(11, 0, "", 0, "") +
                             kTail;
    ZKStack* loaded = importSaveAndLoad(data);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->cards().size(), 1u);
    EXPECT_EQ(ZKStringToStdUTF8(gZKHyperCardImport.log),
              "Loading stack /tmp/Damaged...\nError: the id 10 is not that of one block only\n"
              "Error: the id 10 is not that of one block only");
    gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

// Every file that is no stack comes to the import from the loader, however large: only its opening is read.
TEST_F(HyperCardBuilderTest, ReadsOnlyTheOpeningOfAFileThatIsNoStack)
{
    const std::string file(size_t(1) << 20, 'x');
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(file.data(), file.size());
    ZKStack* imported = nullptr;
    EXPECT_EQ(ZKHyperCardImport(ZKSTR("/tmp/Large"), *stream, imported), ZKIOStatus::Error);
    EXPECT_FALSE(imported);
    EXPECT_LE(ZKServicesTellHandle(*stream), 2048);
}

// Cards name their pictures by the pictures' own ids: a picture with the id of a card takes a fresh id and stays on
// its card, through saving and loading.
TEST_F(HyperCardBuilderTest, KeepsAPictureThatHasTheIdOfACard)
{
    std::string head(54 - 12, '\0');
    head[16 - 12 + 3] = 10;
    std::string picture(64 - 12, '\0');
    put16(picture, 40 - 12 + 4, 1);  // Bottom.
    put16(picture, 40 - 12 + 6, 32); // Right.
    const std::string data =
        stackBlock(2) + block("CARD", 10, head + "Name\0\0"s) + block("BMAP", 10, picture + "\x82"s) + kTail;
    ZKStack* loaded = importSaveAndLoad(data);
    ASSERT_TRUE(loaded);
    ZKCard* card = loaded->ensureCard();
    ASSERT_EQ(card->id(), 10u);
    ASSERT_EQ(card->controls().size(), 1u);
    ZKControl* shown = card->controls().front();
    EXPECT_TRUE(shown->is(ZKObjectType::Image));
    EXPECT_GT(shown->id(), 10u);
    EXPECT_EQ(ZKStringToStdUTF8(gZKHyperCardImport.log), "Loading stack /tmp/Damaged...");
    gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

// The resource fork of the hand-made stack of the import tests: two icons, a cursor, a sound and a resource of a kind
// that is not converted.
TEST(HyperCardResourceTest, ReadsIconsCursorsAndSounds)
{
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("hypercard-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    ZKTestCommandResult written = ZKTestRunCommand("/usr/bin/python3 tests/scripts/stack/hypercard_stack.py " +
                                                   ZKTestQuote(folder.string()) + " 2>&1");
    ASSERT_EQ(written.status, 0) << written.output;
    auto contents = [&](const char* name) {
        std::ifstream file(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    ZKHyperCardForks forks{contents("stack.data"), contents("stack.rsrc")};
    std::filesystem::remove_all(folder);
    ZKHyperCardStack reader("s");
    ASSERT_TRUE(reader.read(forks));

    ASSERT_EQ(reader.icons().size(), 2u);
    EXPECT_EQ(reader.icons()[0].name, "Star");
    EXPECT_EQ(reader.icons()[0].rect, (ZKRectangle{0, 0, 32, 32}));
    EXPECT_EQ(reader.icons()[1].name, "Moon");
    ASSERT_EQ(reader.cursors().size(), 1u);
    EXPECT_EQ(reader.cursors()[0].hotSpot, (ZKPoint{5, 3}));
    EXPECT_EQ(reader.cursors()[0].image.size(), 64u) << "rows widened to whole words";
    ASSERT_EQ(reader.sounds().size(), 1u);
    // An octave above middle C plays at half the rate, and the samples are made signed.
    EXPECT_EQ(reader.sounds()[0].rate, 11127);
    ASSERT_EQ(reader.sounds()[0].samples.size(), 100u);
    EXPECT_EQ(reader.sounds()[0].samples[0], 0);
    EXPECT_EQ(reader.sounds()[0].samples[99], 99);
    EXPECT_EQ(reader.log().back(), "Not converting STR  id     1 \"Other\"");

    // The sound's header lies after the icons and the cursor, each with its length: a compressed sound is left out.
    constexpr size_t kSoundEncoding = 256 + 2 * (4 + 128) + (4 + 68) + 4 + 40;
    ASSERT_EQ(forks.resources[kSoundEncoding + 1], 72) << "the base note follows the encoding";
    forks.resources[kSoundEncoding] = '\xFE';
    ZKHyperCardStack compressed("s");
    ASSERT_TRUE(compressed.read(forks));
    EXPECT_TRUE(compressed.sounds().empty());
    EXPECT_EQ(compressed.icons().size(), 2u);

    // A resource whose length runs past the fork is left out, and the resources after it are read as they are.
    constexpr size_t kIconLength = 256;
    forks.resources.replace(kIconLength, 4, "\x7F\xFF\xFF\xFF");
    ZKHyperCardStack damaged("s");
    ASSERT_TRUE(damaged.read(forks));
    ASSERT_EQ(damaged.icons().size(), 1u);
    EXPECT_EQ(damaged.icons()[0].name, "Moon");
    ASSERT_EQ(damaged.cursors().size(), 1u);
    EXPECT_EQ(damaged.cursors()[0].name, "Hand");
    const std::vector<std::string> expected = {"Not converting STR  id     1 \"Other\"",
                                               "Error: the resource fork is damaged"};
    ASSERT_GE(damaged.log().size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(damaged.log().end() - ptrdiff_t(expected.size()), damaged.log().end()),
              expected);
}
