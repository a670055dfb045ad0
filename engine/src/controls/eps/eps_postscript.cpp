// What the EPS control takes from an Encapsulated PostScript text.
#include "controls/eps/eps_postscript.h"

#include "support/byte_order_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The DOS EPS binary wrapper starts with C5 D0 D3 C6 and gives where its PostScript section lies.
constexpr unsigned char kWrapperMark = 0xC5;
// Byte positions, counted from the start of the wrapper, of two 32-bit little-endian numbers.
constexpr size_t kWrapperSectionOffset = 4;
constexpr size_t kWrapperSectionLength = 8;

// The markers begin with a line feed, so they match only at the start of a line and never on the
// very first line of the text.
constexpr std::string_view kBeginPreview = "\n%%BeginPreview:";
constexpr std::string_view kEndPreview = "\n%%EndPreview";
constexpr std::string_view kBoundingBox = "\n%%BoundingBox:";
// Stands in place of the numbers when the document gives its box in a later comment.
constexpr std::string_view kAtEnd = "(atend)";
// A deferred box is looked for again from a little after the first comment.
constexpr size_t kAtEndSearchSkip = 24;
constexpr std::string_view kPage = "\n%%Page:";

// Narrows the view to the PostScript section. Bytes without the mark are taken as plain text and
// pass unchanged.
bool unwrap(std::string_view& bytes)
{
    if (bytes.empty() || static_cast<unsigned char>(bytes[0]) != kWrapperMark)
        return true;
    ZKLittleEndianView header(bytes);
    uint64_t offset = header.u32(kWrapperSectionOffset);
    uint64_t length = header.u32(kWrapperSectionLength);
    // The offset is tested first so that the subtraction cannot wrap. In 100 bytes, offset 30 with
    // length 70 is accepted and length 71 is refused.
    if (header.failed() || offset > bytes.size() || length > bytes.size() - offset)
        return false;
    bytes = bytes.substr(offset, length);
    return true;
}

size_t findCaseless(std::string_view text, std::string_view what, size_t from = 0)
{
    auto same = [](char a, char b) {
        // tolower is undefined for negative values other than EOF, hence the casts to unsigned
        // char.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // A start beyond the end would form an invalid iterator.
    if (from > text.size())
        return std::string_view::npos;
    auto found = std::search(text.begin() + ptrdiff_t(from), text.end(), what.begin(), what.end(), same);
    return found == text.end() ? std::string_view::npos : size_t(found - text.begin());
}

void removePreview(std::string& text)
{
    size_t begin = findCaseless(text, kBeginPreview);
    if (begin == std::string::npos)
        return;
    // The search starts after the opening marker, so an end marker that comes earlier is not
    // taken. Without an end marker the text is left whole.
    size_t end = findCaseless(text, kEndPreview, begin + kBeginPreview.size());
    // The line feed before the opening marker goes, and what follows the end marker stays, so the
    // lines around the section remain separate.
    if (end != std::string::npos)
        text.erase(begin, end + kEndPreview.size() - begin);
}

// Four reals after the colon, or false.
bool readBoxNumbers(const std::string& text, size_t start, double (&numbers)[4])
{
    const char* cursor = text.c_str() + start;
    for (double& number : numbers) {
        char* end = nullptr;
        number = std::strtod(cursor, &end);
        // strtod leaves end at cursor when it finds no number, as when fewer than four are given.
        if (end == cursor || !std::isfinite(number))
            return false;
        cursor = end;
    }
    return true;
}

template <typename Integer>
bool fits(double value)
{
    return value >= double(std::numeric_limits<Integer>::min()) && value <= double(std::numeric_limits<Integer>::max());
}

void readBoundingBox(const std::string& text, ZKEPSBox& box)
{
    size_t found = text.find(kBoundingBox);
    if (found == std::string::npos)
        return;
    // Steps over the one character between the colon and the value. The min keeps substr from
    // throwing when the comment ends the text.
    if (std::string_view(text).substr(std::min(text.size(), found + kBoundingBox.size() + 1)).starts_with(kAtEnd)) {
        found = text.find(kBoundingBox, found + kAtEndSearchSkip);
        if (found == std::string::npos)
            return;
    }
    double numbers[4];
    if (!readBoxNumbers(text, found + kBoundingBox.size(), numbers))
        return;
    // The comment gives two corners, so the size is their difference: "10.5 20 110.9 220" becomes
    // x 10, y 20, width 100 and height 200. Corners in the wrong order give a negative size, which
    // fails the range test below.
    double width = std::trunc(numbers[2] - numbers[0]);
    double height = std::trunc(numbers[3] - numbers[1]);
    // A box that the record cannot hold keeps the page's.
    if (!fits<int16_t>(numbers[0]) || !fits<int16_t>(numbers[1]) || !fits<uint16_t>(width) || !fits<uint16_t>(height))
        return;
    box = {int16_t(numbers[0]), int16_t(numbers[1]), uint16_t(width), uint16_t(height)};
}

std::vector<uint32_t> findPages(const std::string& text)
{
    // The record counts pages in 16 bits.
    constexpr size_t kMostPages = std::numeric_limits<uint16_t>::max();
    std::vector<uint32_t> offsets;
    // The colon in the marker keeps "%%Pages:" from counting as a page. Adding 1 to the position
    // skips the line feed, so the offset points at the first percent sign.
    for (size_t found = text.find(kPage); found != std::string::npos && offsets.size() < kMostPages;
         found = text.find(kPage, found + 1))
        offsets.push_back(uint32_t(found + 1));
    return offsets;
}

} // namespace

bool ZKEPSParse(std::string_view bytes, ZKEPSDocument& document)
{
    document = {};
    if (!unwrap(bytes))
        return false;
    // The wrapper has to be gone before the cut at the first zero byte, since its binary header
    // may hold zeros itself.
    document.text.assign(bytes.substr(0, bytes.find('\0')));
    // Must come before the page search, because the offsets refer to the text as it is kept.
    removePreview(document.text);
    readBoundingBox(document.text, document.box);
    document.pageOffsets = findPages(document.text);
    return true;
}
