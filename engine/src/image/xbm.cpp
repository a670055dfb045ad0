// X bitmaps: C source with "#define" lines for the size and hot spot, then the bits as an array of bytes.
#include "image/xbm.h"

#include "foundation/string.h"
#include "image/formats.h"
#include "image/image_stream.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr size_t kLongestLine = 127;
constexpr char kDefine[] = "#define ";
constexpr char kArrayOpening[] = "_bits[] = {";
// The text "0,", at the least, stands for each byte of eight pixels.
constexpr double kLeastBytesPerPixel = 2.0 / 8;

constexpr struct {
    const char* suffix;
    ZKXBMDefineKind kind;
} kSuffixes[] = {
    {"_width", ZKXBMDefineKind::Width},
    {"_height", ZKXBMDefineKind::Height},
    {"_x_hot", ZKXBMDefineKind::HotSpotX},
    {"_y_hot", ZKXBMDefineKind::HotSpotY},
    {"_format", ZKXBMDefineKind::Format},
    {"_ncolors", ZKXBMDefineKind::ColorCount},
    {"_chars_per_pixel", ZKXBMDefineKind::CharsPerPixel},
};

bool endsWith(const std::string& text, const char* suffix)
{
    size_t length = std::char_traits<char>::length(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// A whole integer: decimal, or hexadecimal after "0x", with an optional sign and white space around it.
bool parseInteger(const std::string& text, int32_t& value)
{
    const char* start = text.c_str();
    while (std::isspace(uint8_t(*start)))
        start++;
    const char* digits = start + (*start == '+' || *start == '-');
    bool hexadecimal = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(start, &end, hexadecimal ? 16 : 10);
    if (end == start || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return false;
    while (std::isspace(uint8_t(*end)))
        end++;
    value = int32_t(number);
    return *end == '\0';
}

class XBMLoader final : public ZKImageLoader {
public:
    using ZKImageLoader::ZKImageLoader;

    ZKImageFormat getFormat() const override { return ZKImageFormat::XBM; }

    // "#define NAME VALUE": the name without its kind's suffix, and the value, a whole decimal or "0x" number.
    bool ZKXBMParseDefine(const std::string& line, std::string& prefix, ZKXBMDefineKind& kind, int32_t& value)
    {
        constexpr size_t kDefineLength = sizeof kDefine - 1;
        if (line.compare(0, kDefineLength, kDefine) != 0)
            return false;
        size_t nameStart = line.find_first_not_of(' ', kDefineLength);
        size_t nameEnd = nameStart == std::string::npos ? nameStart : line.find(' ', nameStart);
        if (nameEnd == std::string::npos || !parseInteger(line.substr(nameEnd), value))
            return false;
        std::string name = line.substr(nameStart, nameEnd - nameStart);
        kind = ZKXBMDefineKind::Other;
        prefix = name;
        for (const auto& entry : kSuffixes) {
            if (endsWith(name, entry.suffix)) {
                kind = entry.kind;
                prefix = name.substr(0, name.size() - std::char_traits<char>::length(entry.suffix));
                break;
            }
        }
        return true;
    }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        // A prefix may be empty, and the empty name is known as any other.
        std::optional<std::string> name;
        int32_t width = 0;
        int32_t height = 0;
        std::string line;
        for (;;) {
            if (!ZKImageReadLine(m_stream, line, kLongestLine))
                return false;
            if (line.empty() || line[0] != '#')
                break;
            std::string prefix;
            ZKXBMDefineKind kind;
            int32_t value = 0;
            if (!ZKXBMParseDefine(line, prefix, kind, value))
                return false;
            if (kind == ZKXBMDefineKind::Other || (name && prefix != *name))
                continue;
            name = prefix;
            noteDefine(kind, value, width, height, header);
        }
        // The name followed by the opening of the array; the name alone may stand earlier in the line.
        if (width <= 0 || height <= 0 || !name || line.find(*name + kArrayOpening) == std::string::npos)
            return false;
        header.width = uint32_t(width);
        header.height = uint32_t(height);
        header.frameCount = 1;
        if (!ZKStringCreateWithCString(name->c_str(), header.name.out()))
            return false;
        return ZKImageClaimIsPlausible(header.width, header.height, ZKImageRemainingBytes(m_stream),
                                       kLeastBytesPerPixel);
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        if (!makeSingleFrame(frames) || !readDataLine())
            return false;
        ZKImageBitmap& bitmap = *frames.front().image;
        std::vector<uint8_t> bytes((size_t(bitmap.width) + 7) >> 3);
        for (uint32_t y = 0; y < bitmap.height; y++) {
            for (uint8_t& byte : bytes)
                if (!nextByte(byte))
                    return false;
            uint32_t* row = bitmap.row(y);
            for (uint32_t x = 0; x < bitmap.width; x++)
                row[x] = (bytes[x >> 3] >> (x & 7) & 1) ? kZKPixelOpaqueWhite : kZKPixelOpaqueBlack;
        }
        return true;
    }

private:
    static void noteDefine(ZKXBMDefineKind kind, int32_t value, int32_t& width, int32_t& height, ZKImageHeader& header)
    {
        switch (kind) {
        case ZKXBMDefineKind::Width:
            width = value;
            header.hotSpotX = value / 2;
            break;
        case ZKXBMDefineKind::Height:
            height = value;
            header.hotSpotY = value / 2;
            break;
        case ZKXBMDefineKind::HotSpotX:
            header.hotSpotX = value;
            break;
        case ZKXBMDefineKind::HotSpotY:
            header.hotSpotY = value;
            break;
        default:
            break;
        }
    }

    // The next hexadecimal number of the array, from this line or the ones after it. A file that ends first fails.
    bool nextByte(uint8_t& byte)
    {
        for (;;) {
            const char* start = m_line.c_str() + m_position;
            char* end = nullptr;
            long number = std::strtol(start, &end, 16);
            if (end != start) {
                byte = uint8_t(number);
                m_position = size_t(end - m_line.c_str());
                if (m_position < m_line.size())
                    m_position++;
                return true;
            }
            m_position = 0;
            if (!readDataLine())
                return false;
        }
    }

    // Lines of the array may be of any length, so that no number is cut in two.
    bool readDataLine() { return ZKImageReadWholeLine(m_stream, m_line, kLongestLine); }

    std::string m_line;
    size_t m_position = 0;
};

} // namespace

ZKImageLoaderPtr ZKXBMImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<XBMLoader>(stream);
}
