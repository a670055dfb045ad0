// The named character references of HTML 4, and the escaping and decoding of text by them.
#include "text/formats/html_entities.h"

#include "foundation/string.h"
#include "foundation/text/text_view.h"

#include <algorithm>
#include <array>

namespace {

struct Entity {
    uint32_t codePoint;
    const char* name;
};

// From 160 to 255 every code point has a name, so that range is a plain array indexed by the code
// point less 160. The sparse code points above it need a search.
constexpr uint32_t kFirstLatinEntity = 160;
constexpr uint32_t kLastLatin = 255;
constexpr uint32_t kFirstControl = 127;
constexpr uint32_t kLastControl = 159;
constexpr uint32_t kFirstPrintable = 32;
constexpr uint32_t kLastUnicode = 0x10FFFF;
// Bounds the search for the closing ";", so that a stray ampersand does not make the decoder scan
// the rest of a long text.
constexpr size_t kMaxEntityName = 17;
constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;

// The position is the meaning: "copy" stands at index 9 and so names 169. A name left out would
// shift the ones after it and leave a null pointer at the end, which the comparison in
// ZKHtmlEntityCodePoint would then read.
constexpr std::array<const char*, kLastLatin - kFirstLatinEntity + 1> kLatinNames = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Sorted by code point.
constexpr Entity kSymbolEntities[] = {
    {338, "OElig"},   {339, "oelig"},    {352, "Scaron"},  {353, "scaron"},   {376, "Yuml"},    {402, "fnof"},
    {710, "circ"},    {732, "tilde"},    {913, "Alpha"},   {914, "Beta"},     {915, "Gamma"},   {916, "Delta"},
    {917, "Epsilon"}, {918, "Zeta"},     {919, "Eta"},     {920, "Theta"},    {921, "Iota"},    {922, "Kappa"},
    {923, "Lambda"},  {924, "Mu"},       {925, "Nu"},      {926, "Xi"},       {927, "Omicron"}, {928, "Pi"},
    {929, "Rho"},     {931, "Sigma"},    {932, "Tau"},     {933, "Upsilon"},  {934, "Phi"},     {935, "Chi"},
    {936, "Psi"},     {937, "Omega"},    {945, "alpha"},   {946, "beta"},     {947, "gamma"},   {948, "delta"},
    {949, "epsilon"}, {950, "zeta"},     {951, "eta"},     {952, "theta"},    {953, "iota"},    {954, "kappa"},
    {955, "lambda"},  {956, "mu"},       {957, "nu"},      {958, "xi"},       {959, "omicron"}, {960, "pi"},
    {961, "rho"},     {962, "sigmaf"},   {963, "sigma"},   {964, "tau"},      {965, "upsilon"}, {966, "phi"},
    {967, "chi"},     {968, "psi"},      {969, "omega"},   {977, "thetasym"}, {978, "upsih"},   {982, "piv"},
    {8194, "ensp"},   {8195, "emsp"},    {8201, "thinsp"}, {8204, "zwnj"},    {8205, "zwj"},    {8206, "lrm"},
    {8207, "rlm"},    {8211, "ndash"},   {8212, "mdash"},  {8216, "lsquo"},   {8217, "rsquo"},  {8218, "sbquo"},
    {8220, "ldquo"},  {8221, "rdquo"},   {8222, "bdquo"},  {8224, "dagger"},  {8225, "Dagger"}, {8226, "bull"},
    {8230, "hellip"}, {8240, "permil"},  {8242, "prime"},  {8243, "Prime"},   {8249, "lsaquo"}, {8250, "rsaquo"},
    {8254, "oline"},  {8260, "frasl"},   {8364, "euro"},   {8465, "image"},   {8472, "weierp"}, {8476, "real"},
    {8482, "trade"},  {8501, "alefsym"}, {8592, "larr"},   {8593, "uarr"},    {8594, "rarr"},   {8595, "darr"},
    {8596, "harr"},   {8629, "crarr"},   {8656, "lArr"},   {8657, "uArr"},    {8658, "rArr"},   {8659, "dArr"},
    {8660, "hArr"},   {8704, "forall"},  {8706, "part"},   {8707, "exist"},   {8709, "empty"},  {8711, "nabla"},
    {8712, "isin"},   {8713, "notin"},   {8715, "ni"},     {8719, "prod"},    {8721, "sum"},    {8722, "minus"},
    {8727, "lowast"}, {8730, "radic"},   {8733, "prop"},   {8734, "infin"},   {8736, "ang"},    {8743, "and"},
    {8744, "or"},     {8745, "cap"},     {8746, "cup"},    {8747, "int"},     {8756, "there4"}, {8764, "sim"},
    {8773, "cong"},   {8776, "asymp"},   {8800, "ne"},     {8801, "equiv"},   {8804, "le"},     {8805, "ge"},
    {8834, "sub"},    {8835, "sup"},     {8836, "nsub"},   {8838, "sube"},    {8839, "supe"},   {8853, "oplus"},
    {8855, "otimes"}, {8869, "perp"},    {8901, "sdot"},   {8968, "lceil"},   {8969, "rceil"},  {8970, "lfloor"},
    {8971, "rfloor"}, {9001, "lang"},    {9002, "rang"},   {9674, "loz"},     {9824, "spades"}, {9827, "clubs"},
    {9829, "hearts"}, {9830, "diams"}};

// Used for decoding alone. ZKHtmlEntityName does not look here, because appendEscaped decides by
// mode which ASCII characters need a reference.
constexpr Entity kAsciiEntities[] = {{'"', "quot"}, {'&', "amp"}, {'\'', "apos"}, {'<', "lt"}, {'>', "gt"}};

// Readers take the C1 range of a numeric reference as Windows-1252.
constexpr std::array<uint16_t, kLastControl - 128 + 1> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The name of a code point's entity, or null when it has none.
const char* ZKHtmlEntityName(uint32_t codePoint)
{
    if (codePoint >= kFirstLatinEntity && codePoint <= kLastLatin)
        return kLatinNames[codePoint - kFirstLatinEntity];
    // The binary search relies on the order of the table. It yields the first entry that is not
    // smaller, which need not be a match: 8364 finds "euro", while 8365 lands on 8465 and must be
    // turned down by the comparison below.
    const auto found = std::lower_bound(std::begin(kSymbolEntities), std::end(kSymbolEntities), codePoint,
                                        [](const Entity& entity, uint32_t code) { return entity.codePoint < code; });
    return found != std::end(kSymbolEntities) && found->codePoint == codePoint ? found->name : nullptr;
}

// Prefers the name and falls back to the decimal number: 233 becomes "&eacute;", and 128512, which
// has no name, becomes "&#128512;".
void appendReference(std::string& output, uint32_t codePoint)
{
    if (const char* name = ZKHtmlEntityName(codePoint)) {
        output += '&';
        output += name;
    } else {
        output += "&#" + std::to_string(codePoint);
    }
    output += ';';
}

// Whether the "&" at the index would be read back as the start of a reference.
bool beginsReference(ZKStringRef string, int32_t index, int32_t end)
{
    std::string ahead;
    // The window holds the ampersand, the longest name and the semicolon, 19 characters in all,
    // and does not reach past the range being escaped.
    const int32_t stop = std::min<int32_t>(end, index + static_cast<int32_t>(kMaxEntityName) + 2);
    for (int32_t next = index; next < stop; next++) {
        const ZKUniChar unit = ZKStringGetCharAtIndex(string, static_cast<uint32_t>(next));
        ahead += unit < kFirstControl ? static_cast<char>(unit) : '?';
    }
    const char* cursor = ahead.data();
    // Asking the decoder itself keeps writer and reader in agreement. The moved cursor is of no
    // interest, just whether it found a reference: "a&b" keeps its ampersand in an attribute,
    // while "a&lt;b" has it escaped.
    return ZKHtmlDecodeEntity(cursor, ahead.data() + ahead.size()).has_value();
}

// Expects a whole code point, with surrogate pairs already combined. The branches leave 32 to 126
// for the last one, so the cast to char there loses nothing and the output stays ASCII.
void appendEscaped(std::string& output, uint32_t codePoint, ZKHtmlEscapeMode mode)
{
    const bool inText = mode == ZKHtmlEscapeMode::Text;
    if (codePoint >= kFirstLatinEntity) {
        appendReference(output, codePoint);
    } else if (codePoint == '"' && !inText) {
        // A double quote would end the attribute value in which it stands; in text it is harmless
        // and stays as it is.
        output += "&quot;";
    } else if (inText && (codePoint == '&' || codePoint == '<' || codePoint == '>')) {
        output += codePoint == '&' ? "&amp;" : codePoint == '<' ? "&lt;" : "&gt;";
    } else if (codePoint < kFirstPrintable || (codePoint >= kFirstControl && codePoint <= kLastControl)) {
        // Control characters go out as numbers. A raw line feed would be taken by the HTML reader
        // for a line break of the markup, whereas "&#10;" comes back as a character.
        output += "&#" + std::to_string(codePoint) + ';';
    } else {
        output += static_cast<char>(codePoint);
    }
}

// Gives nothing for an empty string, for a character that is no digit of the base, and for a value
// beyond Unicode.
std::optional<uint32_t> parseNumber(std::string_view digits, int base)
{
    if (digits.empty())
        return std::nullopt;
    uint32_t value = 0;
    for (char digit : digits) {
        int figure = -1;
        if (digit >= '0' && digit <= '9')
            figure = digit - '0';
        else if (base == kHexadecimal && digit >= 'a' && digit <= 'f')
            figure = digit - 'a' + kDecimal;
        else if (base == kHexadecimal && digit >= 'A' && digit <= 'F')
            figure = digit - 'A' + kDecimal;
        if (figure < 0)
            return std::nullopt;
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(figure);
        // Testing after each digit also prevents overflow: a value of at most 0x10FFFF, times 16
        // plus 15, is 0x10FFFFF and still fits in 32 bits, however many digits follow.
        if (value > kLastUnicode)
            return std::nullopt;
    }
    // "&#150;" takes index 22 of the table and becomes 0x2013, the en dash.
    if (value >= 128 && value <= kLastControl)
        value = kWindows1252[value - 128];
    return value;
}

// The code point of an entity name, compared with regard to case.
std::optional<uint32_t> ZKHtmlEntityCodePoint(std::string_view name)
{
    // The comparison must respect case, since "Agrave" is 192 and "agrave" is 224. The three
    // tables share no name, so their order affects speed alone.
    for (size_t index = 0; index < kLatinNames.size(); index++)
        if (name == kLatinNames[index])
            return static_cast<uint32_t>(kFirstLatinEntity + index);
    for (const Entity& entity : kSymbolEntities)
        if (name == entity.name)
            return entity.codePoint;
    for (const Entity& entity : kAsciiEntities)
        if (name == entity.name)
            return entity.codePoint;
    return std::nullopt;
}

} // namespace

void ZKHtmlEscape(std::string& output, ZKStringRef string, ZKTextRange range, ZKHtmlEscapeMode mode)
{
    if (!string)
        return;
    // The range is clipped to the string at both ends, so a range that reaches too far, or is
    // empty, is harmless.
    const int32_t end = std::min<int32_t>(range.end, static_cast<int32_t>(ZKStringGetLength(string)));
    for (int32_t index = std::max(range.start, 0); index < end; index++) {
        uint32_t unit = ZKStringGetCharAtIndex(string, static_cast<uint32_t>(index));
        // A pair becomes one code point and one reference: 0xD83D with 0xDE00 gives 128512. A half
        // without its partner, also when the range ends between the two, is written as a number by
        // itself.
        if (ZKUnicodeIsHighSurrogate(unit) && index + 1 < end) {
            const ZKUniChar low = ZKStringGetCharAtIndex(string, static_cast<uint32_t>(index + 1));
            if (ZKUnicodeIsLowSurrogate(low)) {
                unit = ZKUnicodeCombineSurrogates(static_cast<ZKUniChar>(unit), low);
                // The low half has been used up, so the loop must not visit it again.
                index++;
            }
        }
        // An attribute value keeps its ampersands, unless the reader would take one for a reference.
        if (unit == '&' && mode == ZKHtmlEscapeMode::Attribute && beginsReference(string, index, end))
            output += "&amp;";
        else
            appendEscaped(output, unit, mode);
    }
}

// The cursor must stand on an ampersand, which is skipped without a test. When nothing is returned
// the cursor has not moved, so the caller can treat the ampersand as an ordinary character.
std::optional<uint32_t> ZKHtmlDecodeEntity(const char*& cursor, const char* end)
{
    const char* start = cursor + 1;
    const char* stop = start;
    while (stop < end && *stop != ';' && static_cast<size_t>(stop - start) <= kMaxEntityName)
        stop++;
    // The scan ends at a semicolon, at the end of the input or after too many characters. Just the
    // first of these makes a reference, so one without its semicolon is not accepted.
    if (stop >= end || *stop != ';')
        return std::nullopt;
    const std::string_view name(start, static_cast<size_t>(stop - start));
    std::optional<uint32_t> code;
    // The hexadecimal form needs a lower-case x: "&#x41;" is 65. With a capital X the rest goes to
    // the decimal parser, which rejects the letter.
    if (name.size() > 1 && name[0] == '#' && name[1] == 'x')
        code = parseNumber(name.substr(2), kHexadecimal);
    else if (!name.empty() && name[0] == '#')
        code = parseNumber(name.substr(1), kDecimal);
    else
        code = ZKHtmlEntityCodePoint(name);
    if (code)
        cursor = stop + 1;
    return code;
}
