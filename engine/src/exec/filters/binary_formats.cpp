// binaryEncode and binaryDecode: a language of format letters for packing numbers and text into bytes and back.
#include "exec/filters/binary_formats.h"

#include "exec/strings/text_encodings.h"
#include "foundation/data.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "support/c_strings.h"
#include "support/exec_errors.h"
#include "support/numeric.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr uint32_t kAll = UINT32_MAX;
constexpr uint32_t kBitsInByte = 8;
constexpr uint32_t kDigitsInByte = 2;
// A count that would make more bytes than this is refused rather than run the machine out of memory.
constexpr uint64_t kLargestOutput = uint64_t(1) << 28;

struct Token {
    char letter = 0;
    uint32_t count = 1;
    ZKStringEncoding encoding = kZKStringEncodingNative;
};

// Reads the next token of the format; false at its end, or with `bad` set for an encoding that cannot be read.
bool nextToken(std::string_view format, size_t& at, Token& token, bool& bad)
{
    while (at < format.size() && format[at] == ' ')
        ++at;
    if (at >= format.size())
        return false;
    token = {format[at++]};
    if ((token.letter == 'u' || token.letter == 'U') && at < format.size() && format[at] == '{') {
        const size_t close = format.find('}', at);
        ZKRef<ZKStringRef> name;
        if (close == std::string_view::npos ||
            !ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(format.data() + at + 1),
                                           uint32_t(close - at - 1), name.out()))
            return !(bad = true);
        const std::optional<ZKStringEncoding> encoding = ZKStringsParseEncodingName(name);
        if (!encoding)
            return !(bad = true);
        token.encoding = *encoding;
        at = close + 1;
    }
    if (at < format.size() && format[at] == '*') {
        token.count = kAll;
        ++at;
    } else if (at < format.size() && format[at] >= '0' && format[at] <= '9') {
        token.count = 0;
        while (at < format.size() && format[at] >= '0' && format[at] <= '9')
            token.count = std::min<uint64_t>(uint64_t(token.count) * 10 + uint32_t(format[at++] - '0'), kAll - 1);
    }
    return true;
}

// The size of the unit of a number letter; 0 for the other letters.
uint32_t numberSize(char letter)
{
    switch (letter) {
    case 'c':
    case 'C':
        return 1;
    case 's':
    case 'S':
    case 'n':
    case 'm':
        return 2;
    case 'i':
    case 'I':
    case 'N':
    case 'M':
    case 'f':
        return 4;
    case 'd':
        return 8;
    default:
        return 0;
    }
}

bool isBigEndian(char letter)
{
    return letter == 'n' || letter == 'm' || letter == 'N' || letter == 'M';
}

void putNumber(char letter, double value, std::string& bytes)
{
    uint8_t unit[8] = {};
    const uint32_t size = numberSize(letter);
    if (letter == 'f') {
        const float single = float(value);
        std::memcpy(unit, &single, size);
    } else if (letter == 'd') {
        std::memcpy(unit, &value, size);
    } else {
        // Truncated toward zero, through 64 bits so that unsigned 32-bit values survive.
        const uint64_t integer = std::isfinite(value) ? uint64_t(ZKTruncateToInt64(value)) : 0;
        std::memcpy(unit, &integer, size);
    }
    if (isBigEndian(letter))
        std::reverse(unit, unit + size);
    bytes.append(reinterpret_cast<const char*>(unit), size);
}

double getNumber(char letter, const uint8_t* bytes)
{
    uint8_t unit[8] = {};
    const uint32_t size = numberSize(letter);
    std::memcpy(unit, bytes, size);
    if (isBigEndian(letter))
        std::reverse(unit, unit + size);
    switch (letter) {
    case 'c':
        return int8_t(unit[0]);
    case 'C':
        return unit[0];
    case 's':
    case 'n':
        return std::bit_cast<int16_t>(uint16_t(unit[0] | unit[1] << 8));
    case 'S':
    case 'm':
        return uint16_t(unit[0] | unit[1] << 8);
    case 'f': {
        float single = 0;
        std::memcpy(&single, unit, sizeof single);
        return single;
    }
    case 'd': {
        double real = 0;
        std::memcpy(&real, unit, sizeof real);
        return real;
    }
    default:
        break;
    }
    uint32_t word = 0;
    std::memcpy(&word, unit, sizeof word);
    return letter == 'I' || letter == 'M' ? double(word) : double(int32_t(word));
}

class Encoder {
public:
    Encoder(ZKExecutionContext& context, std::span<const ZKRef<ZKValueRef>> values)
        : m_context(context), m_values(values)
    {}

    bool encode(const Token& token)
    {
        // A zero count writes nothing and uses up a value, whether or not one is left.
        if (token.count == 0) {
            ++m_next;
            return true;
        }
        if (numberSize(token.letter) != 0)
            return encodeNumbers(token);
        if (m_next >= m_values.size())
            return fail(ZKExecError::BinaryEncodeNotEnoughParameters);
        const ZKValueRef value = m_values[m_next++].get();
        if (token.count != kAll && m_bytes.size() + uint64_t(token.count) > kLargestOutput)
            return fail(ZKExecError::BinaryEncodeInvalidDataForParameter, value);
        ZKRef<ZKStringRef> text;
        if (!m_context.check(m_context.convertToString(value, text)))
            return false;
        switch (token.letter) {
        case 'a':
        case 'A':
            return encodeText(token, ZKStringToStdNative(text), token.letter == 'a' ? '\0' : ' ');
        case 'b':
        case 'B':
            return encodeBits(token, ZKStringToStdNative(text), value);
        case 'h':
        case 'H':
            return encodeDigits(token, ZKStringToStdNative(text), value);
        case 'x':
            m_bytes.append(token.count == kAll ? ZKStringGetLength(text) : token.count, '\0');
            return true;
        case 'u':
        case 'U':
            return encodeUnicode(token, text);
        default:
            return fail(ZKExecError::BinaryEncodeInvalidDataForParameter);
        }
    }

    std::string& bytes() { return m_bytes; }

private:
    bool fail(ZKExecError error, ZKValueRef hint = nullptr)
    {
        m_context.raiseError(error, hint);
        return false;
    }

    bool encodeNumbers(const Token& token)
    {
        const uint32_t count = token.count == kAll ? 1 : token.count;
        for (uint32_t index = 0; index < count; ++index) {
            if (m_next >= m_values.size())
                return fail(ZKExecError::BinaryEncodeNotEnoughParameters);
            const ZKValueRef value = m_values[m_next++].get();
            double number = 0;
            if (!m_context.convertToReal(value, number))
                return fail(ZKExecError::BinaryEncodeInvalidDataForParameter, value);
            putNumber(token.letter, number, m_bytes);
        }
        return true;
    }

    bool encodeText(const Token& token, std::string text, char padding)
    {
        if (token.count != kAll)
            text.resize(token.count, padding);
        m_bytes += text;
        return true;
    }

    bool encodeBits(const Token& token, const std::string& text, ZKValueRef value)
    {
        const uint32_t count = token.count == kAll ? uint32_t(text.size()) : token.count;
        std::string packed((uint64_t(count) + kBitsInByte - 1) / kBitsInByte, '\0');
        for (uint32_t index = 0; index < count && index < text.size(); ++index) {
            if (text[index] != '0' && text[index] != '1')
                return fail(ZKExecError::BinaryEncodeInvalidDataForParameter, value);
            const uint32_t bit = token.letter == 'b' ? index % kBitsInByte : kBitsInByte - 1 - index % kBitsInByte;
            if (text[index] == '1')
                packed[index / kBitsInByte] = char(packed[index / kBitsInByte] | 1 << bit);
        }
        m_bytes += packed;
        return true;
    }

    bool encodeDigits(const Token& token, const std::string& text, ZKValueRef value)
    {
        const uint32_t count = token.count == kAll ? uint32_t(text.size()) : token.count;
        std::string packed((uint64_t(count) + 1) / kDigitsInByte, '\0');
        for (uint32_t index = 0; index < count && index < text.size(); ++index) {
            const int digit = ZKCharHexValue(text[index]);
            if (digit < 0)
                return fail(ZKExecError::BinaryEncodeInvalidDataForParameter, value);
            const bool high = (index % kDigitsInByte == 0) == (token.letter == 'H');
            packed[index / kDigitsInByte] = char(packed[index / kDigitsInByte] | digit << (high ? 4 : 0));
        }
        m_bytes += packed;
        return true;
    }

    bool encodeUnicode(const Token& token, ZKStringRef text)
    {
        ZKRef<ZKDataRef> encoded;
        if (!m_context.check(ZKStringEncode(text, token.encoding, encoded.out())))
            return false;
        std::string bytes(ZKDataGetChars(encoded));
        if (token.count != kAll) {
            // Only whole characters go in; U fills up with encoded spaces, then both pad with NUL bytes.
            bytes = wholeCharacters(text, token);
            if (token.letter == 'U') {
                ZKRef<ZKDataRef> space;
                if (!m_context.check(ZKStringEncode(ZKSTR(" "), token.encoding, space.out())))
                    return false;
                fillWithCopies(bytes, ZKDataGetChars(space), token.count);
            }
            bytes.resize(token.count, '\0');
        }
        m_bytes += bytes;
        return true;
    }

    // Appends as many whole copies of the pattern as fit within the limit, doubling what is already filled so that a
    // count of millions takes a few appends.
    static void fillWithCopies(std::string& bytes, std::string_view pattern, size_t limit)
    {
        if (pattern.empty() || bytes.size() + pattern.size() > limit)
            return;
        const size_t start = bytes.size();
        const size_t length = (limit - start) / pattern.size() * pattern.size();
        bytes.reserve(limit);
        bytes += pattern;
        while (bytes.size() - start < length) {
            const size_t filled = bytes.size() - start;
            bytes.append(bytes, start, std::min(filled, length - filled));
        }
    }

    std::string wholeCharacters(ZKStringRef text, const Token& token)
    {
        std::string bytes;
        const uint32_t length = ZKStringGetLength(text);
        for (uint32_t start = 0; start < length;) {
            uint32_t end = ZKStringNextGraphemeBoundary(text, start);
            end = end > length ? length : end;
            ZKRef<ZKStringRef> character;
            ZKRef<ZKDataRef> encoded;
            if (!ZKStringCopySubstring(text, {start, end - start}, character.out()) ||
                !ZKStringEncode(character, token.encoding, encoded.out()) ||
                bytes.size() + ZKDataGetLength(encoded) > token.count)
                break;
            bytes += ZKDataGetChars(encoded);
            start = end;
        }
        return bytes;
    }

    ZKExecutionContext& m_context;
    std::span<const ZKRef<ZKValueRef>> m_values;
    size_t m_next = 0;
    std::string m_bytes;
};

} // namespace

void ZKFiltersEvalBinaryEncode(ZKExecutionContext& context, ZKStringRef format,
                               std::span<const ZKRef<ZKValueRef>> values, ZKDataRef& result)
{
    const std::string letters = ZKStringToStdNative(format);
    Encoder encoder(context, values);
    size_t at = 0;
    Token token;
    bool bad = false;
    while (nextToken(letters, at, token, bad))
        if (!encoder.encode(token))
            return;
    if (bad)
        return (void)context.fail();
    context.check(ZKDataCreateWithBytes(encoder.bytes().data(), uint32_t(encoder.bytes().size()), result));
}

namespace {

class Decoder {
public:
    Decoder(ZKExecutionContext& context, std::string_view data, std::span<ZKRef<ZKValueRef>> slots)
        : m_context(context), m_data(data), m_slots(slots)
    {}

    // False when decoding ends, by failure or because the data ran out inside numbers.
    bool decode(const Token& token)
    {
        if (token.count == 0)
            return true;
        if (token.letter == 'x') {
            const size_t rest = m_data.size() - m_at;
            m_at += token.count == kAll ? rest : std::min<size_t>(token.count, rest);
            if (m_next < m_slots.size())
                ++m_next;
            return true;
        }
        if (m_next >= m_slots.size())
            return fail(ZKExecError::BinaryDecodeDestinationNotVariable);
        if (numberSize(token.letter) != 0)
            return decodeNumbers(token);
        const uint32_t perByte = unitsInByte(token.letter);
        if (perByte == 0)
            return fail(ZKExecError::BinaryDecodeInvalidDataForParameter);
        const size_t rest = m_data.size() - m_at;
        const uint64_t units = token.count == kAll ? rest * perByte : token.count;
        const size_t bytes = size_t((units + perByte - 1) / perByte);
        if (bytes > rest) {
            ++m_next;
            return true;
        }
        const std::string_view taken = m_data.substr(m_at, bytes);
        m_at += bytes;
        return store(textOf(token, taken, units));
    }

    uint32_t reached() const { return uint32_t(m_next); }
    // Tokens are read only while some data is left: "*" at the end finds nothing to take.
    bool hasData() const { return m_at < m_data.size(); }

private:
    static uint32_t unitsInByte(char letter)
    {
        switch (letter) {
        case 'a':
        case 'A':
        case 'u':
        case 'U':
            return 1;
        case 'b':
        case 'B':
            return kBitsInByte;
        case 'h':
        case 'H':
            return kDigitsInByte;
        default:
            return 0;
        }
    }

    bool fail(ZKExecError error)
    {
        m_context.raiseError(error);
        return false;
    }

    bool store(ZKRef<ZKStringRef> text)
    {
        if (!m_context.check(text != nullptr))
            return false;
        m_slots[m_next++] = std::move(text);
        return true;
    }

    ZKRef<ZKStringRef> textOf(const Token& token, std::string_view bytes, uint64_t units) const
    {
        std::string text;
        switch (token.letter) {
        case 'A':
            text = bytes.substr(0, bytes.find_last_not_of(std::string_view(" \0", 2)) + 1);
            break;
        case 'b':
        case 'B':
            for (uint64_t index = 0; index < units; ++index) {
                const uint32_t bit = token.letter == 'b' ? index % kBitsInByte : kBitsInByte - 1 - index % kBitsInByte;
                text += (uint8_t(bytes[index / kBitsInByte]) >> bit & 1) ? '1' : '0';
            }
            break;
        case 'h':
        case 'H':
            for (uint64_t index = 0; index < units; ++index) {
                const bool high = (index % kDigitsInByte == 0) == (token.letter == 'H');
                const uint8_t byte = uint8_t(bytes[index / kDigitsInByte]);
                text += "0123456789abcdef"[high ? byte >> 4 : byte & 0xF];
            }
            break;
        case 'u':
        case 'U':
            return decodedText(token, bytes);
        default:
            text = bytes;
            break;
        }
        ZKRef<ZKStringRef> result;
        if (!ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(text.data()), uint32_t(text.size()),
                                           result.out()))
            return {};
        return result;
    }

    ZKRef<ZKStringRef> decodedText(const Token& token, std::string_view bytes) const
    {
        ZKRef<ZKDataRef> data;
        ZKRef<ZKStringRef> text;
        if (!ZKDataCreateWithBytes(bytes.data(), uint32_t(bytes.size()), data.out()) ||
            !ZKStringDecode(data, token.encoding, text.out()))
            return {};
        if (token.letter != 'U')
            return text;
        std::u16string units = ZKStringToStdUTF16(text);
        while (!units.empty() && units.back() == ' ')
            units.pop_back();
        ZKRef<ZKStringRef> trimmed;
        if (!ZKStringCreateWithChars(units.data(), uint32_t(units.size()), trimmed.out()))
            return {};
        return trimmed;
    }

    bool decodeNumbers(const Token& token)
    {
        const uint32_t size = numberSize(token.letter);
        const uint32_t count = token.count == kAll ? 1 : token.count;
        for (uint32_t index = 0; index < count; ++index) {
            if (m_data.size() - m_at < size)
                return false;
            if (m_next >= m_slots.size())
                return fail(ZKExecError::BinaryDecodeNotEnoughParameters);
            ZKRef<ZKNumberRef> number;
            const double value = getNumber(token.letter, reinterpret_cast<const uint8_t*>(m_data.data() + m_at));
            if (!m_context.check(ZKNumberCreateWithReal(value, number.out())))
                return false;
            m_slots[m_next++] = std::move(number);
            m_at += size;
        }
        return true;
    }

    ZKExecutionContext& m_context;
    std::string_view m_data;
    std::span<ZKRef<ZKValueRef>> m_slots;
    size_t m_at = 0;
    size_t m_next = 0;
};

} // namespace

void ZKFiltersEvalBinaryDecode(ZKExecutionContext& context, ZKStringRef format, ZKDataRef data,
                               std::span<ZKRef<ZKValueRef>> slots, int32_t& result)
{
    result = 0;
    if (!data)
        return context.raiseError(ZKExecError::BinaryDecodeNotEnoughParameters);
    const std::string letters = ZKStringToStdNative(format);
    Decoder decoder(context, ZKDataGetChars(data), slots);
    size_t at = 0;
    Token token;
    bool bad = false;
    while (decoder.hasData() && nextToken(letters, at, token, bad) && decoder.decode(token)) {
    }
    if (bad)
        return (void)context.fail();
    result = int32_t(decoder.reached());
}
