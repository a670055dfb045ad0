// X window dumps, version 7: a big-endian header, the window's name, a colour table and the pixel rows.
#include "foundation/string.h"
#include "image/formats.h"
#include "image/image_stream.h"

#include <bit>
#include <string>
#include <vector>

namespace {

// Decodes an X window dump from its binary header to a bitmap. loadHeader reads 25 big-endian
// words into m_fields, indexed by this enumeration, checks them and takes the window's name;
// loadFrames then reads the colour table and the rows from where the stream stands, so the order
// of the two is fixed. Pixels of up to 8 bits bypass the colour masks, while wider ones are
// assembled into a word and split by three Channel objects. Later steps rely on the limits that
// loadHeader has checked.
enum Field : uint32_t {
    HeaderSize = 0,
    FileVersion = 1,
    PixmapFormat = 2,
    PixmapDepth = 3,
    PixmapWidth = 4,
    PixmapHeight = 5,
    ByteOrder = 7,
    BitsPerPixel = 11,
    BytesPerLine = 12,
    RedMask = 14,
    GreenMask = 15,
    BlueMask = 16,
    ColorCount = 19,
    FieldCount = 25,
};

constexpr uint32_t kVersion = 7;
constexpr uint32_t kFieldsSize = FieldCount * 4;
constexpr uint32_t kLongestName = 256;
constexpr uint32_t kLargestColorCount = 256;
constexpr uint32_t kColorEntrySize = 12;
constexpr uint32_t kMostSignificantFirst = 1;

// A colour component of a pixel word, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t width = 0;

    explicit Channel(uint32_t bits) : mask(bits)
    {
        // An empty mask must stop here: it has 32 trailing zeros, and shifting a 32-bit value by
        // 32 is undefined. Its width stays 0, which makes the component 0.
        if (mask == 0)
            return;
        shift = uint32_t(std::countr_zero(mask));
        // For the mask 0xF800 the shift is 11 and the width 5.
        width = uint32_t(std::countr_one(mask >> shift));
    }

    uint32_t operator()(uint32_t pixel) const
    {
        uint32_t value = (pixel & mask) >> shift;
        // Narrow components move up and wide ones lose their low bits: the 5-bit value 31 becomes
        // 248, and the 10-bit value 1023 becomes 255. Masking with 0xFF keeps a mask with gaps
        // from spilling out of the byte.
        return width == 0 ? 0 : width <= 8 ? (value << (8 - width)) & 0xFF : value >> (width - 8) & 0xFF;
    }
};

class XWDLoader final : public ZKImageLoader {
public:
    using ZKImageLoader::ZKImageLoader;

    ZKImageFormat getFormat() const override { return ZKImageFormat::XWD; }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        uint8_t bytes[kFieldsSize];
        if (!ZKImageReadExact(m_stream, bytes, sizeof bytes))
            return false;
        for (uint32_t i = 0; i < FieldCount; i++)
            m_fields[i] = ZKImageBig32(bytes + 4 * i);
        // This wraps to a huge number if the header claims fewer than 100 bytes; the check below
        // rejects that case before the size is used.
        uint64_t nameSize = uint64_t(m_fields[HeaderSize]) - kFieldsSize;
        if (m_fields[FileVersion] != kVersion || m_fields[HeaderSize] < kFieldsSize || nameSize > kLongestName ||
            m_fields[ColorCount] > kLargestColorCount || !layoutIsSound())
            return false;
        // The extra zeroed byte ends the name even when it fills all 256 bytes without a
        // terminator.
        char name[kLongestName + 1] = {};
        if (!ZKImageReadExact(m_stream, name, nameSize) || !ZKStringCreateWithCString(name, header.name.out()))
            return false;
        header.width = m_fields[PixmapWidth];
        header.height = m_fields[PixmapHeight];
        header.frameCount = 1;
        // Bytes per pixel with the line padding included: 32 bytes for 10 pixels give 3.2. The
        // maximum avoids a division by zero for an empty width.
        double rowBytes = double(m_fields[BytesPerLine]) / std::max<uint32_t>(header.width, 1);
        return ZKImageClaimIsPlausible(header.width, header.height, ZKImageRemainingBytes(m_stream), rowBytes);
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        std::vector<uint32_t> colors;
        // The colour table lies between the name and the rows, so it has to be consumed even when
        // the pixels do not use it.
        if (!readColors(colors) || !makeSingleFrame(frames))
            return false;
        ZKImageBitmap& bitmap = *frames.front().image;
        // Only the bytes that hold pixels are kept of each line; of the planes of a one-bit dump only the first is
        // used.
        size_t used = (size_t(bitmap.width) * m_fields[BitsPerPixel] + 7) / 8;
        std::vector<uint8_t> row(used);
        for (uint32_t y = 0; y < bitmap.height; y++) {
            bool last = y + 1 == bitmap.height;
            if (!ZKImageReadExact(m_stream, row.data(), row.size()) ||
                (!last && !ZKImageSkip(m_stream, int64_t(m_fields[BytesPerLine] - used))))
                return false;
            decodeRow(row.data(), colors, bitmap.row(y), bitmap.width);
        }
        return true;
    }

private:
    // Rows must hold the pixels they claim to.
    bool layoutIsSound()
    {
        uint32_t bits = m_fields[BitsPerPixel];
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return false;
        uint64_t needed = (uint64_t(m_fields[PixmapWidth]) * bits + 7) / 8;
        if (m_fields[BytesPerLine] < needed)
            return false;
        // Defaults are put in only if all three masks are missing; a single empty mask is kept and
        // yields 0 for its component.
        if (m_fields[RedMask] == 0 && m_fields[GreenMask] == 0 && m_fields[BlueMask] == 0) {
            m_fields[RedMask] = 0xFF0000;
            m_fields[GreenMask] = 0xFF00;
            m_fields[BlueMask] = 0xFF;
        }
        return true;
    }

    bool readColors(std::vector<uint32_t>& colors)
    {
        std::vector<uint8_t> entries(size_t(m_fields[ColorCount]) * kColorEntrySize);
        if (!ZKImageReadExact(m_stream, entries.data(), entries.size()))
            return false;
        for (uint32_t i = 0; i < m_fields[ColorCount]; i++) {
            const uint8_t* entry = &entries[i * kColorEntrySize];
            // An entry's place in the table is its index, and the pixel number in its first four
            // bytes is not consulted. The components are 16-bit big-endian, so bytes 4, 6 and 8
            // are their high halves.
            colors.push_back(ZKPixelMakeOpaque(entry[4], entry[6], entry[8]));
        }
        return true;
    }

    // The word of a pixel of two, three or four bytes, in the dump's byte order.
    uint32_t word(const uint8_t* bytes, uint32_t count) const
    {
        uint32_t value = 0;
        bool bigEndian = m_fields[ByteOrder] == kMostSignificantFirst;
        // The bytes 12 34 in hexadecimal give 0x1234 with the most significant byte first, and
        // 0x3412 otherwise.
        for (uint32_t i = 0; i < count; i++)
            value |= uint32_t(bytes[i]) << (8 * (bigEndian ? count - 1 - i : i));
        return value;
    }

    void decodeRow(const uint8_t* data, const std::vector<uint32_t>& colors, uint32_t* row, uint32_t width) const
    {
        // An index beyond the table, or any index when the table is empty, gives black rather than
        // a read past the end.
        auto color = [&](uint32_t index) { return index < colors.size() ? colors[index] : kZKPixelOpaqueBlack; };
        Channel red(m_fields[RedMask]), green(m_fields[GreenMask]), blue(m_fields[BlueMask]);
        uint32_t bits = m_fields[BitsPerPixel];
        for (uint32_t x = 0; x < width; x++) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit, and the colour table plays no part.
                row[x] = data[x >> 3] >> (7 - (x & 7)) & 1 ? kZKPixelOpaqueWhite : kZKPixelOpaqueBlack;
                break;
            case 4:
                // The even pixel is in the low half of the byte: 0x21 gives index 1, then index 2.
                row[x] = color(x % 2 == 0 ? data[x >> 1] & 0xF : data[x >> 1] >> 4);
                break;
            case 8:
                row[x] = color(data[x]);
                break;
            // Only 16, 24 and 32 bits arrive here, since layoutIsSound refuses other depths, so
            // the division by 8 is exact.
            default: {
                uint32_t pixel = word(data + size_t(x) * (bits / 8), bits / 8);
                row[x] = ZKPixelMakeOpaque(red(pixel), green(pixel), blue(pixel));
            }
            }
        }
    }

    // Filled by loadHeader; layoutIsSound may replace the masks, so these are not always the
    // values of the dump.
    uint32_t m_fields[FieldCount] = {};
};

} // namespace

ZKImageLoaderPtr ZKXWDImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<XWDLoader>(stream);
}
