// Windows and OS/2 bitmap files. Every field is little-endian.
#include "image/formats.h"
#include "image/image_stream.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Reads and writes BMP pictures. loadHeader parses the headers and masks into member fields and
// weighs the claimed size against the bytes that remain; loadFrames then relies on those fields
// and on the stream standing right behind the headers. It reads the palette, moves to the pixels
// and picks a decoder by m_method; run lengths are walked in memory by a separate decoder that
// reports pixels through a callback. Writing uses a palette when the picture fits one exactly and
// 24 bits otherwise, with rows stored bottom up.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kMasksHeaderSize = 52;
constexpr uint32_t kAlphaMaskHeaderSize = 56;
constexpr uint32_t kVersion4HeaderSize = 108;
constexpr uint32_t kVersion5HeaderSize = 124;
constexpr uint32_t kLargestInfoHeader = kVersion5HeaderSize;

// The values are the file's own compression numbers, so readFullHeader can cast to them once it
// has refused anything above BitFields.
enum class Method : uint32_t { Plain = 0, RLE8 = 1, RLE4 = 2, BitFields = 3 };

constexpr uint32_t kRed555 = 0x7C00;
constexpr uint32_t kGreen555 = 0x03E0;
constexpr uint32_t kBlue555 = 0x001F;

// Run-length escapes, after a count of 0.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
// A second byte of 3 or more is no escape but the length of a run of literal indices.
constexpr uint8_t kDelta = 2;

// A run-length byte pair stands for at most this many pixels, a delta skipping rows aside.
constexpr double kLeastRunLengthBytesPerPixel = 1.0 / 32768;

// Rows are padded to whole 4-byte units: three 24-bit pixels hold 9 bytes, and (72 + 31) >> 3 = 12
// with the low two bits cleared stays 12. The 64-bit product keeps large widths from overflowing.
uint64_t rowSize(uint32_t bitCount, uint32_t width)
{
    return ((uint64_t(bitCount) * width + 31) >> 3) & ~uint64_t(3);
}

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    uint32_t shift = 0;
    // Stays 1 for an empty mask, so that the channel comes out as 0 instead of dividing by zero.
    uint32_t maximum = 1;

    explicit Channel(uint32_t bits = 0) : mask(bits)
    {
        if (mask == 0)
            return;
        shift = uint32_t(std::countr_zero(mask));
        // For 0x7C00 the shift is 10 and the maximum 31, so a field of 16 becomes 16 * 255 / 31 =
        // 131.
        maximum = mask >> shift;
    }

    uint32_t operator()(uint32_t pixel) const { return uint32_t(uint64_t((pixel & mask) >> shift) * 255 / maximum); }
};

class BMPLoader final : public ZKImageLoader {
public:
    using ZKImageLoader::ZKImageLoader;

    ZKImageFormat getFormat() const override { return ZKImageFormat::BMP; }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        // The data offset counts from here, which need not be the start of the stream.
        m_start = m_stream.tell();
        uint8_t file[kFileHeaderSize];
        uint8_t info[kLargestInfoHeader];
        if (m_start < 0 || !ZKImageReadExact(m_stream, file, sizeof file) || !ZKImageReadExact(m_stream, info, 4))
            return false;
        // The size tells the kind of header and how much more to read. Masks behind a 40-byte
        // header must be taken now, because the palette follows them.
        uint32_t infoSize = ZKImageLittle32(info);
        if (!readInfoHeader(infoSize, info) || !readSeparateMasks(infoSize))
            return false;
        m_dataOffset = ZKImageLittle32(file + 10);
        header.width = m_width;
        header.height = m_height;
        header.hotSpotX = ZKImageLittle16(file + 6);
        header.hotSpotY = ZKImageLittle16(file + 8);
        header.frameCount = 1;
        // The least bytes per pixel, padding included: a 24-bit row of width 3 has 12 bytes, which
        // makes 4. The maximum with 1 avoids dividing by a width of 0.
        double leastBytes = m_method == Method::RLE8 || m_method == Method::RLE4
                                ? kLeastRunLengthBytesPerPixel
                                : double(rowSize(m_bitCount, m_width)) / std::max<uint32_t>(m_width, 1);
        return ZKImageClaimIsPlausible(m_width, m_height, ZKImageRemainingBytes(m_stream), leastBytes);
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        if (!readPalette() || !moveToPixelData() || !makeSingleClearedFrame(frames))
            return false;
        ZKImageBitmap& bitmap = *frames.front().image;
        switch (m_method) {
        case Method::Plain:
            return decodePlain(bitmap);
        case Method::BitFields:
            return decodeBitFields(bitmap);
        case Method::RLE8:
        case Method::RLE4:
            return decodeRunLengths(bitmap);
        }
        return false;
    }

private:
    bool readInfoHeader(uint32_t infoSize, uint8_t* info)
    {
        // Only these sizes pass, so infoSize - 4 cannot wrap below zero and the read fits the
        // caller's buffer of kLargestInfoHeader bytes.
        bool known = infoSize == kCoreHeaderSize || infoSize == kInfoHeaderSize || infoSize == kMasksHeaderSize ||
                     infoSize == kAlphaMaskHeaderSize || infoSize == kVersion4HeaderSize ||
                     infoSize == kVersion5HeaderSize;
        if (!known || !ZKImageReadExact(m_stream, info + 4, infoSize - 4))
            return false;
        m_core = infoSize == kCoreHeaderSize;
        if (!(m_core ? readCoreHeader(info) : readFullHeader(infoSize, info)))
            return false;
        // Sixteen-bit pixels without masks of their own are 5-5-5.
        if (m_method == Method::Plain && m_bitCount == 16) {
            // m_explicitBitFields stays false, so readSeparateMasks does not take the 12 bytes
            // after the header for masks. Any masks that a longer header held are replaced.
            m_method = Method::BitFields;
            m_masks = {kRed555, kGreen555, kBlue555, 0};
        }
        return bitCountIsKnown();
    }

    // The OS/2 header knows no compression.
    bool readCoreHeader(const uint8_t* info)
    {
        // Sizes are unsigned 16-bit values here, so the rows are bottom up, and m_method keeps its
        // initial Plain.
        m_width = ZKImageLittle16(info + 4);
        m_height = ZKImageLittle16(info + 6);
        m_bitCount = ZKImageLittle16(info + 10);
        return ZKImageLittle16(info + 8) == 1;
    }

    bool readFullHeader(uint32_t infoSize, const uint8_t* info)
    {
        auto width = int32_t(ZKImageLittle32(info + 4));
        auto height = int32_t(ZKImageLittle32(info + 8));
        // INT32_MIN has no positive counterpart, so negating it below would overflow. Other
        // negative heights mark a top-down picture: -480 gives 480 rows with the first on top.
        if (width < 0 || height == INT32_MIN || ZKImageLittle16(info + 12) != 1)
            return false;
        m_width = uint32_t(width);
        m_topDown = height < 0;
        m_height = uint32_t(m_topDown ? -height : height);
        m_bitCount = ZKImageLittle16(info + 14);
        uint32_t compression = ZKImageLittle32(info + 16);
        m_colorsUsed = ZKImageLittle32(info + 32);
        if (compression > uint32_t(Method::BitFields))
            return false;
        m_method = Method(compression);
        m_explicitBitFields = m_method == Method::BitFields;
        if (infoSize >= kMasksHeaderSize)
            m_masks = {ZKImageLittle32(info + 40), ZKImageLittle32(info + 44), ZKImageLittle32(info + 48), 0};
        if (infoSize >= kAlphaMaskHeaderSize)
            m_masks[3] = ZKImageLittle32(info + 52);
        return true;
    }

    bool bitCountIsKnown() const
    {
        // Later code leans on this check: readPalette shifts by the depth, decodePlain subtracts
        // it from 8, and wider pixels are stepped over in whole bytes. Plain 16 is absent because
        // it has become BitFields by now.
        switch (m_method) {
        case Method::Plain:
            return m_bitCount == 1 || m_bitCount == 2 || m_bitCount == 4 || m_bitCount == 8 || m_bitCount == 24 ||
                   m_bitCount == 32;
        // Bit fields of no bits would make a picture of any size from no data at all.
        case Method::BitFields:
            return m_bitCount == 8 || m_bitCount == 16 || m_bitCount == 24 || m_bitCount == 32;
        case Method::RLE8:
            return m_bitCount == 8;
        case Method::RLE4:
            return m_bitCount == 4;
        }
        return false;
    }

    bool readSeparateMasks(uint32_t infoSize)
    {
        // A 40-byte header is followed by the masks of explicit bit fields.
        if (!m_explicitBitFields || infoSize != kInfoHeaderSize)
            return true;
        uint8_t masks[12];
        if (!ZKImageReadExact(m_stream, masks, sizeof masks))
            return false;
        // The zero alpha mask makes decodeBitFields treat the pixels as opaque.
        m_masks = {ZKImageLittle32(masks), ZKImageLittle32(masks + 4), ZKImageLittle32(masks + 8), 0};
        return true;
    }

    bool readPalette()
    {
        if (m_bitCount > 8)
            return true;
        // A count of 0 means a full palette for the depth, 16 entries for 4 bits. The early return
        // above keeps the shift at 8 or less.
        uint32_t listed = m_colorsUsed ? m_colorsUsed : 1u << m_bitCount;
        uint32_t entrySize = m_core ? 3 : 4;
        // A palette may list more colours than an index reaches: those are read past.
        uint32_t count = std::min(listed, kZKMaximumPaletteSize);
        // count never exceeds listed, so the difference cannot wrap. A huge claim still fits in 64
        // bits, and is compared with the remaining bytes before the skip.
        uint64_t unused = uint64_t(listed - count) * entrySize;
        std::vector<uint8_t> entries(size_t(count) * entrySize);
        if (!ZKImageReadExact(m_stream, entries.data(), entries.size()) || unused > ZKImageRemainingBytes(m_stream) ||
            !ZKImageSkip(m_stream, int64_t(unused)))
            return false;
        m_palette.resize(count);
        for (uint32_t i = 0; i < count; i++) {
            const uint8_t* entry = &entries[i * entrySize];
            m_palette[i] = ZKPixelMakeOpaque(entry[2], entry[1], entry[0]);
        }
        return true;
    }

    // The pixels start at the header's offset when it lies beyond what has been read.
    bool moveToPixelData()
    {
        // This must come after readPalette, since the seek would jump over the palette. An offset
        // of 0, or one within what was read, leaves the stream where it stands, and so does a
        // failed tell.
        int64_t position = m_stream.tell();
        int64_t data = m_start + int64_t(m_dataOffset);
        return position < 0 || data <= position || ZKImageSeekTo(m_stream, data);
    }

    uint32_t* bitmapRow(ZKImageBitmap& bitmap, uint32_t fileRow) const
    {
        // Files run bottom up unless the height was negative: with 10 rows, file row 0 is bitmap
        // row 9. fileRow must be below the height, or the subtraction wraps.
        return bitmap.row(m_topDown ? fileRow : bitmap.height - 1 - fileRow);
    }

    uint32_t paletteColor(uint32_t index) const { return index < m_palette.size() ? m_palette[index] : 0; }

    template <typename DecodeRow>
    bool eachRow(ZKImageBitmap& bitmap, DecodeRow decodeRow)
    {
        std::vector<uint8_t> row(rowSize(m_bitCount, m_width));
        for (uint32_t y = 0; y < bitmap.height; y++) {
            if (!ZKImageReadExact(m_stream, row.data(), row.size()))
                return false;
            decodeRow(row.data(), bitmapRow(bitmap, y));
        }
        return true;
    }

    bool decodePlain(ZKImageBitmap& bitmap)
    {
        uint32_t bits = m_bitCount;
        bool pastPalette = false;
        bool decoded = eachRow(bitmap, [&](const uint8_t* row, uint32_t* target) {
            for (uint32_t x = 0; x < m_width; x++) {
                if (bits <= 8) {
                    uint64_t bit = uint64_t(x) * bits;
                    // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 starts at bit
                    // 12, so byte 1 is shifted by 8 - 4 - 4 = 0 and gives its low half.
                    uint32_t index = row[bit >> 3] >> (8 - bits - (bit & 7)) & ((1u << bits) - 1);
                    target[x] = paletteColor(index);
                    pastPalette |= index >= m_palette.size();
                } else {
                    const uint8_t* pixel = row + size_t(x) * (bits / 8);
                    // This serves 24 and 32 bits alike; the fourth byte of a 32-bit pixel is
                    // ignored.
                    target[x] = ZKPixelMakeOpaque(pixel[2], pixel[1], pixel[0]);
                }
            }
        });
        // An index past the palette leaves a transparent pixel.
        if (decoded && pastPalette)
            ZKImageBitmapCheckTransparency(bitmap);
        return decoded;
    }

    bool decodeBitFields(ZKImageBitmap& bitmap)
    {
        Channel red(m_masks[0]), green(m_masks[1]), blue(m_masks[2]), alpha(m_masks[3]);
        uint32_t bytes = m_bitCount / 8;
        bool decoded = eachRow(bitmap, [&](const uint8_t* row, uint32_t* target) {
            for (uint32_t x = 0; x < m_width; x++) {
                uint32_t pixel = 0;
                for (uint32_t i = 0; i < bytes; i++)
                    pixel |= uint32_t(row[size_t(x) * bytes + i]) << (8 * i);
                // With an empty mask alpha(pixel) would answer 0, a transparent pixel, hence the
                // fixed opaque value.
                uint32_t opacity = m_masks[3] ? alpha(pixel) : kZKAlphaOpaque;
                target[x] = opacity << kZKPixelAlphaShift | red(pixel) << kZKPixelRedShift |
                            green(pixel) << kZKPixelGreenShift | blue(pixel);
            }
        });
        if (decoded && m_masks[3])
            ZKImageBitmapCheckTransparency(bitmap);
        return decoded;
    }

    bool decodeRunLengths(ZKImageBitmap& bitmap);

    int64_t m_start = 0;
    uint32_t m_dataOffset = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_bitCount = 0;
    uint32_t m_colorsUsed = 0;
    Method m_method = Method::Plain;
    std::array<uint32_t, 4> m_masks = {};
    std::vector<uint32_t> m_palette;
    bool m_core = false;
    bool m_explicitBitFields = false;
    bool m_topDown = false;
};

// Walks the packets of RLE8 and RLE4 data held in memory.
class RunLengthDecoder {
public:
    // Only a reference is kept, so the data must outlive the decoder.
    RunLengthDecoder(const std::vector<uint8_t>& data, bool nibbles) : m_data(data), m_nibbles(nibbles) {}

    // Positions are reported unchecked, even past the width or height, so setPixel must drop what
    // lies outside. Data that ends without kEndOfBitmap makes the run fail, though pixels may
    // already have been set.
    template <typename SetPixel>
    bool run(SetPixel setPixel)
    {
        uint8_t count = 0;
        uint8_t value = 0;
        while (next(count) && next(value)) {
            if (count > 0) {
                // In RLE4 the two halves of the value alternate, high one first: count 5 and value
                // 0x12 give 1, 2, 1, 2, 1.
                for (uint32_t i = 0; i < count; i++)
                    setPixel(m_x++, m_y, m_nibbles ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
                continue;
            }
            if (value == kEndOfBitmap)
                return true;
            if (value == kEndOfLine) {
                m_y++;
                m_x = 0;
            } else if (value == kDelta) {
                uint8_t dx = 0;
                uint8_t dy = 0;
                if (!next(dx) || !next(dy))
                    return false;
                m_x += dx;
                m_y += dy;
            } else if (!absolute(value, setPixel)) {
                return false;
            }
        }
        return false;
    }

private:
    bool next(uint8_t& byte)
    {
        if (m_position >= m_data.size())
            return false;
        byte = m_data[m_position++];
        return true;
    }

    template <typename SetPixel>
    bool absolute(uint32_t count, SetPixel& setPixel)
    {
        // Literal runs are padded to an even number of bytes: five 4-bit indices need 3 bytes and
        // occupy 4, as do three 8-bit ones.
        size_t bytes = m_nibbles ? ((((count + 1) >> 1) + 1) & ~1u) : ((count + 1) & ~1u);
        // m_position never passes the size, so the subtraction cannot wrap. run calls this with a
        // count of at least 3, so the address taken below exists.
        if (m_data.size() - m_position < bytes)
            return false;
        const uint8_t* indices = &m_data[m_position];
        for (uint32_t i = 0; i < count; i++)
            setPixel(m_x++, m_y, m_nibbles ? (i % 2 == 0 ? indices[i / 2] >> 4 : indices[i / 2] & 0xF) : indices[i]);
        m_position += bytes;
        return true;
    }

    const std::vector<uint8_t>& m_data;
    bool m_nibbles;
    size_t m_position = 0;
    uint64_t m_x = 0;
    uint64_t m_y = 0;
};

bool BMPLoader::decodeRunLengths(ZKImageBitmap& bitmap)
{
    std::vector<uint8_t> data;
    if (!ZKImageReadToEnd(m_stream, data))
        return false;
    RunLengthDecoder decoder(data, m_method == Method::RLE4);
    bool decoded = decoder.run([&](uint64_t x, uint64_t y, uint32_t index) {
        // y counts file rows, so it must be tested before bitmapRow subtracts it from the height.
        if (index < m_palette.size() && x < bitmap.width && y < bitmap.height)
            bitmapRow(bitmap, uint32_t(y))[x] = m_palette[index];
    });
    // Pixels that the runs skipped stay transparent.
    if (decoded)
        ZKImageBitmapCheckTransparency(bitmap);
    return decoded;
}

// The fields go together: a null indexed means 24 bits and no palette, and fillRow decides by that
// pointer alone.
struct WriterPlan {
    ZKImageIndexedBitmapPtr indexed;
    uint32_t bitCount = 24;
    uint32_t colorCount = 0;
};

WriterPlan planWriting(const ZKImageBitmap& bitmap)
{
    WriterPlan plan;
    if (!ZKImageBitmapToIndexedExact(bitmap, plan.indexed))
        return plan;
    plan.colorCount = plan.indexed->colorCount;
    // Five colours take 4 bits and seventeen take 8.
    plan.bitCount = plan.colorCount <= 2 ? 1 : plan.colorCount <= 16 ? 4 : 8;
    return plan;
}

std::vector<uint8_t> headers(const ZKImageBitmap& bitmap, const WriterPlan& plan, uint64_t imageSize)
{
    uint32_t paletteSize = plan.colorCount * 4;
    // The bytes start as zeros, which leaves the compression field at Plain and the fourth byte of
    // each palette entry at 0.
    std::vector<uint8_t> bytes(kFileHeaderSize + kInfoHeaderSize + paletteSize);
    uint8_t* file = bytes.data();
    uint8_t* info = file + kFileHeaderSize;
    file[0] = 'B';
    file[1] = 'M';
    ZKImagePutLittle32(file + 2, uint32_t(imageSize + bytes.size()));
    // The pixels follow the palette directly: five colours give 14 + 40 + 20 = 74.
    ZKImagePutLittle32(file + 10, uint32_t(bytes.size()));
    ZKImagePutLittle32(info, kInfoHeaderSize);
    ZKImagePutLittle32(info + 4, bitmap.width);
    ZKImagePutLittle32(info + 8, bitmap.height);
    ZKImagePutLittle16(info + 12, 1);
    ZKImagePutLittle16(info + 14, plan.bitCount);
    ZKImagePutLittle32(info + 20, uint32_t(imageSize));
    ZKImagePutLittle32(info + 32, plan.colorCount);
    uint8_t* palette = info + kInfoHeaderSize;
    for (uint32_t i = 0; i < plan.colorCount; i++) {
        const ZKColor& color = plan.indexed->colors[i];
        palette[i * 4] = uint8_t(color.blue >> 8);
        palette[i * 4 + 1] = uint8_t(color.green >> 8);
        palette[i * 4 + 2] = uint8_t(color.red >> 8);
    }
    return bytes;
}

void fillRow(const ZKImageBitmap& bitmap, const WriterPlan& plan, uint32_t y, std::vector<uint8_t>& row)
{
    // Indices are OR-ed in below, so the bits of the previous row must go first; the padding stays
    // 0 as well.
    std::fill(row.begin(), row.end(), 0);
    if (plan.indexed) {
        const uint8_t* indices = plan.indexed->row(y);
        for (uint32_t x = 0; x < bitmap.width; x++) {
            uint64_t bit = uint64_t(x) * plan.bitCount;
            row[bit >> 3] |= uint8_t(indices[x] << (8 - plan.bitCount - (bit & 7)));
        }
        return;
    }
    const uint32_t* pixels = bitmap.row(y);
    for (uint32_t x = 0; x < bitmap.width; x++) {
        row[x * 3] = uint8_t(pixels[x]);
        row[x * 3 + 1] = uint8_t(pixels[x] >> kZKPixelGreenShift);
        row[x * 3 + 2] = uint8_t(pixels[x] >> kZKPixelRedShift);
    }
}

} // namespace

ZKImageLoaderPtr ZKBMPImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<BMPLoader>(stream);
}

bool ZKBMPWriteBitmap(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    WriterPlan plan = planWriting(bitmap);
    std::vector<uint8_t> row(rowSize(plan.bitCount, bitmap.width));
    uint64_t imageSize = uint64_t(row.size()) * bitmap.height;
    std::vector<uint8_t> start = headers(bitmap, plan, imageSize);
    // The size fields in the file have 32 bits and headers has already cut them to that, so a
    // larger file is refused before the first write.
    if (imageSize + start.size() > UINT32_MAX)
        return false;
    uint32_t written = 0;
    if (!ZKImageWrite(stream, start.data(), start.size(), written))
        return false;
    // The last row goes first, as the positive height in the header demands. Testing before the
    // decrement ends the unsigned loop after row 0 and skips it for a height of 0.
    for (uint32_t y = bitmap.height; y-- > 0;) {
        fillRow(bitmap, plan, y, row);
        if (!ZKImageWrite(stream, row.data(), row.size(), written))
            return false;
    }
    // Set only when everything has been written; after a failure the stream may already hold part
    // of the file.
    count = written;
    return true;
}
