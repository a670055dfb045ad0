// Reading ".snd", AIFF and WAVE files, with every header, chunk and length checked against the bytes there, and
// writing the ".snd" file that the platform plays.
#include "controls/audio_clip/sound_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// The ".snd" header: six big-endian words (magic, data offset, data size, encoding, rate, channels).
constexpr size_t kSndHeaderSize = 24;
constexpr size_t kChunkHeaderSize = 8;
// A RIFF or FORM file: the magic, the length of the rest and the form type come before the first chunk.
constexpr size_t kFormHeaderSize = 12;
constexpr uint8_t kSignFlip = 128;

enum class SndEncoding : uint32_t { MuLaw8 = 1, Linear8 = 2, Linear16 = 3, Linear24 = 4, Linear32 = 5 };

// AIFF's COMM chunk: channels, frames (unused), bits per sample, then the rate as an 80-bit extended real.
constexpr size_t kCommChannels = 0;
constexpr size_t kCommBits = 6;
constexpr size_t kCommRate = 8;
constexpr size_t kCommSize = 18;
// AIFF's SSND chunk starts with an offset and a block size, which no file we read sets.
constexpr size_t kSsndPrefix = 8;
// WAVE's fmt chunk: format code (unused), channels, rate, byte rate, block align, bits per sample.
constexpr size_t kFmtChannels = 2;
constexpr size_t kFmtRate = 4;
constexpr size_t kFmtBits = 14;
constexpr size_t kFmtSize = 16;

class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    size_t size() const { return m_bytes.size(); }
    bool has(size_t offset, size_t count) const { return offset <= size() && count <= size() - offset; }
    bool startsWith(size_t offset, std::string_view text) const
    {
        return has(offset, text.size()) && std::memcmp(m_bytes.data() + offset, text.data(), text.size()) == 0;
    }
    uint32_t big(size_t offset, size_t count) const
    {
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value = (value << 8) | m_bytes[offset + i];
        return value;
    }
    uint32_t little(size_t offset, size_t count) const
    {
        uint32_t value = 0;
        for (size_t i = count; i > 0; --i)
            value = (value << 8) | m_bytes[offset + i - 1];
        return value;
    }
    uint8_t at(size_t offset) const { return m_bytes[offset]; }

private:
    std::span<const uint8_t> m_bytes;
};

struct Chunk {
    size_t offset = 0; // Of its body.
    size_t length = 0;
};

// How a file writes the lengths of its chunks: FORM files most significant byte first, RIFF files least.
enum class LengthOrder : bool { LittleEndian, BigEndian };

// Walks the chunks of a RIFF or FORM file to the one named `id`, from `position`. The chunk must lie wholly within
// the file; a chunk of odd length is followed by a pad byte.
bool findChunk(const Bytes& bytes, size_t& position, std::string_view id, LengthOrder order, Chunk& found)
{
    while (bytes.has(position, kChunkHeaderSize)) {
        size_t length = order == LengthOrder::BigEndian ? bytes.big(position + 4, 4) : bytes.little(position + 4, 4);
        size_t body = position + kChunkHeaderSize;
        if (!bytes.has(body, length))
            return false;
        if (bytes.startsWith(position, id)) {
            found = {body, length};
            position = body + length + (length & 1);
            return true;
        }
        position = body + length + (length & 1);
    }
    return false;
}

uint16_t bytesPerSample(uint32_t bits)
{
    return static_cast<uint16_t>((bits + 7) / 8);
}

// The 80-bit extended real of AIFF: a sign and 15-bit exponent, then a 64-bit mantissa with an explicit one.
uint32_t extendedToRate(const Bytes& bytes, size_t offset)
{
    constexpr int kBias = 16383;
    constexpr int kMantissaBits = 63;
    uint32_t signAndExponent = bytes.big(offset, 2);
    if (signAndExponent & 0x8000)
        return 0;
    uint64_t mantissa = (uint64_t(bytes.big(offset + 2, 4)) << 32) | bytes.big(offset + 6, 4);
    int exponent = int(signAndExponent) - kBias - kMantissaBits;
    double value = std::ldexp(double(mantissa), exponent);
    return value >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(value);
}

bool readSnd(const Bytes& bytes, ZKSoundFileContents& contents)
{
    if (!bytes.has(0, kSndHeaderSize))
        return false;
    size_t offset = bytes.big(4, 4);
    if (offset < kSndHeaderSize || offset > bytes.size())
        return false;
    ZKSoundFormat& format = contents.format;
    switch (SndEncoding(bytes.big(12, 4))) {
    case SndEncoding::MuLaw8:
        format.sampleSize = 1;
        format.encoding = ZKSoundEncoding::MuLaw;
        break;
    case SndEncoding::Linear8:
        format.sampleSize = 1;
        break;
    case SndEncoding::Linear16:
        format.sampleSize = 2;
        break;
    case SndEncoding::Linear24:
        format.sampleSize = 3;
        break;
    case SndEncoding::Linear32:
        format.sampleSize = 4;
        break;
    default:
        // Encoding 0 is an old name for mu-law; others (reals, compressed forms) keep the format as it was.
        if (bytes.big(12, 4) == 0) {
            format.sampleSize = 1;
            format.encoding = ZKSoundEncoding::MuLaw;
        }
        break;
    }
    format.rate = bytes.big(16, 4);
    format.channels = static_cast<uint16_t>(std::min<uint32_t>(bytes.big(20, 4), UINT16_MAX));
    contents.offset = offset;
    contents.length = bytes.size() - offset;
    return true;
}

bool readAiff(const Bytes& bytes, ZKSoundFileContents& contents)
{
    size_t position = kFormHeaderSize;
    Chunk comm, ssnd;
    size_t after = position;
    if (!findChunk(bytes, after, "COMM", LengthOrder::BigEndian, comm) || comm.length < kCommSize)
        return false;
    if (!findChunk(bytes, position, "SSND", LengthOrder::BigEndian, ssnd) || ssnd.length < kSsndPrefix)
        return false;
    ZKSoundFormat& format = contents.format;
    format.channels = static_cast<uint16_t>(bytes.big(comm.offset + kCommChannels, 2));
    format.sampleSize = bytesPerSample(bytes.big(comm.offset + kCommBits, 2));
    format.rate = extendedToRate(bytes, comm.offset + kCommRate);
    contents.offset = ssnd.offset + kSsndPrefix;
    contents.length = ssnd.length - kSsndPrefix;
    return true;
}

bool readWave(const Bytes& bytes, ZKSoundFileContents& contents)
{
    size_t position = kFormHeaderSize;
    Chunk fmt, data;
    if (!findChunk(bytes, position, "fmt ", LengthOrder::LittleEndian, fmt) || fmt.length < kFmtSize)
        return false;
    if (!findChunk(bytes, position, "data", LengthOrder::LittleEndian, data))
        return false;
    ZKSoundFormat& format = contents.format;
    format.channels = static_cast<uint16_t>(bytes.little(fmt.offset + kFmtChannels, 2));
    format.rate = bytes.little(fmt.offset + kFmtRate, 4);
    format.sampleSize = bytesPerSample(bytes.little(fmt.offset + kFmtBits, 2));
    format.encoding = ZKSoundEncoding::LinearLittleEndian;
    contents.offset = data.offset;
    contents.length = data.length;
    return true;
}

bool isUsable(const ZKSoundFormat& format)
{
    return format.channels != 0 && format.rate != 0 && format.sampleSize != 0;
}

void writeBig(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

SndEncoding sndEncoding(const ZKSoundFormat& format)
{
    if (format.encoding == ZKSoundEncoding::MuLaw)
        return SndEncoding::MuLaw8;
    switch (format.sampleSize) {
    case 1:
        return SndEncoding::Linear8;
    case 2:
        return SndEncoding::Linear16;
    case 3:
        return SndEncoding::Linear24;
    default:
        return SndEncoding::Linear32;
    }
}

} // namespace

ZKSoundFileResult ZKSoundFileRead(std::span<const uint8_t> data, ZKSoundFileContents& contents)
{
    Bytes bytes(data);
    bool read = false;
    if (bytes.startsWith(0, ".snd"))
        read = readSnd(bytes, contents);
    else if (bytes.startsWith(0, "FORM") || bytes.startsWith(8, "AIFF"))
        read = readAiff(bytes, contents);
    else if (bytes.startsWith(0, "RIFF") && bytes.startsWith(8, "WAVE"))
        read = readWave(bytes, contents);
    else {
        contents.format.rate = kZKRawSoundRate;
        contents.offset = 0;
        contents.length = data.size();
        return ZKSoundFileResult::RawData;
    }
    return read && isUsable(contents.format) ? ZKSoundFileResult::Sound : ZKSoundFileResult::Damaged;
}

void ZKSoundSamplesToBigEndian(ZKSoundFormat& format, std::span<uint8_t> samples)
{
    if (format.encoding != ZKSoundEncoding::LinearLittleEndian)
        return;
    if (format.sampleSize == 1) {
        for (uint8_t& byte : samples)
            byte = static_cast<uint8_t>(byte - kSignFlip);
    } else if (format.sampleSize > 1) {
        size_t whole = samples.size() - samples.size() % format.sampleSize;
        for (size_t at = 0; at < whole; at += format.sampleSize)
            std::reverse(samples.begin() + ptrdiff_t(at), samples.begin() + ptrdiff_t(at + format.sampleSize));
    }
    format.encoding = ZKSoundEncoding::LinearBigEndian;
}

std::vector<uint8_t> ZKSoundFileMakeSnd(const ZKSoundFormat& format, std::span<const uint8_t> samples)
{
    std::vector<uint8_t> out;
    out.reserve(kSndHeaderSize + samples.size());
    out.insert(out.end(), {'.', 's', 'n', 'd'});
    writeBig(out, kSndHeaderSize);
    writeBig(out, static_cast<uint32_t>(std::min<size_t>(samples.size(), UINT32_MAX)));
    writeBig(out, uint32_t(sndEncoding(format)));
    writeBig(out, format.rate);
    writeBig(out, format.channels);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

double ZKSoundDuration(const ZKSoundFormat& format, size_t length)
{
    double perSecond = double(format.channels) * format.rate * format.sampleSize;
    return perSecond == 0 ? 0 : double(length) / perSecond;
}
