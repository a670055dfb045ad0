// Sound files made by sox read as the samples that sox itself decodes them to, and damaged headers are refused
// without reading past the bytes.
#include "../../command.h"
#include "controls/audio_clip/sound_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers check first
// that the command that wrote it succeeded.
std::vector<uint8_t> readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a folder of its own that make fills with sox. Successive cases overwrite the
// files of the ones before them.
class SoundFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        m_folder = std::filesystem::temp_directory_path() / ("sound_file_test." + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
    }
    // Runs after a failed ASSERT as well, so the folder does not stay behind.
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // A short stereo sweep in the given file type, and sox's own big-endian signed decoding of it.
    bool make(const std::string& type, const std::string& encoding, int bits, int rate, std::vector<uint8_t>& file,
              std::vector<uint8_t>& judged)
    {
        // The type is both the file's extension and the argument of -t. At a rate of 8000 the
        // sweep of 0.05 seconds has 400 frames, which in 16-bit stereo makes 1600 bytes of
        // samples.
        std::string path = (m_folder / ("sound." + type)).string();
        std::string raw = (m_folder / "sound.raw").string();
        std::string made = "sox -n -r " + std::to_string(rate) + " -c 2 -b " + std::to_string(bits) + " -e " +
                           encoding + " -t " + type + " " + ZKTestQuote(path) + " synth 0.05 sine 300-3000";
        // A shell that cannot find sox also ends with a status other than 0, so a machine without
        // it fails the test rather than skipping it.
        if (ZKTestRunCommand(made + " 2>&1").status != 0)
            return false;
        // Samples in u-law stay as they are, since the reader is expected to keep them in that
        // encoding. All others become signed, which also turns the unsigned bytes of an 8-bit WAVE
        // file into signed ones.
        std::string decoded = "sox " + ZKTestQuote(path) + " -t raw -e " +
                              (encoding == "u-law" ? std::string("u-law") : std::string("signed-integer")) + " -B " +
                              ZKTestQuote(raw);
        if (ZKTestRunCommand(decoded + " 2>&1").status != 0)
            return false;
        file = readAll(path);
        judged = readAll(raw);
        return true;
    }

    std::filesystem::path m_folder;
};

TEST_F(SoundFileTest, EverySampleSizeOfEveryFileTypeReadsAsSoxDecodesIt)
{
    struct Case {
        const char* type;
        const char* encoding;
        int bits;
        int rate;
        ZKSoundEncoding stored;
    };
    // The stored encoding is what the reader should report for the file, before any conversion. An
    // 8-bit WAVE case expects the little-endian one although a single byte has no order.
    const Case cases[] = {
        {"wav", "unsigned-integer", 8, 8000, ZKSoundEncoding::LinearLittleEndian},
        {"wav", "signed-integer", 16, 44100, ZKSoundEncoding::LinearLittleEndian},
        {"wav", "signed-integer", 24, 96000, ZKSoundEncoding::LinearLittleEndian},
        {"wav", "signed-integer", 32, 48000, ZKSoundEncoding::LinearLittleEndian},
        {"aiff", "signed-integer", 8, 22050, ZKSoundEncoding::LinearBigEndian},
        {"aiff", "signed-integer", 16, 48000, ZKSoundEncoding::LinearBigEndian},
        {"aiff", "signed-integer", 24, 96000, ZKSoundEncoding::LinearBigEndian},
        {"aiff", "signed-integer", 32, 44100, ZKSoundEncoding::LinearBigEndian},
        {"au", "signed-integer", 8, 11025, ZKSoundEncoding::LinearBigEndian},
        {"au", "signed-integer", 16, 8000, ZKSoundEncoding::LinearBigEndian},
        {"au", "signed-integer", 24, 96000, ZKSoundEncoding::LinearBigEndian},
        {"au", "signed-integer", 32, 16000, ZKSoundEncoding::LinearBigEndian},
        {"au", "u-law", 8, 8000, ZKSoundEncoding::MuLaw},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.type) + " " + std::to_string(each.bits) + " " + each.encoding);
        std::vector<uint8_t> file, judged;
        ASSERT_TRUE(make(each.type, each.encoding, each.bits, each.rate, file, judged));
        ZKSoundFileContents contents;
        ASSERT_EQ(ZKSoundFileRead(file, contents), ZKSoundFileResult::Sound);
        EXPECT_EQ(contents.format.encoding, each.stored);
        EXPECT_EQ(contents.format.channels, 2);
        EXPECT_EQ(contents.format.sampleSize, each.bits / 8);
        EXPECT_EQ(contents.format.rate, uint32_t(each.rate));
        // The contents only say where the samples lie, so they are cut out of the file's bytes
        // here. The copy is then converted in place, and the file itself stays as sox wrote it.
        std::vector<uint8_t> samples(file.begin() + ptrdiff_t(contents.offset),
                                     file.begin() + ptrdiff_t(contents.offset + contents.length));
        ZKSoundSamplesToBigEndian(contents.format, samples);
        EXPECT_EQ(samples, judged);

        // What the platform is handed is a ".snd" file that sox reads as the same samples.
        std::vector<uint8_t> snd = ZKSoundFileMakeSnd(contents.format, samples);
        std::string sndPath = (m_folder / "handed.au").string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before sox opens it.
        std::ofstream(sndPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(snd.data()), ptrdiff_t(snd.size()));
        std::string decoded = "sox " + ZKTestQuote(sndPath) + " -t raw -e " +
                              (each.stored == ZKSoundEncoding::MuLaw ? "u-law" : "signed-integer") + " -B " +
                              ZKTestQuote((m_folder / "handed.raw").string());
        // Checked before the comparison, as a failed command would leave the handed.raw of the
        // previous case to be compared.
        ASSERT_EQ(ZKTestRunCommand(decoded + " 2>&1").status, 0);
        EXPECT_EQ(readAll(m_folder / "handed.raw"), judged);
    }
}

std::vector<uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The caller must have sized the bytes already. The value 8000 is 0x1F40, so four bytes become 40
// 1F 00 00 here and 00 00 1F 40 in putBig.
void putLittle(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

void putBig(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[at + i] = uint8_t(value >> (8 * (count - 1 - i)));
}

// A WAVE file of one fmt and one data chunk of four bytes.
std::vector<uint8_t> wave(uint16_t channels, uint32_t rate, uint16_t bits)
{
    // The explicit length of 16 keeps the zero bytes; a bare literal would end at the first of
    // them.
    std::vector<uint8_t> bytes = bytesOf(std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    // RIFF header, fmt chunk header and body, data chunk header and samples: 48 bytes, with the
    // samples at 44. Fields not written below stay zero, among them the RIFF length, the byte rate
    // and the block size.
    bytes.resize(12 + 8 + 16 + 8 + 4);
    putLittle(bytes, 16, 16, 4);
    putLittle(bytes, 20, 1, 2);
    putLittle(bytes, 22, channels, 2);
    putLittle(bytes, 24, rate, 4);
    putLittle(bytes, 34, bits, 2);
    std::copy_n("data", 4, bytes.begin() + 36);
    putLittle(bytes, 40, 4, 4);
    return bytes;
}

// A header of 24 bytes and four bytes of samples. The length field at 8 stays zero.
std::vector<uint8_t> snd(uint32_t offset, uint32_t encoding, uint32_t rate, uint32_t channels)
{
    std::vector<uint8_t> bytes = bytesOf(".snd");
    bytes.resize(28);
    putBig(bytes, 4, offset, 4);
    putBig(bytes, 12, encoding, 4);
    putBig(bytes, 16, rate, 4);
    putBig(bytes, 20, channels, 4);
    return bytes;
}

TEST(SoundFileDamage, HeadersThatDoNotFitOrDescribeNoSoundAreRefused)
{
    ZKSoundFileContents contents;
    // The undamaged file must read well first, so that the refusals below come from the one thing
    // changed in each.
    ASSERT_EQ(ZKSoundFileRead(wave(1, 8000, 8), contents), ZKSoundFileResult::Sound);
    EXPECT_EQ(contents.length, 4u);

    std::vector<uint8_t> longData = wave(1, 8000, 8);
    // Added to the chunk's start at 44 in 32 bits, this length would wrap round to 28 and seem to
    // fit in the 48 bytes.
    putLittle(longData, 40, 0xFFFFFFF0, 4);
    std::vector<uint8_t> longFormat = wave(1, 8000, 8);
    putLittle(longFormat, 16, 0x7FFFFFFF, 4);
    std::vector<uint8_t> shortFormat = wave(1, 8000, 8);
    // Two bytes hold only the format tag, so the channels, rate and sample size lie outside the
    // chunk.
    putLittle(shortFormat, 16, 2, 4);
    std::vector<uint8_t> noData = wave(1, 8000, 8);
    // Ends the file right after the fmt chunk, at 12 + 8 + 16 bytes.
    noData.resize(36);
    std::vector<uint8_t> aiffWithoutSound = bytesOf(std::string("FORM\0\0\0\0AIFFCOMM\0\0\0\x12", 20));
    // The COMM chunk is present in full, 18 bytes after the first 20, but no chunk with samples
    // follows it.
    aiffWithoutSound.resize(38);

    const std::vector<uint8_t> damaged[] = {
        wave(0, 8000, 8),
        wave(1, 0, 8),
        wave(2, 8000, 0),
        longData,
        longFormat,
        shortFormat,
        noData,
        snd(4, 2, 8000, 1),          // An offset inside the header.
        snd(0xFFFFFF00, 2, 8000, 1), // An offset beyond the file.
        snd(24, 2, 0, 1),
        snd(24, 3, 8000, 0),
        aiffWithoutSound,
        bytesOf(".snd"),
    };
    for (size_t i = 0; i < std::size(damaged); ++i) {
        // Names the failing entry by its position from 0, so 3 is longData.
        SCOPED_TRACE(i);
        ZKSoundFileContents ignored;
        EXPECT_EQ(ZKSoundFileRead(damaged[i], ignored), ZKSoundFileResult::Damaged);
    }
}

TEST(SoundFileDamage, BytesOfNoSoundFileAreKeptWholeAtTheRawRate)
{
    ZKSoundFileContents contents;
    contents.format.sampleSize = 1;
    std::vector<uint8_t> bytes = bytesOf("not a sound at all");
    ASSERT_EQ(ZKSoundFileRead(bytes, contents), ZKSoundFileResult::RawData);
    EXPECT_EQ(contents.offset, 0u);
    EXPECT_EQ(contents.length, bytes.size());
    EXPECT_EQ(contents.format.rate, kZKRawSoundRate);
    // With no channels a frame has no size, and the duration must come out as 0 rather than from a
    // division by zero.
    EXPECT_EQ(ZKSoundDuration(ZKSoundFormat{.channels = 0}, 100), 0);
}

} // namespace
