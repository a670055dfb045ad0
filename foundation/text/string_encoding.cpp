// Turning strings into bytes and back.
#include <bit>

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/text/string_storage.h"
#include "foundation/text/unicode.h"

namespace {

constexpr unsigned kContinuationBits = 6;
constexpr uint8_t kContinuationMark = 0x80;
constexpr uint8_t kContinuationMask = (1u << kContinuationBits) - 1;
constexpr uint32_t kMaxSequenceLength = 4;
// Both by the length of the sequence.
constexpr uint8_t kLeadMarks[kMaxSequenceLength + 1] = {0, 0x00, 0xC0, 0xE0, 0xF0};
// Used both ways: sequenceLength() picks the shortest form by it, and decodeSequence() rejects
// forms longer than needed.
constexpr ZKCodepoint kSmallestCodepoints[kMaxSequenceLength + 1] = {0, 0, 0x80, 0x800, 0x10000};

using Bytes = std::span<const uint8_t>;

bool isAscii(Bytes bytes)
{
    // Gathering the bits of all bytes needs one comparison at the end instead of one per byte.
    // Empty input counts as ASCII.
    uint8_t all = 0;
    for (uint8_t byte : bytes)
        all |= byte;
    return all < kZKAsciiLimit;
}

uint32_t sequenceLength(ZKCodepoint codepoint)
{
    uint32_t length = 1;
    while (length < kMaxSequenceLength && codepoint >= kSmallestCodepoints[length + 1])
        ++length;
    return length;
}

// Answers the length of the sequence that the bytes start with, or 0 if that is malformed. Encoded surrogates pass.
uint32_t decodeSequence(Bytes bytes, ZKCodepoint& codepoint)
{
    // There must be at least one byte. C3 A9 has two leading ones; taking off the mark C0 leaves
    // 3, and adding the six bits 29 gives 0xE9.
    codepoint = bytes[0];
    uint32_t length = std::countl_one(bytes[0]);
    if (length == 0)
        return 1;
    // One leading one marks a continuation byte, which cannot begin a sequence. The check against
    // the size must come before subspan(), which requires the bytes to be there.
    if (length == 1 || length > kMaxSequenceLength || length > bytes.size())
        return 0;

    codepoint -= kLeadMarks[length];
    for (uint8_t byte : bytes.subspan(1, length - 1)) {
        if ((byte & ~kContinuationMask) != kContinuationMark)
            return 0;
        codepoint = codepoint << kContinuationBits | (byte & kContinuationMask);
    }
    // C0 80 would decode to 0, below the 0x80 that two bytes are for, so it counts as malformed.
    return codepoint >= kSmallestCodepoints[length] && codepoint <= kZKLastCodepoint ? length : 0;
}

// Only measures when there is no buffer.
size_t encodeUTF8(ZKTextView text, uint8_t* bytes, size_t capacity)
{
    size_t size = 0;
    for (uint32_t index = 0; index < text.length();) {
        ZKCodepoint codepoint = text.codepointAt(index);
        index += ZKUnicodeUnitCount(codepoint);
        uint32_t length = sequenceLength(codepoint);
        if (bytes) {
            // Stops before a sequence that does not fit, so the buffer never ends in part of one.
            // As size never exceeds capacity here, the subtraction cannot wrap.
            if (length > capacity - size)
                break;
            // Continuation bytes are filled from the last to the first, each taking the lowest six
            // bits. For 0xE9, A9 is written at 1 and the 3 that is left joins C0 to give C3.
            for (uint32_t i = length - 1; i > 0; --i, codepoint >>= kContinuationBits)
                bytes[size + i] = kContinuationMark | (codepoint & kContinuationMask);
            bytes[size] = static_cast<uint8_t>(kLeadMarks[length] | codepoint);
        }
        size += length;
    }
    return size;
}

// The text as UTF-8, which for ASCII is a plain copy.
class UTF8Form {
public:
    // The size is worked out once, so callers can allocate before writeTo(). Only a view is held,
    // so the string must stay alive and unchanged until then. The members are initialised in the
    // order of their declaration, and m_size needs the two before it.
    explicit UTF8Form(ZKStringRef string)
        : m_text(ZKStringGetView(string)),
          m_isAscii(m_text.isNative() && isAscii({m_text.nativeChars(), m_text.length()})),
          m_size(m_isAscii ? m_text.length() : encodeUTF8(m_text, nullptr, 0))
    {}

    size_t size() const { return m_size; }

    void writeTo(char* bytes) const
    {
        if (m_isAscii)
            std::memcpy(bytes, m_text.data(), m_size);
        else
            encodeUTF8(m_text, reinterpret_cast<uint8_t*>(bytes), m_size);
    }

private:
    ZKTextView m_text;
    bool m_isAscii;
    size_t m_size;
};

// Room for `count` elements and a terminator, which is written here.
template <typename Element>
bool allocateTerminated(size_t count, Element*& buffer)
{
    // Keeps the size in bytes, terminator included, within 32 bits. With elements of 4 bytes the
    // largest count is 1073741822, which takes 4294967292 bytes.
    if (count >= UINT32_MAX / sizeof(Element))
        return ZKErrorThrowOutOfMemory();
    if (!ZKMemoryAllocate((count + 1) * sizeof(Element), buffer))
        return false;
    buffer[count] = 0;
    return true;
}

bool isByteSwapped(ZKStringEncoding encoding)
{
    // The encodings without LE or BE in their names match neither case, so they use the machine's
    // own order.
    if (std::endian::native == std::endian::little)
        return encoding == kZKStringEncodingUTF16BE || encoding == kZKStringEncodingUTF32BE;
    return encoding == kZKStringEncodingUTF16LE || encoding == kZKStringEncodingUTF32LE;
}

template <typename Word>
Word inByteOrder(Word word, ZKStringEncoding encoding)
{
    // Swapping is its own inverse, so decodeWords() and encodeWords() share this.
    if (!isByteSwapped(encoding))
        return word;
    if constexpr (sizeof(Word) == sizeof(uint16_t))
        return __builtin_bswap16(word);
    else
        return __builtin_bswap32(word);
}

bool decodeUTF8(Bytes bytes, ZKStringRef& result)
{
    auto size = static_cast<uint32_t>(bytes.size());
    // Empty input also leaves here, so size is not 0 below, where a capacity of 0 would make
    // ZKUTF8Decode() only measure.
    if (isAscii(bytes))
        return ZKStringCreateWithNativeChars(bytes.data(), size, result);

    // No sequence gives more units than it has bytes.
    ZKBlockPtr<ZKUniChar> units;
    return units.resize(size) &&
           ZKStringCreateWithChars(units.get(), ZKUTF8Decode(bytes.data(), size, units.get(), size), result);
}

// UTF-16 or UTF-32. A last partial word, and values that are no code points, are dropped.
template <typename Word>
bool decodeWords(Bytes bytes, ZKStringEncoding encoding, ZKStringRef& result)
{
    ZKBlockPtr<ZKUniChar> units;
    // One unit for every two bytes is enough for both widths, since a word of four bytes gives at
    // most a surrogate pair.
    if (!units.resize(bytes.size() / sizeof(ZKUniChar)))
        return false;

    uint32_t count = 0;
    for (; bytes.size() >= sizeof(Word); bytes = bytes.subspan(sizeof(Word))) {
        Word word;
        // The bytes need not be aligned for a Word, so they are copied rather than read through a
        // cast pointer.
        std::memcpy(&word, bytes.data(), sizeof(Word));
        ZKCodepoint codepoint = inByteOrder(word, encoding);
        if (codepoint <= kZKLastCodepoint)
            count += ZKStringCodepointToSurrogates(codepoint, units.get() + count);
    }
    return ZKStringCreateWithChars(units.get(), count, result);
}

template <typename Word>
bool encodeWords(bool (*convert)(ZKStringRef, Word*&, uint32_t&), ZKStringRef string, ZKStringEncoding encoding,
                 uint8_t*& bytes, uint32_t& size)
{
    Word* words;
    uint32_t count;
    if (!convert(string, words, count))
        return false;
    if constexpr (sizeof(Word) > 1) {
        for (Word& word : std::span(words, count))
            word = inByteOrder(word, encoding);
    }
    // The converted buffer itself is handed over, and the caller then owns it. Its terminator is
    // not counted in size.
    bytes = reinterpret_cast<uint8_t*>(words);
    size = count * sizeof(Word);
    return true;
}

bool isNativeEncoding(ZKStringEncoding encoding)
{
    return encoding == kZKStringEncodingASCII || encoding == kZKStringEncodingNative;
}

} // namespace

uint32_t ZKUTF8Encode(const ZKUniChar* units, uint32_t count, uint8_t* bytes, uint32_t capacity)
{
    // With a capacity of 0 the buffer is ignored and the result is the size needed. Otherwise it
    // is the number of bytes written, which may cover only part of the text.
    return static_cast<uint32_t>(encodeUTF8({units, count}, capacity > 0 ? bytes : nullptr, capacity));
}

uint32_t ZKUTF8SequenceLength(uint8_t lead)
{
    constexpr int kLongestOldForm = 6;
    const int ones = std::countl_one(lead);
    // Judges by the lead byte alone and admits up to six bytes, so FC answers 6 although
    // decodeSequence() rejects it. A continuation byte such as 80 answers 0.
    if (ones == 0)
        return 1;
    return ones == 1 || ones > kLongestOldForm ? 0 : static_cast<uint32_t>(ones);
}

uint32_t ZKUTF8DecodeOne(const uint8_t* bytes, size_t count, ZKCodepoint& codepoint)
{
    return count == 0 ? 0 : decodeSequence(Bytes(bytes, count), codepoint);
}

uint32_t ZKUTF8Decode(const uint8_t* bytes, uint32_t count, ZKUniChar* units, uint32_t capacity)
{
    uint32_t written = 0;
    for (Bytes rest(bytes, count); !rest.empty();) {
        ZKCodepoint codepoint;
        uint32_t length = decodeSequence(rest, codepoint);
        // A malformed sequence costs just its first byte, and decoding resumes at the next. C3 41
        // thus drops C3 but keeps the "A".
        rest = rest.subspan(std::max(length, 1u));
        if (length == 0)
            continue;

        uint32_t unitCount = ZKUnicodeUnitCount(codepoint);
        if (capacity > 0) {
            // A surrogate pair is not split: if only one unit of room is left, decoding stops
            // before it.
            if (unitCount > capacity - written)
                break;
            if (unitCount == 1)
                units[written] = static_cast<ZKUniChar>(codepoint);
            else
                ZKUnicodeCodepointToUTF16(codepoint, units + written);
        }
        written += unitCount;
    }
    return written;
}

bool ZKStringCreateWithBytes(const uint8_t* bytes, uint32_t count, ZKStringEncoding encoding, ZKStringRef& result)
{
    // Empty input succeeds whatever the encoding, even one that the switch would refuse.
    if (count == 0 || isNativeEncoding(encoding))
        return ZKStringCreateWithNativeChars(bytes, count, result);

    switch (encoding) {
    case kZKStringEncodingUTF8:
        return decodeUTF8({bytes, count}, result);
    case kZKStringEncodingUTF16:
    case kZKStringEncodingUTF16LE:
    case kZKStringEncodingUTF16BE:
        return decodeWords<ZKUniChar>({bytes, count}, encoding, result);
    case kZKStringEncodingUTF32:
    case kZKStringEncodingUTF32LE:
    case kZKStringEncodingUTF32BE:
        return decodeWords<ZKCodepoint>({bytes, count}, encoding, result);
    default:
        return false;
    }
}

bool ZKStringCreateWithBytesAndRelease(uint8_t* bytes, uint32_t count, ZKStringEncoding encoding, ZKStringRef& result)
{
    if (isNativeEncoding(encoding))
        return ZKStringCreateWithNativeCharsAndRelease(bytes, count, result);
    if (!ZKStringCreateWithBytes(bytes, count, encoding, result))
        return false;
    // Reached only on success; if the conversion fails, the caller still owns the bytes.
    ZKMemoryDeallocate(bytes);
    return true;
}

bool ZKStringCreateWithUTF8(std::string_view bytes, ZKStringRef& result)
{
    if (bytes.size() > UINT32_MAX)
        return ZKErrorThrowOutOfMemory();
    return decodeUTF8({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, result);
}

bool ZKStringCreateWithDataAsLatin1(ZKDataRef data, ZKStringRef& result)
{
    Bytes bytes = ZKDataGetBytes(data);
    if (bytes.empty())
        return ZKStringCopy(kZKEmptyString, result);
    ZKStringRef string = ZKStringAllocate(bytes.size(), ZKTextStorage::Wide);
    if (!string)
        return false;
    // Latin-1 codes equal the first 256 code points of Unicode, so widening each byte is the whole
    // conversion.
    std::copy(bytes.begin(), bytes.end(), static_cast<ZKUniChar*>(string->chars));
    result = string;
    return true;
}

bool ZKStringDecode(ZKDataRef data, ZKStringEncoding encoding, ZKStringRef& result)
{
    return ZKStringCreateWithBytes(ZKDataGetBytePtr(data), ZKDataGetLength(data), encoding, result);
}

bool ZKStringDecodeAndRelease(ZKDataRef data, ZKStringEncoding encoding, ZKStringRef& result)
{
    if (!ZKStringDecode(data, encoding, result))
        return false;
    // The data is released only after decoding succeeds, so on failure the caller keeps its
    // reference.
    ZKValueRelease(data);
    return true;
}

bool ZKStringConvertToBytes(ZKStringRef string, ZKStringEncoding encoding, uint8_t*& bytes, uint32_t& count)
{
    switch (encoding) {
    case kZKStringEncodingASCII:
        return ZKStringConvertToAscii(string, bytes, count);
    case kZKStringEncodingNative:
        return ZKStringConvertToNative(string, bytes, count);
    case kZKStringEncodingUTF8:
        return encodeWords(ZKStringConvertToUTF8, string, encoding, bytes, count);
    case kZKStringEncodingUTF16:
    case kZKStringEncodingUTF16LE:
    case kZKStringEncodingUTF16BE:
        return encodeWords(ZKStringConvertToUnicode, string, encoding, bytes, count);
    case kZKStringEncodingUTF32:
    case kZKStringEncodingUTF32LE:
    case kZKStringEncodingUTF32BE:
        return encodeWords(ZKStringConvertToUTF32, string, encoding, bytes, count);
    default:
        return false;
    }
}

bool ZKStringEncode(ZKStringRef string, ZKStringEncoding encoding, ZKDataRef& result)
{
    ZKBlockPtr<uint8_t> bytes;
    uint32_t count;
    if (!ZKStringConvertToBytes(string, encoding, bytes.out(), count) ||
        !ZKDataCreateWithBytesAndRelease(bytes.get(), count, result))
        return false;
    // The new data object has taken over the bytes, so the block pointer must let go of them or
    // they would be freed twice. On the failing path it still frees them.
    bytes.release();
    return true;
}

bool ZKStringEncodeAndRelease(ZKStringRef string, ZKStringEncoding encoding, ZKDataRef& result)
{
    if (!ZKStringEncode(string, encoding, result))
        return false;
    ZKValueRelease(string);
    return true;
}

bool ZKStringConvertToNative(ZKStringRef string, ZKNativeChar*& chars, uint32_t& count)
{
    if (!allocateTerminated(ZKStringGetLength(string), chars))
        return false;
    count = ZKStringGetNativeChars(string, kZKRangeAll, chars);
    return true;
}

bool ZKStringConvertToAscii(ZKStringRef string, ZKNativeChar*& chars, uint32_t& count)
{
    if (!ZKStringConvertToNative(string, chars, count))
        return false;
    // The conversion to native comes first, so codes that are valid there but not in ASCII are
    // replaced in place, one for one, and the count stays the same.
    std::replace_if(
        chars, chars + count, [](ZKNativeChar code) { return code >= kZKAsciiLimit; }, kZKNativeSubstituteChar);
    return true;
}

bool ZKStringNormalizeAndConvertToNative(ZKStringRef string, ZKNativeChar*& chars, uint32_t& count)
{
    // Composing first turns "e" followed by U+0301 into the single U+00E9, which can then be
    // converted as one character instead of two.
    ZKRef<ZKStringRef> composed;
    return ZKStringNormalizedCopyNFC(string, composed.out()) && ZKStringConvertToNative(composed, chars, count);
}

bool ZKStringConvertToCString(ZKStringRef string, char*& chars)
{
    if (!allocateTerminated(ZKStringGetLength(string), chars))
        return false;
    ZKTextConvert(ZKStringGetView(string), chars, ZKTextStorage::Native);
    return true;
}

bool ZKStringNormalizeAndConvertToCString(ZKStringRef string, char*& chars)
{
    ZKRef<ZKStringRef> composed;
    return ZKStringNormalizedCopyNFC(string, composed.out()) && ZKStringConvertToCString(composed, chars);
}

bool ZKStringConvertToUnicode(ZKStringRef string, ZKUniChar*& units, uint32_t& count)
{
    if (!allocateTerminated(ZKStringGetLength(string), units))
        return false;
    count = ZKStringGetChars(string, kZKRangeAll, units);
    return true;
}

bool ZKStringConvertToWString(ZKStringRef string, ZKUniChar*& units)
{
    uint32_t count;
    return ZKStringConvertToUnicode(string, units, count);
}

bool ZKStringConvertToUTF8WithSize(ZKStringRef string, char*& bytes, size_t& size)
{
    // One form serves both the measuring and the writing, so the buffer is exactly the size that
    // writeTo() fills.
    UTF8Form form(string);
    if (!allocateTerminated(form.size(), bytes))
        return false;
    form.writeTo(bytes);
    size = form.size();
    return true;
}

bool ZKStringConvertToUTF8(ZKStringRef string, char*& bytes, uint32_t& count)
{
    size_t size;
    if (!ZKStringConvertToUTF8WithSize(string, bytes, size))
        return false;
    count = static_cast<uint32_t>(size);
    return true;
}

bool ZKStringConvertToUTF8String(ZKStringRef string, char*& bytes)
{
    size_t size;
    return ZKStringConvertToUTF8WithSize(string, bytes, size);
}

std::string ZKStringToStdUTF8(ZKStringRef string)
{
    UTF8Form form(string);
    std::string bytes(form.size(), '\0');
    form.writeTo(bytes.data());
    return bytes;
}

bool ZKStringConvertToUTF32(ZKStringRef string, ZKCodepoint*& codepoints, uint32_t& count)
{
    ZKTextView text = ZKStringGetView(string);
    ZKBlockPtr<ZKCodepoint> buffer;
    // No code point takes less than one unit, so the text's length is always room enough.
    if (!allocateTerminated(text.length(), buffer.out()))
        return false;

    uint32_t written = 0;
    for (uint32_t index = 0; index < text.length();) {
        ZKCodepoint codepoint = text.codepointAt(index);
        index += ZKUnicodeUnitCount(codepoint);
        // The index has already moved on, so an unpaired high surrogate makes the conversion fail
        // unless it is the last unit, which is kept. The block pointer frees the buffer on
        // failure.
        if (ZKUnicodeIsHighSurrogate(codepoint) && index < text.length())
            return false;
        buffer[written++] = codepoint;
    }
    // allocateTerminated() put its terminator after text.length() elements, which is too far once
    // pairs have been joined: "a" and one pair are 3 units but 2 code points, so the end is marked
    // again at 2.
    buffer[written] = 0;
    codepoints = buffer.release();
    count = written;
    return true;
}
