// Reading from files, drivers, processes and standard input: until a terminator, or for a number of units.

#include "exec/engine/time_units.h"
#include "exec/files/channel_reader.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "foundation/text/native.h"
#include "foundation/text/text_view.h"
#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/variable.h"
#include "lang/variable_reference.h"
#include "support/exec_errors.h"
#include "system/io_handle.h"
#include "system/services.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cinttypes>
#include <cstring>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kReturn = u'\r';
constexpr char16_t kVerticalTab = u'\v';
constexpr char16_t kLineSeparator = u'\u2028';
constexpr char16_t kParagraphSeparator = u'\u2029';
constexpr ZKUniChar kEndOfTransmission = 4;
constexpr int kStandardInput = 0;
// A line end of two characters takes two units at most.
constexpr size_t kLineEndRoom = 2;

void appendCodepoint(std::u16string& text, ZKCodepoint codepoint)
{
    ZKUniChar units[2];
    text.append(units, ZKStringCodepointToSurrogates(codepoint, units));
}

// The characters of the Unicode White_Space property.
bool isWhiteSpace(ZKCodepoint codepoint)
{
    switch (codepoint) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return codepoint >= 0x2000 && codepoint <= 0x200A;
    }
}

bool isAscii(std::u16string_view text)
{
    return std::ranges::all_of(text, [](char16_t unit) { return unit < kZKAsciiLimit; });
}

std::u16string normalized(std::u16string text)
{
    // Plain ASCII is its own normal form.
    if (isAscii(text))
        return text;
    ZKRef<ZKStringRef> string;
    ZKRef<ZKStringRef> composed;
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(text.data()), text.size(), string.out()) ||
        !ZKStringNormalizedCopyNFC(string, composed.out()))
        return text;
    std::u16string result(ZKStringGetLength(composed), u'\0');
    ZKStringGetChars(composed, ZKRangeMake(0, result.size()), reinterpret_cast<ZKUniChar*>(result.data()));
    return result;
}

std::u16string unitsOf(ZKStringRef string)
{
    std::u16string units(ZKStringGetLength(string), u'\0');
    ZKStringGetChars(string, ZKRangeMake(0, units.size()), reinterpret_cast<ZKUniChar*>(units.data()));
    return units;
}

// Each line end takes no more units than it did, so the text is rewritten where it stands. Native characters include
// no line or paragraph separator.
template <typename Text>
void normalizeLineEnds(Text& text)
{
    using Unit = typename Text::value_type;
    constexpr bool kHasSeparators = sizeof(Unit) > 1;
    const auto isLineEnd = [](Unit unit) {
        if constexpr (kHasSeparators)
            return unit == kReturn || unit == kLineFeed || unit == kLineSeparator || unit == kParagraphSeparator;
        return unit == kReturn || unit == kLineFeed;
    };
    // Most of a line is plain text, which stays where it is.
    size_t length = static_cast<size_t>(std::ranges::find_if(text, isLineEnd) - text.begin());
    for (size_t index = length; index < text.size(); ++index) {
        const Unit unit = text[index];
        if (unit == kReturn || unit == kLineFeed) {
            // A return and a line feed together, in either order, are one line end.
            const Unit partner = unit == kReturn ? kLineFeed : kReturn;
            if (index + 1 < text.size() && text[index + 1] == partner)
                ++index;
            text[length++] = kLineFeed;
            continue;
        }
        if constexpr (kHasSeparators) {
            if (unit == kParagraphSeparator || unit == kLineSeparator) {
                text[length++] = unit == kParagraphSeparator ? kLineFeed : kVerticalTab;
                continue;
            }
        }
        text[length++] = unit;
    }
    text.resize(length);
}

// Whether the encoding being read takes a byte for each unit, in which alone a LF after a CR is looked for.
enum class UnitWidth : bool { Wide, Byte };

// After a CR that ends a line, a LF that follows makes one line end with it, and is consumed. The next byte is mostly
// at hand already, and is looked at where it stands.
bool skipLineFeedAfterReturn(ZKChannelReader& reader, UnitWidth width)
{
    const bool bytewise = width == UnitWidth::Byte;
    const std::string_view next = bytewise ? reader.bytesBefore({}) : std::string_view();
    if (!next.empty()) {
        if (next.front() != static_cast<char>(kLineFeed))
            return false;
        reader.skipBytes(1);
        return true;
    }
    reader.setWaits(false);
    uint8_t byte = 0;
    bool joined = false;
    if (bytewise && reader.readByte(byte)) {
        joined = byte == kLineFeed;
        if (!joined)
            reader.putBack(byte);
    }
    if (reader.status() == ZKReadStatus::EndOfInput)
        reader.setStatus(ZKReadStatus::Normal);
    reader.setWaits(true);
    return joined;
}

// The text then ends with the LF instead.
template <typename Text>
void joinLineFeedAfterReturn(ZKChannelReader& reader, UnitWidth width, Text& text)
{
    if (skipLineFeedAfterReturn(reader, width))
        text.back() = static_cast<typename Text::value_type>(kLineFeed);
}

// What a read until something counts: its terminators, or words, which end at white space.
enum class Counted : bool { Terminators, Words };

// Reading a text channel until the terminator has come `count` times, or in word mode until `count` words have.
class TextUntilReader {
public:
    TextUntilReader(ZKChannelReader& reader, std::u16string terminator, Counted counted)
        : m_reader(reader), m_terminator(normalized(std::move(terminator))), m_wordMode(counted == Counted::Words)
    {
        // With nothing to wait for, the reader takes what there is.
        if (!m_wordMode && m_terminator.empty())
            m_reader.setWaits(false);
        chooseRunStops();
    }

    void read(uint32_t count, std::u16string& text)
    {
        uint32_t found = 0;
        bool inWord = false;
        ZKCodepoint codepoint = 0;
        while (found < count) {
            appendRun(text);
            if (!m_reader.readCodepoint(codepoint))
                break;
            appendCodepoint(text, codepoint);
            // Every code point read is kept; white space counts a word only when it ends one.
            if (m_wordMode) {
                const bool isSpace = isWhiteSpace(codepoint);
                found += isSpace && inWord;
                inWord = !isSpace;
                continue;
            }
            if (!m_terminator.empty() && endsWithTerminator(text, codepoint))
                ++found;
        }
    }

private:
    // Runs of plain characters are taken a block at a time, up to the terminator and, for lines, a CR. This is for a
    // terminator of one ASCII character in a channel of one byte for each character, or of UTF-8.
    void chooseRunStops()
    {
        const ZKFileEncoding encoding = m_reader.encoding();
        const bool bytewise = encoding == ZKFileEncoding::Native || encoding == ZKFileEncoding::Text;
        if (m_wordMode || m_terminator.size() != 1 || m_terminator.front() >= kZKAsciiLimit ||
            !(bytewise || encoding == ZKFileEncoding::UTF8))
            return;
        m_runStops.push_back(static_cast<char>(m_terminator.front()));
        if (m_terminator.front() == kLineFeed)
            m_runStops.push_back(static_cast<char>(kReturn));
        m_runDecodesUtf8 = !bytewise;
    }

    void appendRun(std::u16string& text)
    {
        if (m_runStops.empty())
            return;
        const std::string_view bytes = m_reader.bytesBefore(m_runStops);
        if (bytes.empty())
            return;
        const size_t start = text.size();
        // UTF-8 takes no more units than bytes; the room after them is for the line end that stopped the run.
        text.reserve(start + bytes.size() + kLineEndRoom);
        text.resize(start + bytes.size());
        char16_t* units = text.data() + start;
        size_t consumed = bytes.size();
        size_t written = consumed;
        if (m_runDecodesUtf8) {
            consumed = decodeUtf8(bytes, units, written);
        } else {
            for (const char byte : bytes)
                *units++ = ZKNativeCharToUnicode(static_cast<ZKNativeChar>(byte));
        }
        text.resize(start + written);
        m_reader.skipBytes(consumed);
    }

    // Decodes as the reader would one by one, up to what it would take as malformed, which is left for it. Answers
    // the bytes decoded, and the units written in `written`.
    static size_t decodeUtf8(std::string_view bytes, char16_t* units, size_t& written)
    {
        const auto* next = reinterpret_cast<const uint8_t*>(bytes.data());
        const auto* end = next + bytes.size();
        char16_t* out = units;
        while (next != end) {
            // The longer forms of old fail to decode and stop the run as well.
            ZKCodepoint codepoint = 0;
            const size_t length = ZKUTF8DecodeOne(next, static_cast<size_t>(end - next), codepoint);
            if (length == 0)
                break;
            out += ZKStringCodepointToSurrogates(codepoint, out);
            next += length;
        }
        written = static_cast<size_t>(out - units);
        return static_cast<size_t>(next - reinterpret_cast<const uint8_t*>(bytes.data()));
    }

    bool endsWithTerminator(std::u16string& text, ZKCodepoint codepoint)
    {
        m_compared.push_back(static_cast<char16_t>(codepoint));
        if (m_compared.size() >= m_terminator.size() && m_compared.ends_with(m_terminator))
            return true;
        // A CR ends a line as LF does, and a CR LF pair is one line end.
        if (m_terminator.front() != kLineFeed || codepoint != kReturn)
            return false;
        if (m_terminator.size() == 1)
            joinLineFeed(text);
        return true;
    }

    void joinLineFeed(std::u16string& text)
    {
        const bool bytewise =
            m_reader.encoding() != ZKFileEncoding::UTF16 && m_reader.encoding() != ZKFileEncoding::UTF16LE &&
            m_reader.encoding() != ZKFileEncoding::UTF16BE && m_reader.encoding() < ZKFileEncoding::UTF32;
        joinLineFeedAfterReturn(m_reader, bytewise ? UnitWidth::Byte : UnitWidth::Wide, text);
    }

    ZKChannelReader& m_reader;
    std::u16string m_terminator;
    std::u16string m_compared;
    bool m_wordMode;
    std::string m_runStops;
    bool m_runDecodesUtf8 = false;
};

// Reading lines whose characters are native as they stand, a run at a time: every byte of a channel of one byte for
// each character, and ASCII in UTF-8. The text stays in native characters from the channel to the string.
class NativeLineReader {
    static constexpr char kStopBytes[] = {static_cast<char>(kLineFeed), static_cast<char>(kReturn)};
    static constexpr std::string_view kStops = {kStopBytes, std::size(kStopBytes)};

public:
    // Whether a channel's lines start out this way.
    static bool suits(ZKFileEncoding encoding)
    {
        return encoding == ZKFileEncoding::Native || encoding == ZKFileEncoding::Text ||
               encoding == ZKFileEncoding::UTF8;
    }

    explicit NativeLineReader(ZKChannelReader& reader)
        : m_reader(reader), m_asciiOnly(reader.encoding() == ZKFileEncoding::UTF8)
    {}

    enum class WholeLine : uint8_t { Read, NotAtHand, NeedsDecoding };

    // One line that is all at hand becomes its string at once, ending with a LF. Nothing is read where it is not at
    // hand or needs decoding.
    WholeLine readWholeLine(ZKStringRef spare, ZKRef<ZKStringRef>& string)
    {
        const std::string_view line = m_reader.bytesThrough(kStops);
        if (line.empty())
            return WholeLine::NotAtHand;
        if (!isPlain(line))
            return WholeLine::NeedsDecoding;
        if (!makeLine(line, spare, string))
            return WholeLine::NotAtHand;
        m_reader.skipBytes(line.size());
        if (line.back() == kReturn)
            skipLineFeedAfterReturn(m_reader, UnitWidth::Byte);
        return WholeLine::Read;
    }

    // Reads until `count` lines have ended or the input does. False where a character needs decoding: what came
    // before it is in `chars` and `found`, and it is the next to be read.
    bool read(uint32_t count, std::string& chars, uint32_t& found)
    {
        const bool ended = readUntilDecoding(count, chars, found);
        // Without a CR every line end is a LF already.
        if (ended && m_sawReturn)
            normalizeLineEnds(chars);
        return ended;
    }

private:
    bool readUntilDecoding(uint32_t count, std::string& chars, uint32_t& found)
    {
        while (found < count) {
            // Mostly the whole line is at hand, its end included.
            if (const std::string_view line = m_reader.bytesThrough(kStops); isPlain(line)) {
                chars.append(line);
                m_reader.skipBytes(line.size());
                endLine(chars, found);
                continue;
            }
            if (!appendRun(chars))
                return false;
            uint8_t byte = 0;
            if (!m_reader.readByte(byte))
                return true;
            if (needsDecoding(byte)) {
                m_reader.putBack(byte);
                return false;
            }
            chars.push_back(static_cast<char>(byte));
            if (byte == kLineFeed || byte == kReturn)
                endLine(chars, found);
        }
        return true;
    }

    // After a line end, which is the last character so far.
    void endLine(std::string& chars, uint32_t& found)
    {
        ++found;
        if (chars.back() != kReturn)
            return;
        m_sawReturn = true;
        joinLineFeedAfterReturn(m_reader, UnitWidth::Byte, chars);
    }

    bool isPlain(std::string_view bytes) const
    {
        return !bytes.empty() && (!m_asciiOnly || asciiLength(bytes) == bytes.size());
    }

    bool needsDecoding(uint8_t byte) const { return m_asciiOnly && byte >= kZKAsciiLimit; }

    // A line that ends with a CR ends with a LF instead. Only a line that ends with a LF goes into the spare string:
    // after a CR the read goes on to look for a LF, and may yet fail, which must leave `it` as it was.
    static bool makeLine(std::string_view line, ZKStringRef spare, ZKRef<ZKStringRef>& string)
    {
        const auto length = static_cast<uint32_t>(line.size());
        if (line.back() == kLineFeed)
            return makeString({reinterpret_cast<const ZKNativeChar*>(line.data()), length}, spare, string);
        std::array<ZKNativeChar, ZKChannelReader::kMostBytesAtHand> chars;
        assert(line.size() <= chars.size());
        std::memcpy(chars.data(), line.data(), line.size());
        chars[line.size() - 1] = static_cast<ZKNativeChar>(kLineFeed);
        return ZKStringCreateWithNativeChars(chars.data(), length, string.out());
    }

    // Into the spare string where it fits. A script that let go of the line before will likely let go of this one
    // too, so a new string then has room for the lines that follow.
    static bool makeString(ZKTextView text, ZKStringRef spare, ZKRef<ZKStringRef>& string)
    {
        if (!spare)
            return ZKStringCreateWithNativeChars(text.nativeChars(), text.length(), string.out());
        if (ZKStringRefill(spare, text, nullptr)) {
            string = ZKRef<ZKStringRef>::retain(spare);
            return true;
        }
        return ZKStringCreateRefillable(text, nullptr, ZKStringRefillCapacity(text.length()), string.out());
    }

    static size_t asciiLength(std::string_view bytes)
    {
        const auto end = std::ranges::find_if(bytes, [](char byte) { return uint8_t(byte) >= kZKAsciiLimit; });
        return static_cast<size_t>(end - bytes.begin());
    }

    // The bytes at hand before the next line end; false when one of them needs decoding.
    bool appendRun(std::string& chars)
    {
        const std::string_view run = m_reader.bytesBefore(kStops);
        const size_t length = m_asciiOnly ? asciiLength(run) : run.size();
        // Room for the line end that stopped the run.
        chars.reserve(chars.size() + length + kLineEndRoom);
        chars.append(run.substr(0, length));
        m_reader.skipBytes(length);
        return length == run.size();
    }

    ZKChannelReader& m_reader;
    bool m_asciiOnly;
    bool m_sawReturn = false;
};

// True when the lines were read. Otherwise what was read is in the value's text and in `found`, and decoding goes on
// from there.
bool readNativeLines(ZKChannelReader& reader, uint32_t count, ZKReadValue& value, uint32_t& found)
{
    using enum NativeLineReader::WholeLine;
    NativeLineReader lines(reader);
    if (count == 1) {
        const NativeLineReader::WholeLine whole = lines.readWholeLine(value.spare, value.string);
        if (whole != NotAtHand)
            return whole == Read;
    }
    if (lines.read(count, value.native, found))
        return true;
    for (const char byte : std::exchange(value.native, {}))
        value.text.push_back(ZKNativeCharToUnicode(static_cast<ZKNativeChar>(byte)));
    return false;
}

void readLines(ZKChannelReader& reader, uint32_t count, ZKReadValue& value)
{
    uint32_t found = 0;
    if (NativeLineReader::suits(reader.encoding()) && value.text.empty() &&
        readNativeLines(reader, count, value, found))
        return;
    TextUntilReader(reader, u"\n", Counted::Terminators).read(count - found, value.text);
}

// Reading binary data until the terminator has come `count` times, or in word mode until `count` words have.
void readBinaryUntil(ZKChannelReader& reader, const std::string& terminator, Counted counted, uint32_t count,
                     std::string& bytes)
{
    const bool wordMode = counted == Counted::Words;
    if (!wordMode && terminator.empty()) {
        reader.setWaits(false);
        reader.readToEnd(bytes);
        return;
    }
    reader.setGivesUpWhenTimeIsUsedUp();
    uint32_t found = 0;
    bool inWord = false;
    uint8_t byte = 0;
    while (found < count && reader.readByte(byte)) {
        bytes.push_back(static_cast<char>(byte));
        // Every byte read is kept; white space counts a word only when it ends one.
        if (wordMode) {
            const bool isSpace = std::isspace(byte) != 0;
            found += isSpace && inWord;
            inWord = !isSpace;
            continue;
        }
        if (std::string_view(bytes).ends_with(terminator))
            ++found;
    }
}

size_t bytesPerUnit(ZKReadUnit unit)
{
    using enum ZKReadUnit;
    switch (unit) {
    case Int2:
    case UInt2:
        return 2;
    case Int4:
    case UInt4:
    case Real4:
        return 4;
    case Int8:
    case UInt8:
    case Real8:
        return 8;
    default:
        return 1;
    }
}

template <typename Number>
Number numberAt(const std::string& bytes, size_t index)
{
    Number number;
    std::memcpy(&number, bytes.data() + index * sizeof number, sizeof number);
    return number;
}

// int8 and uint8 are two host-order 32-bit words, the high one first.
template <typename Number>
Number longNumberAt(const std::string& bytes, size_t index)
{
    const uint64_t high = numberAt<uint32_t>(bytes, index * 2);
    const uint64_t low = numberAt<uint32_t>(bytes, index * 2 + 1);
    return static_cast<Number>((high << 32) | low);
}

// Integers in decimal, reals with six decimals.
template <typename Number>
std::string formatted(Number number)
{
    char text[64];
    if constexpr (std::is_floating_point_v<Number>)
        snprintf(text, sizeof text, "%f", static_cast<double>(number));
    else if constexpr (std::is_signed_v<Number>)
        snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(number));
    else
        snprintf(text, sizeof text, "%" PRIu64, static_cast<uint64_t>(number));
    return text;
}

std::string formattedNumber(const std::string& bytes, size_t index, ZKReadUnit unit)
{
    using enum ZKReadUnit;
    switch (unit) {
    case Int1:
        return formatted(numberAt<int8_t>(bytes, index));
    case UInt1:
        return formatted(numberAt<uint8_t>(bytes, index));
    case Int2:
        return formatted(numberAt<int16_t>(bytes, index));
    case UInt2:
        return formatted(numberAt<uint16_t>(bytes, index));
    case Int4:
        return formatted(numberAt<int32_t>(bytes, index));
    case UInt4:
        return formatted(numberAt<uint32_t>(bytes, index));
    case Int8:
        return formatted(longNumberAt<int64_t>(bytes, index));
    case UInt8:
        return formatted(longNumberAt<uint64_t>(bytes, index));
    case Real4:
        return formatted(numberAt<float>(bytes, index));
    default:
        return formatted(numberAt<double>(bytes, index));
    }
}

void appendFormattedNumber(std::string& text, const std::string& bytes, size_t index, ZKReadUnit unit)
{
    if (index != 0)
        text.push_back(',');
    text.append(formattedNumber(bytes, index, unit));
}

bool isCharacterUnit(ZKReadUnit unit)
{
    using enum ZKReadUnit;
    return unit == Byte || unit == Character || unit == Codepoint || unit == Codeunit;
}

bool isNumberUnit(ZKReadUnit unit)
{
    using enum ZKReadUnit;
    return (unit >= Int1 && unit <= Int8) || unit == Real4 || unit == Real8 || (unit >= UInt1 && unit <= UInt8);
}

// Bytes and numbers of a native or binary channel.
void readBinaryUnits(ZKChannelReader& reader, uint32_t count, ZKReadUnit unit, ZKReadValue& value)
{
    if (!isCharacterUnit(unit) && !isNumberUnit(unit))
        return reader.setStatus(ZKReadStatus::Error);
    const size_t size = bytesPerUnit(unit);
    std::string bytes;
    reader.readBytes(size * count, bytes);
    if (isCharacterUnit(unit) && reader.encoding() == ZKFileEncoding::Binary) {
        value.bytes = std::move(bytes);
        return;
    }
    if (isCharacterUnit(unit)) {
        for (const char byte : bytes)
            value.text.push_back(ZKNativeCharToUnicode(static_cast<ZKNativeChar>(byte)));
        return;
    }
    // What did not arrive reads as 0.
    bytes.resize(size * count, '\0');
    std::string numbers;
    for (size_t index = 0; index < count; ++index)
        appendFormattedNumber(numbers, bytes, index, unit);
    value.text.assign(numbers.begin(), numbers.end());
}

// Whether the last code point of the text has begun a character of its own.
bool startsNewCharacter(const std::u16string& text)
{
    ZKRef<ZKStringRef> string;
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(text.data()), text.size(), string.out()))
        return false;
    return ZKStringCountGraphemesInRange(string, ZKRangeMake(0, text.size())) > 1;
}

void readTextCharacters(ZKChannelReader& reader, uint32_t count, std::u16string& text)
{
    for (uint32_t read = 0; read < count; ++read) {
        std::u16string character;
        ZKCodepoint codepoint = 0;
        while (reader.readCodepoint(codepoint)) {
            std::u16string longer = character;
            appendCodepoint(longer, codepoint);
            if (!character.empty() && startsNewCharacter(longer)) {
                reader.keepAhead(codepoint);
                break;
            }
            character = std::move(longer);
        }
        if (character.empty())
            return;
        text += character;
        // The input ended while the last character was being put together: that is for the next read to report.
        if (read + 1 == count && reader.status() == ZKReadStatus::EndOfInput)
            reader.setStatus(ZKReadStatus::Normal);
    }
}

void readTextUnits(ZKChannelReader& reader, uint32_t count, ZKReadUnit unit, std::u16string& text)
{
    if (unit == ZKReadUnit::Character)
        return readTextCharacters(reader, count, text);
    if (unit != ZKReadUnit::Codepoint && unit != ZKReadUnit::Codeunit)
        return reader.setStatus(ZKReadStatus::Error);
    ZKCodepoint codepoint = 0;
    for (uint32_t read = 0; read < count && reader.readCodepoint(codepoint); ++read) {
        appendCodepoint(text, codepoint);
        // A high surrogate read as a unit of its own waits for its partner.
        if (unit == ZKReadUnit::Codepoint && ZKUnicodeIsHighSurrogate(codepoint) && reader.readCodepoint(codepoint))
            appendCodepoint(text, codepoint);
    }
}

} // namespace

void ZKFilesReadUnits(ZKChannelReader& reader, uint32_t count, ZKReadUnit unit, ZKReadValue& value)
{
    const bool isBinary = reader.encoding() == ZKFileEncoding::Binary;
    switch (unit) {
    case ZKReadUnit::Item:
        return isBinary ? readBinaryUntil(reader, ",", Counted::Terminators, count, value.bytes)
                        : TextUntilReader(reader, u",", Counted::Terminators).read(count, value.text);
    case ZKReadUnit::Line:
        return isBinary ? readBinaryUntil(reader, "\n", Counted::Terminators, count, value.bytes)
                        : readLines(reader, count, value);
    case ZKReadUnit::Word:
        return isBinary ? readBinaryUntil(reader, {}, Counted::Words, count, value.bytes)
                        : TextUntilReader(reader, {}, Counted::Words).read(count, value.text);
    default:
        break;
    }
    if (isBinary || reader.encoding() == ZKFileEncoding::Native || reader.encoding() == ZKFileEncoding::Text)
        return readBinaryUnits(reader, count, unit, value);
    readTextUnits(reader, count, unit, value.text);
}

void ZKFilesReadUntil(ZKChannelReader& reader, ZKStringRef terminator, ZKReadValue& value)
{
    const bool isBinary = reader.encoding() == ZKFileEncoding::Binary;
    const bool toTheEnd =
        ZKStringGetLength(terminator) == 1 && ZKStringGetCharAtIndex(terminator, 0) == kEndOfTransmission;
    if (toTheEnd) {
        std::string bytes;
        reader.readToEnd(bytes);
        if (isBinary) {
            value.bytes = std::move(bytes);
            return;
        }
        ZKRef<ZKStringRef> text;
        const ZKFileEncoding encoding = reader.encoding();
        const ZKStringEncoding decoding = encoding == ZKFileEncoding::Native || encoding == ZKFileEncoding::Text
                                              ? kZKStringEncodingNative
                                              : ZKFileEncodingToStringEncoding(encoding);
        if (!ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), decoding,
                                     text.out()))
            return reader.setStatus(ZKReadStatus::Error);
        value.text = unitsOf(text);
        return;
    }
    if (isBinary) {
        const std::string native = ZKStringToStdNative(terminator);
        return readBinaryUntil(reader, native, Counted::Terminators, 1, value.bytes);
    }
    TextUntilReader(reader, unitsOf(terminator), Counted::Terminators).read(1, value.text);
}

namespace {

// ASCII, by far the commonest, is native text as it stands, and is made so without the general conversion.
bool createString(const std::u16string& text, ZKRef<ZKStringRef>& string)
{
    if (!isAscii(text))
        return ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(text.data()), text.size(), string.out());
    std::string native(text.size(), '\0');
    std::ranges::transform(text, native.begin(), [](char16_t unit) { return static_cast<char>(unit); });
    return ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(native.data()), native.size(),
                                         string.out());
}

} // namespace

std::u16string ZKFilesNormalizeLineEnds(std::u16string_view text)
{
    std::u16string result(text);
    normalizeLineEnds(result);
    return result;
}

namespace {

// The variable `it` of the running handler, or null.
ZKVariable* itVariable(ZKExecutionContext& context)
{
    ZKHandler* handler = context.handler();
    return handler ? handler->getItReference().getVariable(context) : nullptr;
}

// The string that `it` holds when nothing else holds it, for a line to be read into.
ZKRef<ZKStringRef> spareOfIt(ZKExecutionContext& context)
{
    const ZKVariable* it = itVariable(context);
    if (!it || !it->value().is(ZKExecValueType::String) || ZKValueGetRetainCount(it->value().string()) != 1)
        return nullptr;
    return ZKRef<ZKStringRef>::retain(it->value().string());
}

void finishRead(ZKExecutionContext& context, ZKReadStatus status, ZKReadValue& value, bool isTextChannel)
{
    switch (status) {
    case ZKReadStatus::TimedOut:
        context.setTheResultToCString("timed out");
        break;
    case ZKReadStatus::EndOfInput:
        context.setTheResultToCString("eof");
        break;
    case ZKReadStatus::Error:
        context.setTheResultToCString("error reading file");
        break;
    case ZKReadStatus::Normal:
        context.clearTheResult();
        break;
    }
    ZKExecValue it;
    if (value.string && value.string == value.spare) {
        // `it` holds the line already.
        if (ZKVariable* variable = itVariable(context))
            variable->notifyWatchers(context);
        return;
    }
    if (value.string) {
        it.set(std::move(value.string));
    } else if (!value.native.empty()) {
        ZKRef<ZKStringRef> string;
        if (context.check(ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(value.native.data()),
                                                        uint32_t(value.native.size()), string.out())))
            it.set(std::move(string));
    } else if (!value.text.empty()) {
        if (isTextChannel)
            normalizeLineEnds(value.text);
        ZKRef<ZKStringRef> string;
        if (context.check(createString(value.text, string)))
            it.set(std::move(string));
    } else if (!value.bytes.empty()) {
        ZKRef<ZKDataRef> data;
        if (context.check(ZKDataCreateWithBytes(value.bytes.data(), value.bytes.size(), data.out())))
            it.set(data);
    }
    context.setItToExecValue(std::move(it));
}

double secondsOf(ZKFunctionCode unit, double timeout)
{
    return unit == ZKFunctionCode::Undefined ? timeout : ZKSecondsFromTimeUnit(timeout, unit);
}

enum class At { Current, Start, End };

// Finds the file, moves to the position, and runs the read.
template <typename Read>
void readFromFile(ZKExecutionContext& context, ZKNameRef name, At at, int64_t offset, double seconds, Read read)
{
    const std::shared_ptr<ZKOpenFile> file = ZKFileRegistryFind(name);
    if (!file || !file->input || !ZKOpenModeReads(file->mode))
        return context.setTheResultToCString("file is not open for read");
    ZKIOHandle& handle = *file->input;
    ZKIOStatus moved = ZKIOStatus::Normal;
    if (at == At::Start)
        moved = offset < 0 ? ZKIOStatus::Error : ZKServicesSeekHandleSet(handle, offset);
    else if (at == At::End)
        moved = ZKServicesSeekHandleEnd(handle, offset);
    else
        ZKServicesSyncHandle(handle);
    if (moved != ZKIOStatus::Normal)
        return context.setTheResultToCString("error seeking in file");
    ZKReadValue value;
    value.spare = spareOfIt(context);
    ZKReadStatus status;
    {
        ZKChannelReader reader(context, handle, file->encoding, seconds);
        read(reader, value);
        status = reader.status();
    }
    if (!context.hasFailed())
        finishRead(context, status, value, file->encoding != ZKFileEncoding::Binary);
}

template <typename Read>
void readFromProcess(ZKExecutionContext& context, ZKNameRef name, double seconds, Read read)
{
    std::shared_ptr<ZKProcessRecord> process = ZKProcessRegistryFind(name);
    if (!process || !process->input || !ZKOpenModeReads(process->mode))
        return context.setTheResultToCString("process is not open for read");
    const std::shared_ptr<ZKIOHandle> input = process->input;
    const ZKFileEncoding encoding = process->encoding;
    ZKReadValue value;
    ZKReadStatus status;
    {
        ZKChannelReader reader(context, *input, encoding, seconds, std::move(process));
        read(reader, value);
        status = reader.status();
    }
    if (!context.hasFailed())
        finishRead(context, status, value, encoding != ZKFileEncoding::Binary);
}

// Bytes and binary numbers come as they are; text is in the locale's encoding.
ZKFileEncoding stdinEncoding(std::optional<ZKReadUnit> unit)
{
    return unit && (*unit == ZKReadUnit::Byte || isNumberUnit(*unit)) ? ZKFileEncoding::Binary
                                                                      : gZKSystem.standardTextEncoding;
}

// With a user interface, a terminal gives no input.
template <typename Read>
void readFromStdin(ZKExecutionContext& context, double seconds, ZKFileEncoding encoding, Read read)
{
    ZKIOHandle* input = gZKSystem.standardInput;
    const bool isTerminal = gZKServices && gZKServices->isInteractiveDescriptor(kStandardInput);
    if (!input || (!gZKSystem.noUserInterface && isTerminal)) {
        context.setTheResultToCString("eof");
        context.setItToEmpty();
        return;
    }
    ZKReadValue value;
    ZKReadStatus status;
    {
        ZKChannelReader reader(context, *input, encoding, seconds);
        read(reader, value);
        status = reader.status();
    }
    if (!context.hasFailed())
        finishRead(context, status, value, encoding != ZKFileEncoding::Binary);
}

auto unitsReader(uint32_t count, ZKReadUnit unit)
{
    return [=](ZKChannelReader& reader, ZKReadValue& value) { ZKFilesReadUnits(reader, count, unit, value); };
}

auto untilReader(ZKStringRef terminator)
{
    return [=](ZKChannelReader& reader, ZKReadValue& value) { ZKFilesReadUntil(reader, terminator, value); };
}

} // namespace

void ZKFilesExecReadFromFileOrDriverFor(ZKExecutionContext& context, bool, ZKNameRef name, uint32_t count,
                                        ZKReadUnit unit, ZKFunctionCode timeUnit, double timeout)
{
    readFromFile(context, name, At::Current, 0, secondsOf(timeUnit, timeout), unitsReader(count, unit));
}

void ZKFilesExecReadFromFileOrDriverAtFor(ZKExecutionContext& context, bool, ZKNameRef name, int64_t offset,
                                          uint32_t count, ZKReadUnit unit, ZKFunctionCode timeUnit, double timeout)
{
    readFromFile(context, name, At::Start, offset, secondsOf(timeUnit, timeout), unitsReader(count, unit));
}

void ZKFilesExecReadFromFileOrDriverAtEndForLegacy(ZKExecutionContext& context, bool, ZKNameRef name, int64_t offset,
                                                   uint32_t count, ZKReadUnit unit, ZKFunctionCode timeUnit,
                                                   double timeout)
{
    readFromFile(context, name, At::End, offset, secondsOf(timeUnit, timeout), unitsReader(count, unit));
}

void ZKFilesExecReadFromFileOrDriverUntil(ZKExecutionContext& context, bool, ZKNameRef name, ZKStringRef terminator,
                                          ZKFunctionCode timeUnit, double timeout)
{
    readFromFile(context, name, At::Current, 0, secondsOf(timeUnit, timeout), untilReader(terminator));
}

void ZKFilesExecReadFromFileOrDriverAtUntil(ZKExecutionContext& context, bool, ZKNameRef name, int64_t offset,
                                            ZKStringRef terminator, ZKFunctionCode timeUnit, double timeout)
{
    readFromFile(context, name, At::Start, offset, secondsOf(timeUnit, timeout), untilReader(terminator));
}

void ZKFilesExecReadFromFileOrDriverAtEndUntilLegacy(ZKExecutionContext& context, bool, ZKNameRef name, int64_t offset,
                                                     ZKStringRef terminator, ZKFunctionCode timeUnit, double timeout)
{
    readFromFile(context, name, At::End, offset, secondsOf(timeUnit, timeout), untilReader(terminator));
}

void ZKFilesExecReadFromProcessFor(ZKExecutionContext& context, ZKNameRef name, uint32_t count, ZKReadUnit unit,
                                   ZKFunctionCode timeUnit, double timeout)
{
    readFromProcess(context, name, secondsOf(timeUnit, timeout), unitsReader(count, unit));
}

void ZKFilesExecReadFromProcessUntil(ZKExecutionContext& context, ZKNameRef name, ZKStringRef terminator,
                                     ZKFunctionCode timeUnit, double timeout)
{
    // To the end means until the child has closed its output and ended, in binary mode as in text mode: what it
    // has written so far is often nothing yet.
    readFromProcess(context, name, secondsOf(timeUnit, timeout), untilReader(terminator));
}

void ZKFilesExecReadFromStdinFor(ZKExecutionContext& context, uint32_t count, ZKReadUnit unit, ZKFunctionCode timeUnit,
                                 double timeout)
{
    readFromStdin(context, secondsOf(timeUnit, timeout), stdinEncoding(unit), unitsReader(count, unit));
}

void ZKFilesExecReadFromStdinUntil(ZKExecutionContext& context, ZKStringRef terminator, ZKFunctionCode timeUnit,
                                   double timeout)
{
    readFromStdin(context, secondsOf(timeUnit, timeout), stdinEncoding(std::nullopt), untilReader(terminator));
}
