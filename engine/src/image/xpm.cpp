// X pixmaps in their C form: strings holding the size, a colour table and the rows of pixel codes.
#include "foundation/ref.h"
#include "foundation/string.h"
#include "image/formats.h"
#include "image/image_stream.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Decodes an X pixmap as text, line by line and in a fixed order. loadHeader checks the opening
// comment and the array declaration, takes four numbers from the size line and reads the colour
// table into a map from pixel code to pixel. loadFrames continues at the stream position where
// loadHeader stopped, cuts each row into codes and looks them up, so it needs the code length and
// the map that loadHeader left. The parsing helpers work on views into the line just read, which
// hold only until that line changes.
constexpr size_t kLongestLine = 2047;
constexpr size_t kHexColorDigits = 6;
constexpr size_t kLongestNone = 4;

// The keys of a colour entry, by priority: a colour ("c") wins over grey, four-level grey and mono. A symbolic
// name ("s") is no colour, and its value is never parsed.
enum class Key : int32_t { None = -1, Symbol = 0, Mono = 1, Gray4 = 2, Gray = 3, Color = 4 };

Key keyOf(std::string_view word)
{
    if (word == "s")
        return Key::Symbol;
    if (word == "m")
        return Key::Mono;
    if (word == "g4")
        return Key::Gray4;
    if (word == "g")
        return Key::Gray;
    if (word == "c")
        return Key::Color;
    return Key::None;
}

bool isSkipped(char c)
{
    // A comma is skipped before a word but does not end one: ",b" gives "b", while "a,b" stays a
    // single word.
    return c == '\t' || c == ' ' || c == '"' || c == ',';
}

bool endsWord(char c)
{
    return c == '\t' || c == ' ' || c == '"';
}

uint32_t pixelCode(std::string_view characters)
{
    uint32_t code = 0;
    // The cast keeps a character above 0x7F from being sign-extended over the bits already
    // gathered. The code "ab" becomes 0x6162.
    for (char c : characters)
        code = code << 8 | uint8_t(c);
    return code;
}

// The text between a line's first and last double quote.
bool quoted(const std::string& line, std::string_view& text)
{
    size_t first = line.find('"');
    size_t last = line.rfind('"');
    // With a single quote on the line, both searches find the same position, and there is no
    // string to take. An empty pair of quotes succeeds with an empty text.
    if (first == std::string::npos || last == first)
        return false;
    text = std::string_view(line).substr(first + 1, last - first - 1);
    return true;
}

// Walks the words of a colour entry.
class Words {
public:
    explicit Words(std::string_view text, size_t position) : m_text(text), m_position(position) {}

    std::string_view next()
    {
        while (m_position < m_text.size() && isSkipped(m_text[m_position]))
            m_position++;
        size_t start = m_position;
        while (m_position < m_text.size() && !endsWord(m_text[m_position]))
            m_position++;
        // An empty result means that the text is used up; callers rely on this to stop.
        return m_text.substr(start, m_position - start);
    }

    // The value of a key: the words up to the next key or the end.
    bool value(std::string_view& value)
    {
        size_t start = std::string_view::npos;
        size_t end = 0;
        for (;;) {
            size_t before = m_position;
            std::string_view word = next();
            if (word.empty() || keyOf(word) != Key::None) {
                // The key that ends the value is handed back, so that the caller's next call to
                // next() returns it. In "c light gray m white" the value of "c" is "light gray",
                // with the spacing it has in the text, and "m" is read afterwards.
                m_position = before;
                break;
            }
            if (start == std::string_view::npos)
                start = m_position - word.size();
            end = m_position;
        }
        // A key followed at once by another key, or by the end, has no value, and readColorEntry
        // rejects the entry.
        if (start == std::string_view::npos)
            return false;
        value = m_text.substr(start, end - start);
        return true;
    }

private:
    std::string_view m_text;
    size_t m_position;
};

bool parseHexColor(std::string_view text, uint32_t& pixel)
{
    // Only the length is checked here; the first character is skipped unseen because parseColor
    // has already matched the '#'.
    if (text.size() != kHexColorDigits + 1)
        return false;
    uint32_t value = 0;
    for (char c : text.substr(1)) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return false;
        value = value << 4 | uint32_t(digit);
    }
    pixel = kZKPixelOpaqueBlack | value;
    return true;
}

// One colour value: "#RRGGBB", a name of the colour table, or "none" (or a start of it) for transparent.
bool parseColor(std::string_view text, uint32_t& pixel)
{
    if (!text.empty() && text[0] == '#' && text.size() == kHexColorDigits + 1)
        return parseHexColor(text, pixel);
    ZKRef<ZKStringRef> name;
    ZKColor color;
    std::string copy(text);
    if (ZKStringCreateWithCString(copy.c_str(), name.out()) && ZKColorLookupName(name.get(), color)) {
        pixel = ZKPixelFromColor(color);
        return true;
    }
    // The empty text has to be excluded, since it would match as a start of "none". The name table
    // is asked first, so a name found there wins over this.
    if (!text.empty() && text.size() <= kLongestNone && std::string_view("none").substr(0, text.size()) == text) {
        pixel = 0;
        return true;
    }
    return false;
}

class XPMLoader final : public ZKImageLoader {
public:
    using ZKImageLoader::ZKImageLoader;

    ZKImageFormat getFormat() const override { return ZKImageFormat::XPM; }

protected:
    bool loadHeader(ZKImageHeader& header) override
    {
        std::string line;
        if (!readLine(line) || line.compare(0, 6, "/* XPM") != 0 || line.find(" */", 6) == std::string::npos)
            return false;
        if (!readLine(line) || line.compare(0, 11, "static char") != 0 || !readLine(line) || !skipComments(line))
            return false;
        int width = 0;
        int height = 0;
        int colors = 0;
        int charsPerPixel = 0;
        // Anything after the fourth number is ignored. The line "16 8 2 1" in quotes means 16 by 8
        // pixels, two colours and one character per pixel.
        if (line.empty() || line[0] != '"' ||
            std::sscanf(line.c_str(), "\"%d %d %d %d", &width, &height, &colors, &charsPerPixel) != 4)
            return false;
        // A picture without colours is let through; its pixels then all become opaque black in
        // pixelOf.
        if (width <= 0 || height <= 0 || colors < 0 || charsPerPixel <= 0)
            return false;
        m_charsPerPixel = uint32_t(charsPerPixel);
        // The table must be read before the check of the size below, so that the remaining bytes
        // are counted from the rows on and the stream stands there for loadFrames.
        for (int i = 0; i < colors; i++)
            if (!readColorEntry())
                return false;
        header.width = uint32_t(width);
        header.height = uint32_t(height);
        header.frameCount = 1;
        return ZKImageClaimIsPlausible(header.width, header.height, ZKImageRemainingBytes(m_stream),
                                       double(m_charsPerPixel));
    }

    bool loadFrames(ZKImageFrameList& frames) override
    {
        if (!makeSingleFrame(frames))
            return false;
        ZKImageBitmap& bitmap = *frames.front().image;
        std::string line;
        for (uint32_t y = 0; y < bitmap.height; y++) {
            std::string_view text;
            do {
                if (!readRowLine(line))
                    return false;
            } while (line.compare(0, 2, "/*") == 0);
            // The product is taken in 64 bits so that it cannot wrap and let a short row pass.
            // Characters beyond the needed ones are ignored.
            if (!quoted(line, text) || text.size() < uint64_t(m_charsPerPixel) * bitmap.width)
                return false;
            uint32_t* row = bitmap.row(y);
            for (uint32_t x = 0; x < bitmap.width; x++) {
                row[x] = pixelOf(pixelCode(text.substr(size_t(x) * m_charsPerPixel, m_charsPerPixel)));
                // Zero is the pixel that parseColor gives for "none", so one such pixel marks the
                // whole bitmap.
                bitmap.hasTransparency |= row[x] == 0;
            }
        }
        return true;
    }

private:
    bool readLine(std::string& line) { return ZKImageReadLine(m_stream, line, kLongestLine); }
    // A row of a wide picture is longer than the line buffer; its pieces are joined again.
    bool readRowLine(std::string& line) { return ZKImageReadWholeLine(m_stream, line, kLongestLine); }

    bool skipComments(std::string& line)
    {
        // On success the line holds the first one that does not start a comment, ready for the
        // caller to parse. A comment may run over several lines.
        while (line.compare(0, 2, "/*") == 0) {
            while (line.find("*/") == std::string::npos)
                if (!readLine(line))
                    return false;
            if (!readLine(line))
                return false;
        }
        return true;
    }

    bool readColorEntry()
    {
        std::string line;
        if (!readLine(line) || (line.compare(0, 2, "/*") == 0 && !readLine(line)))
            return false;
        std::string_view text;
        if (!quoted(line, text) || text.size() < m_charsPerPixel)
            return false;
        // The code is cut off by position, not as a word, because it may itself contain spaces or
        // letters that look like keys.
        uint32_t code = pixelCode(text.substr(0, m_charsPerPixel));
        Words words(text, m_charsPerPixel);
        Key best = Key::None;
        uint32_t pixel = 0;
        for (;;) {
            Key key = keyOf(words.next());
            if (key == Key::None)
                break;
            std::string_view value;
            if (!words.value(value))
                return false;
            // Values of lower priority are passed over unparsed, so an unknown colour name there
            // does no harm. In "m white c #FF8000" the second value replaces the first; in the
            // opposite order "white" is never looked up.
            if (key == Key::Symbol || key < best)
                continue;
            if (!parseColor(value, pixel))
                return false;
            best = key;
        }
        if (best == Key::None)
            return false;
        m_entries.emplace(code, pixel);
        return true;
    }

    uint32_t pixelOf(uint32_t code) const
    {
        auto found = m_entries.find(code);
        // A code that the table does not define gives a black pixel instead of failing the
        // picture.
        return found == m_entries.end() ? kZKPixelOpaqueBlack : found->second;
    }

    uint32_t m_charsPerPixel = 0;
    // The first entry of each code.
    std::unordered_map<uint32_t, uint32_t> m_entries;
};

} // namespace

ZKImageLoaderPtr ZKXPMImageLoaderCreate(ZKIOHandle& stream)
{
    return std::make_unique<XPMLoader>(stream);
}
