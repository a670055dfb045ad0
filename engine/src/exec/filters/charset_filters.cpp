// isoToMac and macToIso: bytes between ISO 8859-1 and Mac OS Roman.
#include "exec/filters/charset_filters.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/charsets.h"

#include <array>
#include <string>
#include <utility>

namespace {

using Table = std::array<uint8_t, 256>;
using Pair = std::pair<uint8_t, uint8_t>;

// The bytes whose characters one of the sets lacks, and some control bytes, with their partners in the other set.
constexpr Pair kIsoToMacPairs[] = {
    {14, 173},  {15, 176},  {16, 178},  {17, 179},  {18, 182},  {19, 183},  {20, 184},  {21, 185},  {22, 186},
    {23, 189},  {24, 195},  {25, 197},  {27, 198},  {28, 215},  {29, 218},  {30, 222},  {31, 223},  {128, 240},
    {129, 245}, {130, 226}, {131, 196}, {132, 227}, {133, 201}, {134, 160}, {135, 224}, {136, 246}, {137, 228},
    {138, 1},   {139, 220}, {140, 206}, {141, 249}, {142, 250}, {143, 251}, {144, 253}, {145, 212}, {146, 213},
    {147, 210}, {148, 211}, {149, 165}, {150, 208}, {151, 209}, {152, 247}, {153, 170}, {154, 2},   {155, 221},
    {156, 207}, {157, 254}, {158, 255}, {159, 217}, {164, 219}, {166, 3},   {173, 4},   {178, 5},   {179, 6},
    {185, 7},   {188, 11},  {189, 12},  {190, 14},  {208, 15},  {215, 16},  {221, 17},  {222, 18},  {240, 19},
    {253, 20},  {254, 21},
};

// The exact mirror of kIsoToMacPairs: 14 goes to 173 there, and 173 goes back to 14 here. A pair
// changed in one list must change in the other, or a byte sent through both translations would no
// longer come back as itself.
constexpr Pair kMacToIsoPairs[] = {
    {1, 138},   {2, 154},   {3, 166},   {4, 173},   {5, 178},   {6, 179},   {7, 185},   {11, 188},  {12, 189},
    {14, 190},  {15, 208},  {16, 215},  {17, 221},  {18, 222},  {19, 240},  {20, 253},  {21, 254},  {160, 134},
    {165, 149}, {170, 153}, {173, 14},  {176, 15},  {178, 16},  {179, 17},  {182, 18},  {183, 19},  {184, 20},
    {185, 21},  {186, 22},  {189, 23},  {195, 24},  {196, 131}, {197, 25},  {198, 27},  {201, 133}, {206, 140},
    {207, 156}, {208, 150}, {209, 151}, {210, 147}, {211, 148}, {212, 145}, {213, 146}, {215, 28},  {217, 159},
    {218, 29},  {219, 164}, {220, 139}, {221, 155}, {222, 30},  {223, 31},  {224, 135}, {226, 130}, {227, 132},
    {228, 137}, {240, 128}, {245, 129}, {246, 136}, {247, 152}, {249, 141}, {250, 142}, {251, 143}, {253, 144},
    {254, 157}, {255, 158},
};

// The Mac OS Roman byte of each ISO 8859-1 byte: the same character where both sets have it.
Table makeIsoToMac()
{
    Table table{};
    // Each byte first stands for itself, so one that fails the conversion below and has no pair
    // passes through unchanged.
    for (uint32_t byte = 0; byte < table.size(); ++byte)
        table[byte] = uint8_t(byte);
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        const ZKUniChar unit = ZKUniChar(byte);
        ZKRef<ZKStringRef> character;
        ZKRef<ZKDataRef> roman;
        if (ZKStringCreateWithChars(&unit, 1, character.out()) &&
            ZKStringEncode(character, kZKStringEncodingMacRoman, roman.out()) && ZKDataGetLength(roman) == 1) {
            // Getting one byte out isn't proof that Mac OS Roman has the character, because an
            // encoder may put a substitute in its place. Only a byte that decodes back to the same
            // character is accepted. For example, 233 (é) encodes to 142, which decodes to 233
            // again, so table[233] becomes 142.
            ZKRef<ZKStringRef> back;
            if (ZKStringDecode(roman, kZKStringEncodingMacRoman, back.out()) && ZKStringGetLength(back) == 1 &&
                ZKStringGetCharAtIndex(back, 0) == unit)
                table[byte] = ZKDataGetByteAtIndex(roman, 0);
        }
    }
    // The pairs come last so that they win over whatever the loop stored for the same byte.
    for (const auto& [iso, mac] : kIsoToMacPairs)
        table[iso] = mac;
    return table;
}

const Table& isoToMac()
{
    // Built on the first call and kept for the life of the program, so the 256 conversions run
    // once. Initialising a local static is thread-safe in C++, and the returned reference stays
    // valid.
    static const Table table = makeIsoToMac();
    return table;
}

// The ISO 8859-1 byte of each Mac OS Roman byte, made the same way.
Table makeMacToIso()
{
    Table table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        table[byte] = uint8_t(byte);
        const uint8_t roman = uint8_t(byte);
        ZKRef<ZKDataRef> data;
        ZKRef<ZKStringRef> character;
        // Decoding is enough here, with no trip back, since the decoded character shows directly
        // whether it fits in one ISO 8859-1 byte. Mac byte 165 is the bullet, U+2022, which is
        // above 255, so the loop leaves it as 165 and the pair below makes it 149.
        if (ZKDataCreateWithBytes(&roman, 1, data.out()) &&
            ZKStringDecode(data, kZKStringEncodingMacRoman, character.out()) && ZKStringGetLength(character) == 1 &&
            ZKStringGetCharAtIndex(character, 0) <= UINT8_MAX)
            table[byte] = uint8_t(ZKStringGetCharAtIndex(character, 0));
    }
    // Applied after the loop, as in makeIsoToMac, so that the pairs have the last word.
    for (const auto& [mac, iso] : kMacToIsoPairs)
        table[mac] = iso;
    return table;
}

const Table& macToIso()
{
    // Made once on first use, like the table in isoToMac.
    static const Table table = makeMacToIso();
    return table;
}

// Maps each byte through the table on its own, so the result has the same length as the data, and
// empty data gives empty data.
void translate(ZKExecutionContext& context, ZKDataRef data, const Table& table, ZKDataRef& result)
{
    // The bytes are copied, so the caller's data isn't changed by the loop.
    std::string bytes(ZKDataGetChars(data));
    // The cast to uint8_t matters where char is signed: byte 233 would be -23 there and would
    // index before the start of the table.
    for (char& byte : bytes)
        byte = char(table[uint8_t(byte)]);
    context.check(ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), result));
}

} // namespace

void ZKFiltersEvalIsoToMac(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result)
{
    translate(context, data, isoToMac(), result);
}

void ZKFiltersEvalMacToIso(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result)
{
    translate(context, data, macToIso(), result);
}

void ZKFiltersEvalUniEncode(ZKExecutionContext& context, ZKStringRef text, ZKDataRef& result)
{
    // The length counts UTF-16 units while the data wants bytes, hence the multiplication: a text
    // of 3 units gives 6 bytes.
    context.check(ZKDataCreateWithBytes(ZKStringGetCharPtr(text), ZKStringGetLength(text) * sizeof(ZKUniChar), result));
}

void ZKFiltersEvalUniEncodeWithLanguage(ZKExecutionContext& context, ZKDataRef data, ZKNameRef language,
                                        ZKDataRef& result)
{
    // The data is text in the language's character set, and the result is its UTF-16 units as
    // data.
    context.check(ZKCharsetToUnicode(data, ZKCharsetFromName(language), result));
}

// An odd last byte is no unit, and is dropped.
void ZKFiltersEvalUniDecode(ZKExecutionContext& context, ZKDataRef units, ZKStringRef& result)
{
    // The division rounds down, so 5 bytes make a text of 2 units.
    std::u16string text(ZKDataGetLength(units) / sizeof(char16_t), u'\0');
    // Copying into a char16_t buffer avoids reading units through a byte pointer that may not be
    // aligned for them. The count comes from the units, so of 5 bytes only 4 are copied.
    ZKDataGetChars(units).copy(reinterpret_cast<char*>(text.data()), text.size() * sizeof(char16_t));
    context.check(ZKStringCreateWithChars(text.data(), text.size(), result));
}

void ZKFiltersEvalUniDecodeWithLanguage(ZKExecutionContext& context, ZKDataRef units, ZKNameRef language,
                                        ZKDataRef& result)
{
    // The reverse of ZKFiltersEvalUniEncodeWithLanguage. The result is data and not a string,
    // since its bytes belong to the language's character set.
    context.check(ZKUnicodeToCharset(units, ZKCharsetFromName(language), result));
}
