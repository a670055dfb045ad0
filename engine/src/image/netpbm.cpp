// The netpbm bitmaps, greymaps and pixmaps, plain (text) and raw.
#include "image/formats.h"
#include "image/image_stream.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

// Reads the six netpbm kinds into an opaque bitmap, and writes bitmaps as raw pixmaps or their
// opacity as raw bitmaps. The digit of the magic number is cast straight to this type, and the raw
// kinds must stay behind the plain ones because isRaw compares by order. One Reader serves both
// the header and the pixels, since its buffer may already hold pixels when the header ends. Each
// row becomes one byte a sample, scaled to 0 to 255, before it is stored, so loadHeader has to
// have set the kind and the maximum first.
enum class Kind : uint32_t {
    PlainBitmap = 1,
    PlainGraymap = 2,
    PlainPixmap = 3,
    RawBitmap = 4,
    RawGraymap = 5,
    RawPixmap = 6,
};

constexpr uint32_t kLargestMaximum = 65535;
constexpr uint32_t kWideSampleMaximum = 256; // From here on a sample takes two bytes.
constexpr size_t kLongestToken = 256;
constexpr size_t kBufferSize = 4096;

bool isRaw(Kind kind)
{
    return kind >= Kind::RawBitmap;
}

bool isBitmap(Kind kind)
{
    return kind == Kind::PlainBitmap || kind == Kind::RawBitmap;
}

uint32_t samplesPerPixel(Kind kind)
{
    return kind == Kind::PlainPixmap || kind == Kind::RawPixmap ? 3 : 1;
}

bool isSeparator(int c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

// Buffered bytes of the stream, and the tokens of the header and the plain kinds.
class Reader {
public:
    explicit Reader(ZKIOHandle& stream) : m_stream(stream) {}

    // -1 at the end of the data or on an error.
    int get()
    {
        if (m_position == m_limit && !fill())
            return -1;
        // Bytes come back as 0 to 255, so none can be mistaken for the -1 of the end.
        return m_buffer[m_position++];
    }

    int peek()
    {
        if (m_position == m_limit && !fill())
            return -1;
        return m_buffer[m_position];
    }

    // A comment, from "#" through the end of its line, may stand anywhere, even inside a token.
    bool nextToken(std::string& token)
    {
        token.clear();
        for (;;) {
            // Peeking leaves the separator that ends a token unread, which loadFrames counts on
            // for the raw kinds.
            int c = peek();
            if (c == '#') {
                // The end of the line goes with the comment, so "12#x", a line feed and "3" read
                // as the single token "123".
                skipComment();
                continue;
            }
            if (c < 0 || isSeparator(c)) {
                // Separators before a token are skipped. The end of the data closes a token that
                // has begun, but is a failure if there is none.
                if (!token.empty() || c < 0)
                    return !token.empty();
                get();
                continue;
            }
            // Keeps data without separators from being gathered into an endless token.
            if (token.size() == kLongestToken)
                return false;
            token.push_back(char(get()));
        }
    }

    bool nextNumber(uint32_t& number)
    {
        std::string token;
        if (!nextToken(token))
            return false;
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
        // The number must fill the whole token: "12x" stops early and fails, as do a minus sign
        // and a value over 32 bits.
        return error == std::errc() && end == token.data() + token.size();
    }

    bool readBytes(uint8_t* bytes, size_t count)
    {
        // Bytes already buffered come first in the stream, so they are used up before it is read
        // directly. With 1000 held and a row of 3000, 2000 come from the stream.
        size_t held = std::min(count, m_limit - m_position);
        std::copy_n(m_buffer + m_position, held, bytes);
        m_position += held;
        return ZKImageReadExact(m_stream, bytes + held, count - held);
    }

private:
    bool fill()
    {
        size_t countRead = 0;
        if (!ZKImageReadSome(m_stream, m_buffer, sizeof m_buffer, countRead) || countRead == 0)
            return false;
        m_position = 0;
        m_limit = countRead;
        return true;
    }

    void skipComment()
    {
        // After a carriage return and line feed, the line feed is left and acts as a separator.
        for (int c = get(); c >= 0 && c != '\n' && c != '\r'; c = get()) {
        }
    }

    ZKIOHandle& m_stream;
    uint8_t m_buffer[kBufferSize];
    size_t m_position = 0;
    size_t m_limit = 0;
};

uint8_t scale(uint32_t sample, uint32_t maximum)
{
    // In a bitmap 1 is black: 1 gives 0, and 0 wraps round to 255. Other maxima scale upwards, so
    // 7 of 15 gives 1785 / 15 = 119.
    if (maximum == 1)
        return uint8_t(sample - 1);
    return uint8_t(uint64_t(sample) * 255 / maximum);
}

class NetpbmLoader final : public ZKImageLoader {
public:
    explicit NetpbmLoader(ZKIOHandle& stream) : ZKImageLoader(stream), m_reader(stream) {}

    ZKImageFormat getFormat() const override { return ZKImageFormat::Netpbm; }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        std::string magic;
        if (!m_reader.nextToken(magic) || magic.size() != 2 || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6')
            return false;
        m_kind = Kind(magic[1] - '0');
        if (!m_reader.nextNumber(header.width) || !m_reader.nextNumber(header.height))
            return false;
        // Bitmaps have no maximum in the file; theirs stays at the initial 1, which makes scale
        // turn them round.
        if (!isBitmap(m_kind) && !m_reader.nextNumber(m_maximum))
            return false;
        if (header.width == 0 || header.height == 0 || m_maximum == 0 || m_maximum > kLargestMaximum)
            return false;
        header.frameCount = 1;
        // A raw pixmap thus needs 3 bytes a pixel, or 6 with wide samples, and a raw bitmap an
        // eighth of one.
        double bits = m_kind == Kind::RawBitmap ? 1 : m_maximum >= kWideSampleMaximum ? 16 : 8;
        // A plain sample takes a digit and a separator.
        double leastBytes = isRaw(m_kind) ? bits / 8 * samplesPerPixel(m_kind) : 2.0 * samplesPerPixel(m_kind);
        // The reader may hold a buffer's worth of what follows the header.
        uint64_t remaining = ZKImageRemainingBytes(m_stream);
        // The largest value is left alone, as adding the buffer to it would wrap round to 4095.
        if (remaining != UINT64_MAX)
            remaining += kBufferSize;
        return ZKImageClaimIsPlausible(header.width, header.height, remaining, leastBytes);
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        if (!makeSingleFrame(frames))
            return false;
        ZKImageBitmap& bitmap = *frames.front().image;
        std::vector<uint8_t> samples(size_t(bitmap.width) * samplesPerPixel(m_kind));
        // Exactly one separator stands between the header and raw pixels. Skipping more would eat
        // pixels that happen to have the value of a space or line feed.
        if (isRaw(m_kind) && m_reader.get() < 0)
            return false;
        for (uint32_t y = 0; y < bitmap.height; y++) {
            if (!(isRaw(m_kind) ? readRawRow(samples) : readPlainRow(samples)))
                return false;
            storeRow(samples, bitmap.row(y), bitmap.width);
        }
        return true;
    }

private:
    // Every sample, scaled to 8 bits.
    bool readPlainRow(std::vector<uint8_t>& samples)
    {
        for (uint8_t& sample : samples) {
            uint32_t number = 0;
            if (!m_reader.nextNumber(number))
                return false;
            // Samples keep as many low bits as they have bytes.
            sample = scale(number & (m_maximum >= kWideSampleMaximum ? 0xFFFF : 0xFF), m_maximum);
        }
        return true;
    }

    bool readRawRow(std::vector<uint8_t>& samples)
    {
        size_t count = samples.size();
        if (m_kind == Kind::RawBitmap) {
            // Rows are padded to whole bytes: a width of 10 takes 2.
            std::vector<uint8_t> packed((count + 7) >> 3);
            if (!m_reader.readBytes(packed.data(), packed.size()))
                return false;
            ZKImageUnpackSamples(samples.data(), packed.data(), uint32_t(count), 1, ZKSampleOrder::HighBitsFirst);
        } else if (m_maximum >= kWideSampleMaximum) {
            std::vector<uint8_t> wide(count * 2);
            if (!m_reader.readBytes(wide.data(), wide.size()))
                return false;
            // The high byte comes first: 0x80 0x00 is 32768, which scales to 127 with a maximum of
            // 65535.
            for (size_t i = 0; i < count; i++)
                samples[i] = scale(uint32_t(wide[2 * i] << 8 | wide[2 * i + 1]), m_maximum);
        } else if (!m_reader.readBytes(samples.data(), count)) {
            return false;
        }
        // Wide samples were scaled as they were joined and must not be scaled twice.
        if (m_maximum < kWideSampleMaximum || m_kind == Kind::RawBitmap)
            for (uint8_t& sample : samples)
                sample = scale(sample, m_maximum);
        return true;
    }

    void storeRow(const std::vector<uint8_t>& samples, uint32_t* row, uint32_t width) const
    {
        for (uint32_t x = 0; x < width; x++) {
            if (samplesPerPixel(m_kind) == 1)
                row[x] = ZKPixelMakeOpaque(samples[x], samples[x], samples[x]);
            else
                row[x] = ZKPixelMakeOpaque(samples[3 * x], samples[3 * x + 1], samples[3 * x + 2]);
        }
    }

    Reader m_reader;
    Kind m_kind = Kind::PlainBitmap;
    uint32_t m_maximum = 1;
};

bool writeHeader(ZKIOHandle& stream, const std::string& header, uint32_t& count)
{
    return ZKImageWrite(stream, header.data(), header.size(), count);
}

} // namespace

ZKImageLoaderPtr ZKNetpbmImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<NetpbmLoader>(stream);
}

bool ZKNetpbmWritePixmap(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    // Counted apart from the caller's count, which is set only when the whole picture is written.
    uint32_t written = 0;
    std::string header = "P6\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n255\n";
    if (!writeHeader(stream, header, written))
        return false;
    std::vector<uint8_t> row(size_t(bitmap.width) * 3);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* pixels = bitmap.row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            row[3 * x] = uint8_t(pixels[x] >> kZKPixelRedShift);
            row[3 * x + 1] = uint8_t(pixels[x] >> kZKPixelGreenShift);
            row[3 * x + 2] = uint8_t(pixels[x]);
        }
        if (!ZKImageWrite(stream, row.data(), row.size(), written))
            return false;
    }
    count = written;
    return true;
}

bool ZKNetpbmWriteMask(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    uint32_t written = 0;
    std::string header = "P4\n" + std::to_string(bitmap.width) + " " + std::to_string(bitmap.height) + "\n";
    if (!writeHeader(stream, header, written))
        return false;
    std::vector<uint8_t> row((size_t(bitmap.width) + 7) >> 3);
    for (uint32_t y = 0; y < bitmap.height; y++) {
        // Bits are only ever set below, so those of the row before have to be cleared.
        std::fill(row.begin(), row.end(), 0);
        const uint32_t* pixels = bitmap.row(y);
        // Any pixel that is not fully transparent sets its bit, the leftmost in the top one: x =
        // 10 is 0x20 in the second byte.
        for (uint32_t x = 0; x < bitmap.width; x++)
            if (ZKPixelAlpha(pixels[x]) > 0)
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        if (!ZKImageWrite(stream, row.data(), row.size(), written))
            return false;
    }
    count = written;
    return true;
}
