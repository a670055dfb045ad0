// The native character set, Mac OS Roman: its mappings to and from Unicode, its case tables, and the few tables of
// other code pages that have the same shape.
#include "foundation/text/native.h"

#include "foundation/internal/unaligned.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include <unicode/unorm2.h>

namespace {

// The characters of the bytes from `firstByte` on, with the way back.
template <size_t Count>
class CodePageBlock {
public:
    // Entry i of `units` belongs to the byte firstByte + i, so a list has to be in byte order and
    // end by byte 255: kMacRomanUnits has 128 entries and runs from 0x80 to 0xFF.
    constexpr CodePageBlock(uint8_t firstByte, const ZKUniChar (&units)[Count]) : m_firstByte(firstByte)
    {
        for (size_t i = 0; i < Count; ++i) {
            m_units[i] = units[i];
            // The page is the high byte of the unit: 0x20AC sets flag 0x20.
            m_usedPages[units[i] / kPageSize] = true;
            m_sorted[i] = {units[i], static_cast<uint8_t>(firstByte + i)};
        }
        // Units do not rise with their bytes (in Mac OS Roman 0x87 is 0x00E1 and 0x88 is 0x00E0),
        // and the binary search in fromUnicode needs them in order.
        std::sort(m_sorted.begin(), m_sorted.end(), [](Row left, Row right) { return left.unit < right.unit; });
    }

    // Bytes outside the block map to themselves.
    constexpr ZKUniChar toUnicode(uint8_t byte) const
    {
        return byte >= m_firstByte && byte < m_firstByte + Count ? m_units[byte - m_firstByte] : byte;
    }

    // Leaves `byte` alone when it answers false, so a caller can put in a value of its own. Code
    // points above 0xFFFF fail the page test: 0x1F600 / 256 is 502, past the 256 flags.
    constexpr bool fromUnicode(ZKCodepoint codepoint, uint8_t& byte) const
    {
        // Most scripts are ruled out without a search.
        if (codepoint / kPageSize >= m_usedPages.size() || !m_usedPages[codepoint / kPageSize])
            return false;
        auto row =
            std::partition_point(m_sorted.begin(), m_sorted.end(), [&](Row row) { return row.unit < codepoint; });
        // The search stops at the first unit not below the code point, which may be a larger one
        // or the end. ASCII is refused here by kMacRoman: its page is in use because of 0x00C4,
        // but no row matches.
        if (row == m_sorted.end() || row->unit != codepoint)
            return false;
        byte = row->byte;
        return true;
    }

private:
    static constexpr ZKCodepoint kPageSize = 256;

    struct Row {
        ZKUniChar unit;
        uint8_t byte;
    };

    uint8_t m_firstByte;
    std::array<ZKUniChar, Count> m_units{};
    std::array<Row, Count> m_sorted{};
    std::array<bool, 256> m_usedPages{};
};

constexpr ZKUniChar kMacRomanUnits[] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
constexpr ZKUniChar kWindows1252Units[] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
constexpr ZKUniChar kLatin9Units[] = {
    0x20AC, 0x00A5, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1,
    0x00B2, 0x00B3, 0x017D, 0x00B5, 0x00B6, 0x00B7, 0x017E, 0x00B9, 0x00BA, 0x00BB, 0x0152, 0x0153, 0x0178,
};

constexpr CodePageBlock kMacRoman(0x80, kMacRomanUnits);
constexpr CodePageBlock kWindows1252(0x80, kWindows1252Units);
constexpr CodePageBlock kLatin9(0xA4, kLatin9Units);
constexpr ZKCodepoint kLatin1Limit = 0x100;

// Letter for letter. The dotless i has a capital, but is not the small letter of any.
constexpr std::u16string_view kCapitalLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZÄÅÇÉÑÖÜÆØÀÃÕŒŸÂÊÁËÈÍÎÏÌÓÔÒÚÛÙI";
constexpr std::u16string_view kSmallLetters = u"abcdefghijklmnopqrstuvwxyzäåçéñöüæøàãõœÿâêáëèíîïìóôòúûùı";

// Bytes below 0x80 lie outside the block and come back unchanged, so the table covers the whole
// set and a lookup needs no range test.
constexpr std::array<ZKUniChar, 256> makeUnicodeTable()
{
    std::array<ZKUniChar, 256> table{};
    for (size_t code = 0; code < table.size(); ++code)
        table[code] = kMacRoman.toUnicode(static_cast<uint8_t>(code));
    return table;
}

// A byte starts as its own counterpart and is replaced if its character occurs in `from`. Swapping
// the two lists gives the other direction, so they must keep the same length and order.
constexpr std::array<ZKNativeChar, 256> makeCaseTable(std::u16string_view from, std::u16string_view to)
{
    std::array<ZKNativeChar, 256> table{};
    for (size_t code = 0; code < table.size(); ++code) {
        table[code] = static_cast<ZKNativeChar>(code);
        // The first match counts. 'I' is both the ninth and the last capital, so it goes to 'i'
        // and not to the dotless i, while the dotless i, 0xF5, finds the last entry and becomes
        // 'I'.
        size_t letter = from.find(kMacRoman.toUnicode(table[code]));
        // On success fromUnicode writes the entry itself: 0x80 (Ä) becomes 0x8A (ä). It fails for
        // an ASCII counterpart, whose code is already its byte and is stored directly.
        if (letter != from.npos && !kMacRoman.fromUnicode(to[letter], table[code]))
            table[code] = static_cast<ZKNativeChar>(to[letter]);
    }
    return table;
}

// 0 when the pair has no precomposed form.
ZKCodepoint compose(ZKCodepoint base, ZKCodepoint mark)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status))
        return 0;
    // ICU answers a negative value for a pair that does not compose, which becomes 0. No block has
    // a row for 0, so the result can go straight to fromUnicode, which then answers false.
    return std::max(0, unorm2_composePair(normalizer, static_cast<UChar32>(base), static_cast<UChar32>(mark)));
}

} // namespace

// The extern declarations in the header give these tables external linkage, which constexpr alone
// would not. Being constant-initialized, they can be read even while static objects elsewhere are
// being constructed.
constexpr std::array<ZKUniChar, 256> kZKNativeToUnicodeTable = makeUnicodeTable();
constexpr std::array<ZKNativeChar, 256> kZKNativeLowercaseTable = makeCaseTable(kCapitalLetters, kSmallLetters);
constexpr std::array<ZKNativeChar, 256> kZKNativeUppercaseTable = makeCaseTable(kSmallLetters, kCapitalLetters);

bool ZKUnicodeMapToNative(ZKCodepoint codepoint, ZKNativeChar& result)
{
    return kMacRoman.fromUnicode(codepoint, result);
}

void ZKNativeCharsToUnicode(const ZKNativeChar* chars, uint32_t count, ZKUniChar* units)
{
    // ASCII stands for itself in both sets, and most text is ASCII: a block of it is widened at once, without the
    // table.
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Units = uint16_t __attribute__((vector_size(32)));
    constexpr uint64_t kTopBits = 0x8080808080808080;
    uint32_t index = 0;
    for (; index + sizeof(Bytes) <= count; index += sizeof(Bytes)) {
        const auto words = ZKLoadUnaligned<std::array<uint64_t, 2>>(chars + index);
        // A byte of 0x80 or more has its top bit set, so one test of the two words joined covers
        // 16 characters. A single such byte sends just its own block through the table, and the
        // next block is tried the fast way again.
        if (((words[0] | words[1]) & kTopBits) != 0) {
            std::transform(chars + index, chars + index + sizeof(Bytes), units + index, ZKNativeCharToUnicode);
            continue;
        }
        const Units wide = __builtin_convertvector(std::bit_cast<Bytes>(words), Units);
        // Copied rather than stored through a vector pointer, since `units` need not have the
        // alignment of a vector.
        std::memcpy(units + index, &wide, sizeof(wide));
    }
    // The 0 to 15 characters after the last full block: of 37, two blocks take 32 and 5 are left.
    std::transform(chars + index, chars + count, units + index, ZKNativeCharToUnicode);
}

bool ZKUnicodeCharsToNative(const ZKUniChar* units, uint32_t count, ZKNativeChar* chars, uint32_t& charCount,
                            ZKNativeChar substitute)
{
    bool allMapped = true;
    for (uint32_t i = 0; i < count; ++i) {
        // Units are mapped one by one, so a surrogate pair fails twice and leaves two substitutes.
        // That keeps chars[i] in step with units[i], and the count equal to the input's.
        if (!ZKUnicodeCharToNative(units[i], chars[i])) {
            chars[i] = substitute;
            allMapped = false;
        }
    }
    charCount = count;
    return allMapped;
}

// Works in place, as one byte becomes one byte. Characters without a counterpart in the letter
// lists, such as ß, stay as they are.
void ZKNativeCharsLowercase(ZKNativeChar* chars, uint32_t count)
{
    std::transform(chars, chars + count, chars, ZKNativeCharLowercase);
}

void ZKNativeCharsUppercase(ZKNativeChar* chars, uint32_t count)
{
    std::transform(chars, chars + count, chars, ZKNativeCharUppercase);
}

// 'e' with U+0301 composes to U+00E9, which is the byte 0x8E.
bool ZKUnicodeComposeToNative(ZKCodepoint base, ZKCodepoint mark, ZKNativeChar& result)
{
    return ZKUnicodeMapToNative(compose(base, mark), result);
}

bool ZKUnicodeComposeToWindows1252(ZKCodepoint base, ZKCodepoint mark, uint8_t& result)
{
    ZKCodepoint composed = compose(base, mark);
    // From 0x100 on the character has to be in the block: 'S' with U+030C gives U+0160 and the
    // byte 0x8A. Below that the code is the byte, as in ISO 8859-1, so U+00E9 is 0xE9. A 0 must
    // not take that way, or a failed composition would pass for a NUL.
    if (composed == 0 || composed >= kLatin1Limit)
        return kWindows1252.fromUnicode(composed, result);
    result = static_cast<uint8_t>(composed);
    return true;
}

bool ZKUnicodeComposeToISO8859_15(ZKCodepoint base, ZKCodepoint mark, uint8_t& result)
{
    return kLatin9.fromUnicode(compose(base, mark), result);
}

ZKUniChar ZKWindows1252CharToUnicode(uint8_t byte)
{
    return kWindows1252.toUnicode(byte);
}

bool ZKUnicodeCharToWindows1252(ZKCodepoint codepoint, uint8_t& result)
{
    // The unassigned bytes have no way back.
    return codepoint >= kLatin1Limit && kWindows1252.fromUnicode(codepoint, result);
}

// U+20AC gives 0xA4, while U+00A4, whose place it takes, is refused.
bool ZKUnicodeCharToISO8859_15(ZKCodepoint codepoint, uint8_t& result)
{
    return kLatin9.fromUnicode(codepoint, result);
}
