// Card and background pictures of a HyperCard stack: reading a BMAP block and decompressing its two 1-bit images.
#include "stack_file/hypercard/hypercard_bitmap.h"

#include "support/byte_order_view.h"

#include <algorithm>
#include <cstdio>

namespace {

// Instructions that run past the last row write into these spare rows.
constexpr uint32_t kSpareRows = 64;
// A mask or picture whose rounded width or height exceeds this is not decompressed.
constexpr int32_t kLargestSide = kZKHyperCardLargestSide;

// The values are the instruction bytes themselves, so step() can cast 0x88 to 0x8F straight to a
// mode. All eight are named, and finishRow() handles each of them.
enum class RowMode : uint8_t {
    ByteStepOf2 = 0x88,
    None = 0x89,
    AboveOne = 0x8A,
    AboveTwo = 0x8B,
    BitRun = 0x8C,
    BitRunAboveOne = 0x8D,
    TwoBitRunAboveTwo = 0x8E,
    ByteStepOf1 = 0x8F,
};

// Instruction ranges of the code.
constexpr uint8_t kSkip = 0x00;
// Each limit is the last value of its range. step() relies on their order: it tests the lowest
// range, then works from the highest down, so one comparison is enough for most ranges.
constexpr uint8_t kLastZerosAndBytes = 0x7F;
constexpr uint8_t kRowsFromData = 0x80;
constexpr uint8_t kWhiteRows = 0x81;
constexpr uint8_t kBlackRows = 0x82;
constexpr uint8_t kSetPatternRows = 0x83;
constexpr uint8_t kPatternRows = 0x84;
constexpr uint8_t kRowOneAbove = 0x85;
constexpr uint8_t kRowThreeAbove = 0x87;
constexpr uint8_t kFirstRowMode = 0x88;
constexpr uint8_t kLastRowMode = 0x8F;
constexpr uint8_t kFirstInvalid = 0x90;
constexpr uint8_t kLastInvalid = 0x9F;
constexpr uint8_t kLastRepeat = 0xBF;
constexpr uint8_t kLastEightBytes = 0xDF;
constexpr uint8_t kLowFiveBits = 0x1F;

// Each bit becomes the XOR of itself and every bit (or every second bit) to its left in the byte.
template <int Step>
constexpr std::array<uint8_t, 256> makePrefixTable()
{
    // With Step 1, 0x90 (10010000) becomes 0xE0 (11100000): a set bit starts a run and the next
    // set bit ends it. With Step 2, 0x80 becomes 0xAA, since only every second bit is affected.
    std::array<uint8_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t result = 0;
        for (int shift = 0; shift < 8; shift += Step)
            result ^= byte >> shift;
        table[byte] = uint8_t(result);
    }
    return table;
}
constexpr std::array<uint8_t, 256> kOneBitRun = makePrefixTable<1>();
constexpr std::array<uint8_t, 256> kTwoBitRun = makePrefixTable<2>();

// The text is cut to 95 characters. Patterns that use only two numbers leave the third unread.
std::string format(const char* pattern, uint32_t a, uint32_t b, uint32_t c = 0)
{
    char line[96];
    std::snprintf(line, sizeof line, pattern, a, b, c);
    return line;
}

// Decodes one image. step() reads one instruction at a time and writes at m_position, which only
// moves forward. Rows built from zeros and data bytes go through wrote(), which applies the
// current row mode; whole-row instructions bypass it and their rows stand as written. The patterns
// belong to the caller and keep their changes after the decoder is gone.
class Decoder {
public:
    Decoder(std::string_view data, uint32_t width, uint32_t height, ZKHyperCardPatterns& patterns,
            const ZKHyperCardLogger& log)
        : m_data(data), m_rowBytes(ZKHyperCardRowBytes(width)), m_height(height), m_patterns(patterns), m_log(log),
          m_rows(size_t(height + kSpareRows) * m_rowBytes)
    {}

    std::vector<uint8_t> run()
    {
        // The loop ends at the first position at or past the last row, so unread data after a
        // complete image is ignored. The spare rows are cut off again before the result is
        // returned, which makes it exactly height times row bytes long.
        size_t end = size_t(m_height) * m_rowBytes;
        while (m_position < end && step()) {
        }
        // An invalid instruction has already logged its own message, so m_stopped suppresses a
        // second one here.
        if (m_position > end || (m_position < end && !m_stopped))
            m_log(format("Error: ran off end of image at offset %d line %d", uint32_t(m_input), row()));
        m_rows.resize(end);
        // The rows are moved out of the member, so run() can be called only once for a decoder.
        return std::move(m_rows);
    }

private:
    uint32_t row() const { return uint32_t(m_position / m_rowBytes); }

    bool fetch(uint8_t& byte)
    {
        if (m_input >= m_data.size())
            return false;
        byte = static_cast<unsigned char>(m_data[m_input++]);
        return true;
    }

    // m_position never exceeds the size of m_rows, so the subtraction cannot wrap. Every writer
    // must ask here before it advances.
    bool room(size_t count) const { return count <= m_rows.size() - m_position; }

    bool zeros(size_t count)
    {
        if (!room(count))
            return false;
        // Nothing is written: m_rows starts out zeroed and no byte beyond m_position has been
        // touched, so advancing is enough.
        m_position += count;
        return true;
    }

    bool copy(size_t count)
    {
        // Both sides are checked before anything moves, so a failed copy leaves the input and the
        // output position as they were.
        if (!room(count) || count > m_data.size() - m_input)
            return false;
        std::copy_n(m_data.begin() + ptrdiff_t(m_input), count, m_rows.begin() + ptrdiff_t(m_position));
        m_input += count;
        m_position += count;
        return true;
    }

    bool fillRows(uint8_t byte)
    {
        // Taking the count also resets it to 1, so a repeat serves one whole-row instruction only.
        // A count of 0 writes no row.
        for (uint32_t count = std::exchange(m_repeat, 1); count > 0; --count) {
            if (!room(m_rowBytes))
                return false;
            std::fill_n(m_rows.begin() + ptrdiff_t(m_position), m_rowBytes, byte);
            m_position += m_rowBytes;
        }
        return true;
    }

    bool patternRows()
    {
        for (uint32_t count = std::exchange(m_repeat, 1); count > 0; --count) {
            if (!room(m_rowBytes))
                return false;
            std::fill_n(m_rows.begin() + ptrdiff_t(m_position), m_rowBytes, m_patterns.bytes[m_patternIndex]);
            // The index moves on with every row and wraps after the eighth byte. It starts at 0
            // for each image, while the bytes themselves carry over. With the default bytes, three
            // rows from index 0 are filled with 0xAA, 0x55 and 0xAA, and the index is left at 3.
            m_patternIndex = (m_patternIndex + 1) % m_patterns.bytes.size();
            m_position += m_rowBytes;
        }
        return true;
    }

    // A row above the picture's first is no row to copy.
    bool rowsFromAbove(uint32_t distance, uint8_t instruction)
    {
        for (uint32_t count = std::exchange(m_repeat, 1); count > 0; --count) {
            size_t back = size_t(distance) * m_rowBytes;
            if (m_position < back)
                return invalid(instruction);
            if (!room(m_rowBytes))
                return false;
            // Source and target cannot overlap, because the distance is at least one row. Each
            // repeat looks back from the new position, so a distance of 2 repeated four times
            // alternates the last two rows.
            std::copy_n(m_rows.begin() + ptrdiff_t(m_position - back), m_rowBytes,
                        m_rows.begin() + ptrdiff_t(m_position));
            m_position += m_rowBytes;
        }
        return true;
    }

    bool rowsFromData()
    {
        for (uint32_t count = std::exchange(m_repeat, 1); count > 0; --count) {
            if (!copy(m_rowBytes))
                return false;
        }
        return true;
    }

    bool invalid(uint8_t instruction)
    {
        // The instruction is the last byte fetched, hence the offset of one less than m_input.
        // Callers must not have read any operand bytes before this.
        m_log(format("Unknown BMAP opcode %x at offset %d, line %d", instruction, uint32_t(m_input - 1), row()));
        m_stopped = true;
        return false;
    }

    bool step()
    {
        uint8_t instruction;
        // A zero byte is passed over and the byte after it is taken as the instruction. Running
        // out of data at either place ends the decoding.
        if (!fetch(instruction) || (instruction == kSkip && !fetch(instruction)))
            return false;
        // The low four bits count zero bytes and the upper bits the data bytes that follow: 0x23
        // gives three zeros, then two bytes from the data.
        if (instruction <= kLastZerosAndBytes)
            return wrote(zeros(instruction & 0x0F) && copy(instruction >> 4));
        // Sixteen zero bytes for each unit: 0xE2 gives 32.
        if (instruction > kLastEightBytes)
            return wrote(zeros(size_t(instruction & kLowFiveBits) * 16));
        // Eight data bytes for each unit: 0xC2 copies 16.
        if (instruction > kLastRepeat)
            return wrote(copy(size_t(instruction & kLowFiveBits) * 8));
        if (instruction > kLastInvalid) {
            // Only whole-row instructions use the count; it waits through other instructions until
            // one comes.
            m_repeat = instruction & kLowFiveBits;
            return true;
        }
        if (instruction >= kFirstInvalid)
            return invalid(instruction);
        if (instruction >= kFirstRowMode && instruction <= kLastRowMode) {
            // The mode stays in force for later rows until another mode instruction replaces it.
            m_mode = RowMode(instruction);
            return true;
        }
        return wholeRows(instruction);
    }

    bool wholeRows(uint8_t instruction)
    {
        switch (instruction) {
        case kRowsFromData:
            return rowsFromData();
        case kWhiteRows:
            return fillRows(0);
        case kBlackRows:
            return fillRows(0xFF);
        case kSetPatternRows: {
            uint8_t byte;
            if (!fetch(byte))
                return false;
            // The new byte replaces the current pattern entry for good, so the first row shows it
            // and repeated rows go on to the entries after it.
            m_patterns.bytes[m_patternIndex] = byte;
            return patternRows();
        }
        case kPatternRows:
            return patternRows();
        default:
            // step() lets only 0x85 to 0x87 get this far, which give distances of 1, 2 and 3 rows.
            static_assert(kRowThreeAbove - kRowOneAbove == 2);
            return rowsFromAbove(instruction - kRowOneAbove + 1, instruction);
        }
    }

    bool wrote(bool done)
    {
        // A row can be transformed only once all its bytes are there. At position 0 no row is
        // complete, and the row number would wrap below zero.
        if (done && m_position % m_rowBytes == 0 && m_position > 0)
            finishRow(uint32_t(m_position / m_rowBytes - 1));
        return done;
    }

    uint8_t* rowAt(uint32_t row) { return m_rows.data() + size_t(row) * m_rowBytes; }

    void xorWithRow(uint32_t row, uint32_t distance)
    {
        // The first rows have nothing that far above them and stay as they are.
        if (row < distance)
            return;
        uint8_t* target = rowAt(row);
        const uint8_t* above = rowAt(row - distance);
        for (uint32_t index = 0; index < m_rowBytes; ++index)
            target[index] ^= above[index];
    }

    void byteStep(uint32_t row, uint32_t distance)
    {
        if (row == 0)
            return;
        uint8_t* bytes = rowAt(row);
        // Going from left to right, each byte uses its already changed neighbour, so changes add
        // up: with distance 1, 01 02 04 becomes 01 03 07.
        for (uint32_t index = distance; index < m_rowBytes; ++index)
            bytes[index] ^= bytes[index - distance];
    }

    void bitRun(uint32_t row, const std::array<uint8_t, 256>& table, uint8_t carryMask, int carryShift)
    {
        uint8_t* bytes = rowAt(row);
        uint8_t previous = 0;
        for (uint32_t index = 0; index < m_rowBytes; ++index) {
            // The last bits of the previous result move to the top of this byte, so a run
            // continues across the byte boundary. After a result of 0xFF, a one-bit run turns 0x00
            // into 0x80 and the table makes that 0xFF.
            uint8_t carried = uint8_t(bytes[index] ^ ((previous & carryMask) << carryShift));
            previous = bytes[index] = table[carried];
        }
    }

    void finishRow(uint32_t row)
    {
        switch (m_mode) {
        case RowMode::ByteStepOf2:
            return byteStep(row, 2);
        case RowMode::None:
            return;
        case RowMode::AboveOne:
            return xorWithRow(row, 1);
        case RowMode::AboveTwo:
            return xorWithRow(row, 2);
        case RowMode::BitRun:
            return bitRun(row, kOneBitRun, 0x01, 7);
        case RowMode::BitRunAboveOne:
            // The run must be resolved before the row above is mixed in; otherwise that row's bits
            // would start and end runs too.
            bitRun(row, kOneBitRun, 0x01, 7);
            return xorWithRow(row, 1);
        case RowMode::TwoBitRunAboveTwo:
            bitRun(row, kTwoBitRun, 0x03, 6);
            return xorWithRow(row, 2);
        case RowMode::ByteStepOf1:
            return byteStep(row, 1);
        }
    }

    std::string_view m_data;
    size_t m_input = 0;
    uint32_t m_rowBytes;
    uint32_t m_height;
    ZKHyperCardPatterns& m_patterns;
    const ZKHyperCardLogger& m_log;
    // Declared after m_rowBytes, because members are initialised in this order and its size
    // depends on that one.
    std::vector<uint8_t> m_rows;
    size_t m_position = 0;
    uint32_t m_repeat = 1;
    RowMode m_mode = RowMode::None;
    size_t m_patternIndex = 0;
    bool m_stopped = false;
};

struct Layout {
    size_t maskRect;
    size_t pictureRect;
    size_t maskSize;
    size_t data;
};
// The second layout has each of these fields four bytes later than the first; the id is at the
// same place in both.
constexpr Layout kLayouts[] = {{28, 36, 52, 60}, {32, 40, 56, 64}};
constexpr size_t kIdOffset = 8;

// Top, left, bottom, right, with the left edge down to a word and the width up to whole words.
bool readRect(ZKBigEndianView& view, size_t offset, ZKRectangle& rect)
{
    int32_t top = view.s16(offset);
    int32_t left = view.s16(offset + 2);
    int32_t bottom = view.s16(offset + 4);
    int32_t right = view.s16(offset + 6);
    // Division truncates towards zero, so negative edges need their own formula to round down: -5
    // gives -32, and 40 gives 32.
    int32_t roundedLeft = left >= 0 ? left / 32 * 32 : -((31 - left) / 32 * 32);
    // With a left edge of 40 and a right edge of 70, the left becomes 32 and the width 64. A right
    // edge before the left gives a width of 0.
    int32_t width = std::max(0, (right - roundedLeft + 31) / 32 * 32);
    int32_t height = std::max(0, bottom - top);
    // A side that is too large is stored as one more than the limit, while the result is judged by
    // the unclamped values.
    rect = ZKRectangleMake(roundedLeft, top, std::min(width, kLargestSide + 1), std::min(height, kLargestSide + 1));
    return width <= kLargestSide && height <= kLargestSide;
}

} // namespace

std::vector<uint8_t> ZKHyperCardDecodeBitmap(std::string_view data, uint32_t width, uint32_t height,
                                             ZKHyperCardPatterns& patterns, const ZKHyperCardLogger& log)
{
    // An empty image never reaches the decoder, whose row arithmetic divides by the bytes per row.
    if (width == 0 || height == 0)
        return {};
    return Decoder(data, width, height, patterns, log).run();
}

bool ZKHyperCardBitmap::readBitmapBlock(std::string_view block, uint8_t layout, ZKHyperCardPatterns& patterns,
                                        const ZKHyperCardLogger& log)
{
    const Layout& offsets = kLayouts[layout >= 2 ? 1 : 0];
    ZKBigEndianView view(block);
    id = view.u32(kIdOffset);
    bool fits = readRect(view, offsets.maskRect, maskRect);
    // The call stands before the && so that the picture's rectangle is read even when the mask's
    // is too large.
    fits = readRect(view, offsets.pictureRect, rect) && fits;
    uint32_t maskSize = view.u32(offsets.maskSize);
    // This must come before the substr() below, which throws when its offset lies beyond the
    // block.
    if (view.failed() || block.size() < offsets.data)
        return false;
    if (!fits) {
        log(format("Error: picture %d of %d by %d pixels is too large", id, rect.width, rect.height));
        // An oversized picture still counts as read: its id and rectangles are set, but nothing is
        // decompressed.
        return true;
    }
    std::string_view data = block.substr(offsets.data);
    // The mask is decoded first because both images share the patterns, and bytes that the mask
    // sets are seen by the picture.
    if (maskSize != 0)
        mask = ZKHyperCardDecodeBitmap(data, maskRect.width, maskRect.height, patterns, log);
    // The picture's data follows the mask's. A mask size beyond the data is cut to its length, so
    // the picture gets empty data and stays white instead of substr() throwing.
    if (!rect.isEmpty())
        image = ZKHyperCardDecodeBitmap(data.substr(std::min<size_t>(maskSize, data.size())), rect.width, rect.height,
                                        patterns, log);
    return true;
}
