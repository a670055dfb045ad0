// Reading from channels: binary numbers, text in each encoding, and cut sequences.
#include "exec/files/channel_reader.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "system/io_handle.h"
#include "system/memory_handle.h"
#include "system/registries.h"
#include "system/system_services.h"

#include "../../../foundation/scratch_folder.h"
#include "../../lang/language_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

ZKRef<ZKStringRef> text(const char* chars)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(chars, result.out()));
    return result;
}

std::string utf8(const std::u16string& units)
{
    ZKRef<ZKStringRef> string;
    EXPECT_TRUE(ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()), units.size(), string.out()));
    char* bytes = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(ZKStringConvertToUTF8(string, bytes, count));
    std::string result(bytes, count);
    free(bytes);
    return result;
}

// A block of memory read as a pipe is, a byte at a time with nothing at hand.
class UnmappedHandle final : public ZKMemoryHandle {
public:
    using ZKMemoryHandle::ZKMemoryHandle;
    std::string_view bytesAtHand() override { return {}; }
};

// Reads from bytes in memory, as from a file of the encoding.
class ChannelReading {
public:
    ChannelReading(std::string bytes, ZKFileEncoding encoding, bool mapped = true)
        : m_bytes(std::move(bytes)), m_handle(mapped ? ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size())
                                                     : std::make_unique<UnmappedHandle>(m_bytes)),
          m_encoding(encoding)
    {}

    // The text, or the bytes, and the status after the read.
    std::pair<std::string, ZKReadStatus> units(uint32_t count, ZKReadUnit unit)
    {
        return read([&](ZKChannelReader& reader, ZKReadValue& value) { ZKFilesReadUnits(reader, count, unit, value); });
    }

    std::pair<std::string, ZKReadStatus> until(const char* terminator)
    {
        const ZKRef<ZKStringRef> until = text(terminator);
        return read([&](ZKChannelReader& reader, ZKReadValue& value) { ZKFilesReadUntil(reader, until, value); });
    }

private:
    template <typename Read>
    std::pair<std::string, ZKReadStatus> read(Read read)
    {
        ZKReadValue value;
        ZKReadStatus status;
        {
            ZKChannelReader reader(m_context, *m_handle, m_encoding, 0);
            read(reader, value);
            status = reader.status();
        }
        // Lines that needed no decoding come as native characters or as a string, with their line ends normalized.
        std::u16string normalized = value.string ? ZKStringToStdUTF16(value.string) : std::u16string();
        for (const char byte : value.native)
            normalized.push_back(ZKNativeCharToUnicode(static_cast<ZKNativeChar>(byte)));
        if (!value.text.empty())
            normalized = ZKFilesNormalizeLineEnds(value.text);
        const std::string result = normalized.empty() ? value.bytes : utf8(normalized);
        return {result, status};
    }

    ZKExecutionContext m_context;
    std::string m_bytes;
    ZKIOHandlePtr m_handle;
    ZKFileEncoding m_encoding;
};

using Read = std::pair<std::string, ZKReadStatus>;
constexpr ZKReadStatus kNormal = ZKReadStatus::Normal;
constexpr ZKReadStatus kEnd = ZKReadStatus::EndOfInput;

TEST(ChannelReadingTest, NumbersAreReadInHostOrder)
{
    const std::string bytes("\x01\x00\xFF\xFF\x02\x00", 6);
    EXPECT_EQ(ChannelReading(bytes, ZKFileEncoding::Binary).units(3, ZKReadUnit::Int2), Read("1,-1,2", kNormal));
    EXPECT_EQ(ChannelReading(bytes, ZKFileEncoding::Binary).units(3, ZKReadUnit::UInt2), Read("1,65535,2", kNormal));
    // What does not arrive reads as 0, and the end is reported.
    EXPECT_EQ(ChannelReading(bytes, ZKFileEncoding::Binary).units(4, ZKReadUnit::Int2), Read("1,-1,2,0", kEnd));
}

TEST(ChannelReadingTest, LongIntegersAreTwoWordsHighFirst)
{
    const uint32_t words[] = {2, 5, 0xFFFFFFFF, 0xFFFFFFFE};
    const std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
    EXPECT_EQ(ChannelReading(bytes, ZKFileEncoding::Binary).units(2, ZKReadUnit::Int8), Read("8589934597,-2", kNormal));
    EXPECT_EQ(ChannelReading(bytes, ZKFileEncoding::Binary).units(1, ZKReadUnit::UInt8), Read("8589934597", kNormal));
}

TEST(ChannelReadingTest, Utf8KeepsTheMarkAndReplacesCutSequences)
{
    EXPECT_EQ(ChannelReading("\xEF\xBB\xBFok", ZKFileEncoding::UTF8).units(1, ZKReadUnit::Codepoint),
              Read("\xEF\xBB\xBF", kNormal));
    // A lead byte inside a sequence ends it, and starts the next character.
    EXPECT_EQ(ChannelReading("\xC3\xC3\xA9", ZKFileEncoding::UTF8).units(2, ZKReadUnit::Codepoint),
              Read("\xEF\xBF\xBD\xC3\xA9", kNormal));
    // A character past the first plane is one code point, whether read as one or in a line.
    const std::string smile = "\xF0\x9F\x98\x80";
    EXPECT_EQ(ChannelReading(smile + "!", ZKFileEncoding::UTF8).units(1, ZKReadUnit::Codepoint), Read(smile, kNormal));
    EXPECT_EQ(ChannelReading(smile + "é\n", ZKFileEncoding::UTF8).units(1, ZKReadUnit::Line),
              Read(smile + "é\n", kNormal));
}

TEST(ChannelReadingTest, CharactersAreGraphemeClusters)
{
    ChannelReading reading("e\xCC\x81x", ZKFileEncoding::UTF8);
    EXPECT_EQ(reading.units(1, ZKReadUnit::Character), Read("e\xCC\x81", kNormal));
    // The character that was read ahead is not lost.
    EXPECT_EQ(reading.units(1, ZKReadUnit::Character), Read("x", kNormal));
    EXPECT_EQ(reading.units(1, ZKReadUnit::Character), Read("", kEnd));
}

TEST(ChannelReadingTest, TextLinesEndAtAnyLineEnd)
{
    EXPECT_EQ(ChannelReading("a\r\nb\rc", ZKFileEncoding::Native).units(3, ZKReadUnit::Line), Read("a\nb\nc", kEnd));
    EXPECT_EQ(ChannelReading("a\r\nb\rc", ZKFileEncoding::Native).units(1, ZKReadUnit::Line), Read("a\n", kNormal));
    // In binary CR is a byte like any other.
    EXPECT_EQ(ChannelReading("a\rb\nc", ZKFileEncoding::Binary).units(1, ZKReadUnit::Line), Read("a\rb\n", kNormal));
}

// Runs of characters taken from the block at hand read as the same characters taken one by one, and lines read as
// the general reading until a line feed does.
TEST(ChannelReadingTest, ABlockAtHandReadsAsByteByByte)
{
    const std::string longLine(1500, 'x');
    const struct {
        std::string bytes;
        ZKFileEncoding encoding;
    } kCases[] = {
        {"a\r\nb\rc\n\rd\n,e,,f", ZKFileEncoding::Native},
        {"caf\x8E\rna\xEFve,\r\xFF", ZKFileEncoding::Text},
        {"\xD0\xA1\xD1\x8A\xD0\xB5\r\n\xF0\x9F\x98\x80 \xE2\x82\xAC,x\n", ZKFileEncoding::UTF8},
        {"a\xC3\xC3\xA9 b\x80 c\xF8\x80\x80\x80\x80 d\xC0\xAF\re\xE2\x82\r\xF4\x90\x80\x80\n", ZKFileEncoding::UTF8},
        {"ok\xE2\x82", ZKFileEncoding::UTF8},
        {"\r\r\n\n\ra\xC3\xA9\rb\n\xC3\xA9\r", ZKFileEncoding::UTF8},
        {"\r\r\n\n\ra\x8E\rb\n\r", ZKFileEncoding::Native},
        {longLine + "\r" + longLine + "\xC3\xA9" + longLine, ZKFileEncoding::UTF8},
        {longLine + "," + longLine, ZKFileEncoding::Native},
    };
    for (const auto& testCase : kCases) {
        for (const ZKReadUnit unit : {ZKReadUnit::Line, ZKReadUnit::Item}) {
            ChannelReading mapped(testCase.bytes, testCase.encoding);
            ChannelReading unmapped(testCase.bytes, testCase.encoding, false);
            ChannelReading general(testCase.bytes, testCase.encoding, false);
            for (bool going = true; going;) {
                const Read expected = unmapped.units(1, unit);
                ASSERT_EQ(mapped.units(1, unit), expected) << testCase.bytes;
                if (unit == ZKReadUnit::Line)
                    ASSERT_EQ(general.until("\n"), expected) << testCase.bytes;
                going = expected.second == kNormal;
            }
        }
    }
}

TEST(ChannelReadingTest, AnEmptyTerminatorReadsToTheEnd)
{
    EXPECT_EQ(ChannelReading("all of it", ZKFileEncoding::Native).until(""), Read("all of it", kEnd));
    EXPECT_EQ(ChannelReading("all of it", ZKFileEncoding::Binary).until(""), Read("all of it", kEnd));
    EXPECT_EQ(ChannelReading("one,two", ZKFileEncoding::Native).until(","), Read("one,", kNormal));
}

// White space before and between the words is read with them; it only counts no word.
TEST(ChannelReadingTest, WordsKeepTheirWhiteSpace)
{
    EXPECT_EQ(ChannelReading("  one  two three", ZKFileEncoding::Native).units(2, ZKReadUnit::Word),
              Read("  one  two ", kNormal));
}

// A child's output as its pipe gives it when the child writes its last bytes and ends just after a read that found
// nothing: that read comes back empty, and by the time the reader looks at the child it has ended, with the bytes
// in the pipe.
class LastWordsPipe final : public ZKMemoryHandle {
public:
    LastWordsPipe(std::string_view bytes, ZKProcessRecord& child) : ZKMemoryHandle(bytes), m_child(child) {}

    bool read(void* buffer, size_t count, size_t& countRead) override
    {
        if (!std::exchange(m_wasRead, true)) {
            countRead = 0;
            m_child.pid = 0;
            return true;
        }
        return ZKMemoryHandle::read(buffer, count, countRead);
    }
    std::string_view bytesAtHand() override { return {}; }

private:
    ZKProcessRecord& m_child;
    bool m_wasRead = false;
};

class ProcessReadingTest : public testing::Test {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(ZKServicesCreate()); }
    static void TearDownTestSuite() { ZKServicesFinalize(); }
};

// What a child wrote before it ended is read, a line of it or all to the end, whichever came first to the reader.
TEST_F(ProcessReadingTest, TheLastBytesOfAChildThatEndedAreRead)
{
    using Read = void (*)(ZKChannelReader&, ZKReadValue&);
    const Read kReads[] = {
        [](ZKChannelReader& reader, ZKReadValue& value) { ZKFilesReadUnits(reader, 1, ZKReadUnit::Line, value); },
        [](ZKChannelReader& reader, ZKReadValue& value) { ZKFilesReadUntil(reader, text("\x04"), value); },
    };
    for (const Read read : kReads) {
        auto child = std::make_shared<ZKProcessRecord>();
        child->pid = 1;
        LastWordsPipe pipe("3\n", *child);
        ZKExecutionContext context;
        ZKReadValue value;
        ZKChannelReader reader(context, pipe, ZKFileEncoding::Native, 1, child);
        read(reader, value);
        const std::string string = value.string ? ZKStringToStdNative(value.string) : std::string();
        EXPECT_EQ(utf8(value.text) + value.native + string, "3\n");
    }
}

// Opening a file reports in the result, so the language is brought up, and files open through the system services.
class ChannelWritingTest : public ScratchFolderTest {
public:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ZKServicesCreate());
        LanguageTest::SetUpTestSuite();
    }

    static void TearDownTestSuite()
    {
        LanguageTest::TearDownTestSuite();
        ZKServicesFinalize();
    }

protected:
    // Writes the text to a new file of the encoding in the unit, and answers what the file then holds.
    std::string written(const char* data, ZKReadUnit unit, ZKFileEncoding encoding)
    {
        ZKExecutionContext context;
        ZKRef<ZKNameRef> name;
        EXPECT_TRUE(ZKNameCreate(text(pathOf("out").c_str()), name.out()));
        ZKFilesExecOpenFile(context, name, ZKOpenMode::Write, encoding);
        ZKFilesExecWriteToFileOrDriver(context, name, text(data), unit);
        ZKFilesExecCloseFile(context, name);
        EXPECT_FALSE(context.hasFailed());
        return readFile("out");
    }
};

TEST_F(ChannelWritingTest, NumbersAreWrittenInTheirUnits)
{
    EXPECT_EQ(written("1,2", ZKReadUnit::Int2, ZKFileEncoding::Binary), std::string("\x01\x00\x02\x00", 4));
    EXPECT_EQ(written("4294967295", ZKReadUnit::UInt4, ZKFileEncoding::Binary), "\xFF\xFF\xFF\xFF");
    const uint32_t words[] = {2, 5, 0xFFFFFFFF, 0xFFFFFFFE};
    EXPECT_EQ(written("8589934597,-2", ZKReadUnit::Int8, ZKFileEncoding::Binary),
              std::string(reinterpret_cast<const char*>(words), sizeof words));
}

TEST_F(ChannelWritingTest, TextFilesKeepTheSystemsLineEnds)
{
    EXPECT_EQ(written("a\nb", ZKReadUnit::Character, ZKFileEncoding::Native), "a\nb");
    EXPECT_EQ(written("a\rb\n", ZKReadUnit::Character, ZKFileEncoding::UTF8), "a\rb\n");
    EXPECT_EQ(written("a\nb", ZKReadUnit::Character, ZKFileEncoding::Binary), "a\nb");
}

TEST_F(ChannelWritingTest, AFailedFlushIsReportedWhenTheFileCloses)
{
    ZKExecutionContext context;
    ZKRef<ZKNameRef> name;
    ASSERT_TRUE(ZKNameCreate(text("/dev/full"), name.out()));
    ZKFilesExecOpenFile(context, name, ZKOpenMode::Write, ZKFileEncoding::Binary);
    ZKFilesExecWriteToFileOrDriver(context, name, text("lost"), ZKReadUnit::Character);
    ZKFilesExecCloseFile(context, name);
    ZKRef<ZKStringRef> result;
    ASSERT_TRUE(context.convert(gZKScript.result->value(), result));
    EXPECT_EQ(ZKStringToStdNative(result), "error writing file");
}

} // namespace
