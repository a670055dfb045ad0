// The Base64 and URL encodings.
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/filters.h"
#include "foundation/internal/hex_digits.h"
#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <array>

namespace {

// Turns bytes into Base64 text and back, and strings into URL-encoded text and back. Base64
// encoding goes group by group through one helper, while decoding runs the characters through a
// bit accumulator. The URL functions share one byte-level encoder and decoder; the plain and
// native variants differ in the character set that the escaped bytes belong to. No state outlives
// a call.
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase64Padding = '=';
constexpr uint32_t kSextetBits = 6;
constexpr uint32_t kByteBits = 8;
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupChars = 4;
// 72 characters make 18 groups, so a full line carries 54 bytes.
constexpr size_t kGroupsInLine = 72 / kGroupChars;

constexpr uint8_t kNotBase64 = UINT8_MAX;
// There is an entry for each value of a byte, so a character code needs no range check before the
// lookup. The marker 255 cannot clash with a sextet, which is 63 at most.
constexpr auto kBase64Values = [] {
    std::array<uint8_t, UINT8_MAX + 1> values = {};
    values.fill(kNotBase64);
    for (uint8_t value = 0; value < kBase64Alphabet.size(); ++value)
        values[kBase64Alphabet[value]] = value;
    return values;
}();

bool checkFitsAValue(size_t length)
{
    // Must come before a length is narrowed to 32 bits.
    return length < kZKIndexMax || ZKErrorThrowOutOfMemory();
}

// Encodes one to three bytes.
ZKNativeChar* encodeGroup(std::span<const uint8_t> bytes, ZKNativeChar* output)
{
    uint32_t bits = 0;
    // Missing bytes enter as zeros, so the group is always 24 bits wide. The single byte 0x4D
    // gives 0x4D0000, whose first two sextets are 19 and 16; the other two places become padding:
    // "TQ==".
    for (size_t index = 0; index < kGroupBytes; ++index)
        bits = bits << kByteBits | (index < bytes.size() ? bytes[index] : 0);
    for (size_t index = 0; index < kGroupChars; ++index) {
        const uint32_t sextet = (bits >> (kGroupChars - 1 - index) * kSextetBits) % kBase64Alphabet.size();
        *output++ = index <= bytes.size() ? kBase64Alphabet[sextet] : kBase64Padding;
    }
    return output;
}

bool standsForItselfInUrl(uint8_t byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

void appendUrlEncoded(uint8_t byte, std::string& output)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    if (standsForItselfInUrl(byte))
        output += static_cast<char>(byte);
    else if (byte == ' ')
        output += '+';
    else if (byte == '\n')
        output += "%0D%0A";
    else
        output += {'%', kDigits[byte / kDigits.size()], kDigits[byte % kDigits.size()]};
}

// Takes the two characters after a percent sign off the text. One that is missing, or no digit, counts as zero.
void decodeUrlEscape(std::string_view& text, std::string& output)
{
    constexpr uint32_t kDigitBits = 4;
    uint32_t byte = 0;
    for (const uint32_t shift : {kDigitBits, 0u}) {
        if (text.empty())
            break;
        // A character that is no digit is still consumed: "%4G" gives 0x40, as does "%4" at the
        // end of the text.
        byte |= ZKHexDigitValue(text.front()).value_or(0) << shift;
        text.remove_prefix(1);
    }
    // The encoder writes every line feed as a carriage return and a line feed.
    if (byte != '\r')
        output += static_cast<char>(byte);
}

} // namespace

bool ZKFiltersBase64Decode(ZKStringRef text, ZKDataRef& result)
{
    ZKRef<ZKStringRef> native;
    ZKBlockPtr<uint8_t> bytes;
    if (!ZKStringNativeCopy(text, native.out()) || !bytes.resize(ZKStringGetLength(native)))
        return false;

    uint32_t count = 0;
    uint32_t bits = 0;
    uint32_t bitCount = 0;
    for (ZKNativeChar code : std::span(ZKStringGetNativeCharPtr(native), ZKStringGetLength(native))) {
        if (code == kBase64Padding || code == 0)
            break;
        // Line breaks and other characters outside the alphabet are skipped, so they do not make
        // decoding fail.
        if (kBase64Values[code] == kNotBase64)
            continue;
        bits = bits << kSextetBits | kBase64Values[code];
        bitCount += kSextetBits;
        if (bitCount >= kByteBits) {
            bitCount -= kByteBits;
            // Bits already written stay above those in use, and the cast cuts them off. For
            // "TQ==", 19 and 16 make 1232 with 12 bits waiting; shifting by 4 gives 77, and the 4
            // bits left over are dropped at the padding.
            bytes[count++] = static_cast<uint8_t>(bits >> bitCount);
        }
    }
    return ZKDataCreateWithBytes(bytes.get(), count, result);
}

bool ZKFiltersBase64Encode(ZKDataRef data, ZKStringRef& result)
{
    const std::span<const uint8_t> bytes = ZKDataGetBytes(data);
    const size_t groups = (bytes.size() + kGroupBytes - 1) / kGroupBytes;
    // A line feed follows each full line, even at the end of the text: 54 bytes take 72 characters
    // and 1 line feed. The loop below must write exactly this many.
    const size_t length = groups * kGroupChars + groups / kGroupsInLine;
    ZKBlockPtr<ZKNativeChar> chars;
    if (!checkFitsAValue(length) || !chars.resize(length))
        return false;

    ZKNativeChar* output = chars.get();
    for (size_t group = 0; group < groups; ++group) {
        const std::span<const uint8_t> rest = bytes.subspan(group * kGroupBytes);
        output = encodeGroup(rest.first(std::min(rest.size(), kGroupBytes)), output);
        if ((group + 1) % kGroupsInLine == 0)
            *output++ = '\n';
    }
    return ZKStringCreateWithNativeChars(chars.get(), static_cast<uint32_t>(length), result);
}

namespace {

std::string_view nativeView(ZKStringRef native)
{
    return {reinterpret_cast<const char*>(ZKStringGetNativeCharPtr(native)), ZKStringGetLength(native)};
}

std::string urlEncoded(std::string_view bytes)
{
    std::string encoded;
    encoded.reserve(bytes.size());
    for (char byte : bytes)
        appendUrlEncoded(static_cast<uint8_t>(byte), encoded);
    return encoded;
}

std::string urlDecoded(std::string_view rest)
{
    std::string decoded;
    decoded.reserve(rest.size());
    while (!rest.empty()) {
        const char character = rest.front();
        // A carriage return and line feed are consumed together, so the pair gives one line feed,
        // as a lone carriage return does.
        rest.remove_prefix(rest.starts_with("\r\n") ? 2 : 1);
        if (character == '%')
            decodeUrlEscape(rest, decoded);
        else if (character == '\r')
            decoded += '\n';
        else
            decoded += character == '+' ? ' ' : character;
    }
    return decoded;
}

bool createNative(const std::string& bytes, ZKStringRef& result)
{
    return checkFitsAValue(bytes.size()) &&
           ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(bytes.data()),
                                         static_cast<uint32_t>(bytes.size()), result);
}

} // namespace

bool ZKFiltersUrlEncode(ZKStringRef text, ZKStringRef& result)
{
    // The escapes spell UTF-8 bytes: U+00E9 comes out as "%C3%A9".
    const std::string encoded = urlEncoded(ZKStringToStdUTF8(text));
    return checkFitsAValue(encoded.size()) && ZKStringCreateWithView(ZKTextView(encoded), result);
}

bool ZKFiltersUrlDecode(ZKStringRef text, ZKStringRef& result)
{
    ZKRef<ZKStringRef> native;
    // A character may be spread over several escapes, so the bytes are read as UTF-8 only once all
    // are decoded.
    return ZKStringNativeCopy(text, native.out()) && ZKStringCreateWithUTF8(urlDecoded(nativeView(native)), result);
}

bool ZKFiltersUrlEncodeNative(ZKStringRef text, ZKStringRef& result)
{
    ZKRef<ZKStringRef> native;
    // Here U+00E9 is the one Mac OS Roman byte 0x8E, and comes out as "%8E".
    return ZKStringNativeCopy(text, native.out()) && createNative(urlEncoded(nativeView(native)), result);
}

bool ZKFiltersUrlDecodeNative(ZKStringRef text, ZKStringRef& result)
{
    ZKRef<ZKStringRef> native;
    return ZKStringNativeCopy(text, native.out()) && createNative(urlDecoded(nativeView(native)), result);
}
