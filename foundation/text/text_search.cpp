// Searching runs of text in either storage.
#include "foundation/text/text_search.h"

#include <bit>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/internal/unaligned.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/text_filter.h"
#include "foundation/text/unicode.h"

namespace {

// Sixteen bytes that are compared at once.
using ByteBlock = uint8_t __attribute__((vector_size(16)));
using UnitBlock = uint16_t __attribute__((vector_size(16)));

template <typename Mask>
bool anySet(Mask mask)
{
    auto halves = std::bit_cast<std::array<uint64_t, 2>>(mask);
    return (halves[0] | halves[1]) != 0;
}

// A character in both of its cases, to compare a block with.
struct EitherCase {
    explicit EitherCase(ZKNativeChar code)
        : lowercase(ZKNativeCharLowercase(code)), uppercase(ZKNativeCharUppercase(lowercase))
    {}

    auto matches(const ZKNativeChar* chars) const
    {
        auto block = ZKLoadUnaligned<ByteBlock>(chars);
        return (block == lowercase) | (block == uppercase);
    }

    ZKNativeChar lowercase;
    ZKNativeChar uppercase;
};

// One bit for each byte of a block that is all ones, the first byte in the lowest bit.
uint32_t maskBits(ByteBlock mask)
{
#if defined(__SSE2__)
    return static_cast<uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(mask)));
#else
    static_assert(std::endian::native == std::endian::little, "the first byte of a half is its lowest");
    // Multiplying gathers the top bit of each byte of a half into its top byte, one bit for each byte.
    constexpr uint64_t kTopBits = 0x8080808080808080;
    constexpr uint64_t kGather = 0x0002040810204081;
    constexpr unsigned kTopByteShift = (sizeof(uint64_t) - 1) * CHAR_BIT;
    constexpr unsigned kBitsOfAHalf = sizeof(uint64_t);
    const auto gathered = [](uint64_t half) {
        return static_cast<uint32_t>(((half & kTopBits) * kGather) >> kTopByteShift);
    };
    auto halves = std::bit_cast<std::array<uint64_t, 2>>(mask);
    return gathered(halves[0]) | gathered(halves[1]) << kBitsOfAHalf;
#endif
}

// Calls `visit` with each match that starts at or after `start`, for as long as it answers true. The blocks are
// scanned once however many matches they hold.
template <typename Visitor>
void scanNativeCaseless(ZKTextView text, ZKTextView needle, uint32_t start, Visitor visit)
{
    if (text.length() - start < needle.length())
        return;

    const ZKNativeChar* chars = text.nativeChars();
    const ZKNativeChar* sought = needle.nativeChars();
    const uint32_t lastIndex = needle.length() - 1;
    const uint32_t limit = text.length() - lastIndex;
    const EitherCase first(sought[0]);
    const EitherCase last(sought[lastIndex]);
    const auto candidatesAt = [&](uint32_t block) {
        // Only where both the first and the last character match is the whole needle compared.
        if (block + sizeof(ByteBlock) <= limit)
            return maskBits(first.matches(chars + block) & last.matches(chars + block + lastIndex));
        // At the last few places a block would read past the text, so the needle is compared at each.
        return (uint32_t{1} << (limit - block)) - 1;
    };
    // Matches never overlap, so none starts before the end of the one before.
    uint32_t next = start;
    for (uint32_t block = start; block < limit; block += sizeof(ByteBlock)) {
        for (uint32_t candidates = candidatesAt(block); candidates != 0; candidates &= candidates - 1) {
            const uint32_t index = block + static_cast<uint32_t>(std::countr_zero(candidates));
            if (index < next || ZKNativeCharsSharedPrefix(chars + index, sought, needle.length(),
                                                          kZKStringOptionCompareCaseless) != needle.length())
                continue;
            next = index + needle.length();
            if (!visit(ZKRange{index, needle.length()}))
                return;
        }
    }
}

std::optional<ZKRange> findNativeCaseless(ZKTextView text, ZKTextView needle, uint32_t start)
{
    std::optional<ZKRange> found;
    scanNativeCaseless(text, needle, start, [&](ZKRange match) {
        found = match;
        return false;
    });
    return found;
}

// Calls `visit` with the index of each byte equal to `code` from `start` on, a block at a time, for as long as it
// answers true.
template <typename Visitor>
void scanBytes(ZKTextView text, ZKNativeChar code, uint32_t start, Visitor visit)
{
    const ZKNativeChar* chars = text.nativeChars();
    uint32_t block = start;
    for (; block + sizeof(ByteBlock) <= text.length(); block += sizeof(ByteBlock)) {
        for (uint32_t found = maskBits(ZKLoadUnaligned<ByteBlock>(chars + block) == code); found != 0;
             found &= found - 1) {
            if (!visit(block + static_cast<uint32_t>(std::countr_zero(found))))
                return;
        }
    }
    for (uint32_t index = block; index < text.length(); ++index) {
        if (chars[index] == code && !visit(index))
            return;
    }
}

std::optional<ZKRange> findUnit(ZKTextView text, uint16_t unit, uint32_t start)
{
    constexpr uint32_t kBlockUnits = sizeof(UnitBlock) / sizeof(ZKUniChar);
    const ZKUniChar* units = text.units();
    while (start + kBlockUnits <= text.length() && !anySet(ZKLoadUnaligned<UnitBlock>(units + start) == unit))
        start += kBlockUnits;
    for (; start < text.length(); ++start) {
        if (units[start] == unit)
            return ZKRange{start, 1};
    }
    return std::nullopt;
}

std::optional<ZKRange> rangeAt(ZKTextView text, const void* match, uint32_t length)
{
    if (!match)
        return std::nullopt;
    return ZKRange{static_cast<uint32_t>(static_cast<const ZKNativeChar*>(match) - text.nativeChars()), length};
}

// Lines and items are mostly short, so the block where the search starts is tried before the C library's search.
std::optional<ZKRange> findByte(ZKTextView text, ZKNativeChar code, uint32_t start)
{
    const ZKNativeChar* chars = text.nativeChars();
    if (start + sizeof(ByteBlock) <= text.length()) {
        if (const uint32_t found = maskBits(ZKLoadUnaligned<ByteBlock>(chars + start) == code))
            return ZKRange{start + static_cast<uint32_t>(std::countr_zero(found)), 1};
        start += sizeof(ByteBlock);
    }
    return rangeAt(text, std::memchr(chars + start, code, text.length() - start), 1);
}

// No option makes another character equal to such a one, or joins it to its neighbour. Three of the excepted signs
// compose with U+0338, and the others are the normal forms of Greek punctuation.
bool isInert(ZKUniChar unit)
{
    return unit < kZKAsciiLimit && !ZKNativeCharIsCased(static_cast<ZKNativeChar>(unit)) && unit != '<' &&
           unit != '=' && unit != '>' && unit != ';' && unit != '`';
}

bool hasCase(ZKTextView text)
{
    return std::any_of(text.nativeChars(), text.nativeChars() + text.length(), ZKNativeCharIsCased);
}

} // namespace

ZKCodepointText::ZKCodepointText(ZKCodepoint codepoint)
    : m_unitCount(ZKUnicodeCodepointToUTF16(codepoint, m_units) ? 2 : 1),
      m_isNative(ZKUnicodeCharToNative(m_units[0], m_code))
{}

ZKTextSearcher::ZKTextSearcher(ZKTextView text, ZKTextView needle, ZKStringOptions options)
    : m_text(text), m_needle(needle), m_options(options), m_method(chooseMethod())
{}

ZKTextSearcher::Method ZKTextSearcher::chooseMethod()
{
    if (m_needle.isEmpty())
        return Method::Nothing;
    if (isLiteralUnit()) {
        m_first = m_needle[0];
        return m_text.isNative() ? Method::Byte : Method::Unit;
    }
    if (m_text.isNative() && m_needle.isNative()) {
        if (ZKStringOptionsFoldCase(m_options) && hasCase(m_needle))
            return Method::NativeCaseless;
        m_first = m_needle.nativeChars()[0];
        return m_needle.length() == 1 ? Method::Byte : Method::NativeExact;
    }
    if (m_text.isNative() && ZKStringsCantBeEqualToNativeChars(m_needle, m_options))
        return Method::Nothing;
    m_first = ZKTextFilter(m_needle, m_options).getNextCodepoint();
    return Method::Filtered;
}

bool ZKTextSearcher::isLiteralUnit() const
{
    return m_needle.length() == 1 && isInert(m_needle[0]);
}

std::optional<ZKRange> ZKTextSearcher::find(uint32_t start) const
{
    if (start >= m_text.length())
        return std::nullopt;
    // The commonest search, for a delimiter of one byte, takes none of the registers that the others need.
    if (m_method == Method::Byte)
        return findByte(m_text, static_cast<ZKNativeChar>(m_first), start);
    return findOther(start);
}

std::optional<ZKRange> ZKTextSearcher::findOther(uint32_t start) const
{
    uint32_t count = m_text.length() - start;
    switch (m_method) {
    case Method::Byte:
        return findByte(m_text, static_cast<ZKNativeChar>(m_first), start);
    case Method::Unit:
        return findUnit(m_text, static_cast<uint16_t>(m_first), start);
    case Method::NativeExact:
        return rangeAt(m_text, memmem(m_text.nativeChars() + start, count, m_needle.data(), m_needle.length()),
                       m_needle.length());
    case Method::NativeCaseless:
        return findNativeCaseless(m_text, m_needle, start);
    case Method::Filtered:
        return findFiltered(start);
    case Method::Nothing:
        break;
    }
    return std::nullopt;
}

std::optional<ZKRange> ZKTextSearcher::findFiltered(uint32_t start) const
{
    bool folds = ZKStringOptionsFoldCase(m_options);
    auto isPlain = [&](uint32_t index) {
        return index == m_text.length() || ZKTextFilter::isPlain(ZKUnicodeGetUnitTraits(m_text[index]), folds);
    };

    for (uint32_t index = start; index < m_text.length(); ++index) {
        // Most places are ruled out without setting up filters.
        ZKUniChar unit = m_text[index];
        if ((folds ? ZKUnicodeGetUnitTraits(unit).folded : unit) != m_first && isPlain(index) && isPlain(index + 1))
            continue;
        ZKSharedChars shared = ZKStringsSharedPrefixChars(m_text.from(index), m_needle, m_options);
        if (shared.isWhole)
            return ZKRange{index, shared.length};
    }
    return std::nullopt;
}

template <typename Visitor>
void ZKTextSearcher::visitAll(uint32_t start, Visitor visit) const
{
    if (start >= m_text.length())
        return;
    if (m_method == Method::Byte) {
        scanBytes(m_text, static_cast<ZKNativeChar>(m_first), start, [&](uint32_t index) {
            return visit(ZKRange{index, 1});
        });
        return;
    }
    if (m_method == Method::NativeCaseless) {
        scanNativeCaseless(m_text, m_needle, start, visit);
        return;
    }
    std::optional<ZKRange> match = find(start);
    while (match && visit(*match))
        match = find(match->end());
}

void ZKTextSearcher::findAll(uint32_t start, std::vector<ZKRange>& matches) const
{
    visitAll(start, [&](ZKRange match) {
        matches.push_back(match);
        return true;
    });
}

uint32_t ZKTextSearcher::findSome(uint32_t start, std::span<ZKRange> matches) const
{
    uint32_t count = 0;
    if (!matches.empty()) {
        visitAll(start, [&](ZKRange match) {
            matches[count++] = match;
            return count < matches.size();
        });
    }
    return count;
}

ZKTextSearcher::Matches ZKTextSearcher::count(uint32_t start, uint32_t limit) const
{
    Matches matches = {0, {start, 0}};
    if (m_method == Method::Byte) {
        // Count whole blocks without looking for each match, as long as the last match is certain to lie further on.
        constexpr uint32_t kBlock = 128;
        auto countBlock = [this](uint32_t at) {
            uint8_t count = 0;
            for (ZKNativeChar code : std::span<const ZKNativeChar, kBlock>(m_text.nativeChars() + at, kBlock))
                count += code == static_cast<ZKNativeChar>(m_first);
            return count;
        };
        uint32_t counted = 0;
        for (uint32_t at = start; limit - counted > kBlock && uint64_t{at} + kBlock <= m_text.length(); at += kBlock) {
            if (uint32_t inBlock = countBlock(at)) {
                matches.count = counted;
                start = at;
                counted += inBlock;
            }
        }
    }

    while (matches.count < limit) {
        std::optional<ZKRange> match = find(start);
        if (!match)
            break;
        matches = {matches.count + 1, *match};
        start = match->end();
    }
    return matches;
}

std::optional<uint32_t> ZKTextSearcher::findLast() const
{
    if (m_method == Method::Nothing)
        return std::nullopt;
    if (m_method == Method::Byte) {
        auto match = rangeAt(m_text, memrchr(m_text.data(), static_cast<int>(m_first), m_text.length()), 1);
        return match ? std::optional(match->offset) : std::nullopt;
    }

    ZKCodepoint last = ZKTextFilter(m_needle, m_options, ZKTextFilter::Direction::Backward).getNextCodepoint();
    for (ZKTextFilter filter(m_text, m_options, ZKTextFilter::Direction::Backward); filter.hasData();
         filter.advanceCursor()) {
        if (filter.getNextCodepoint() != last)
            continue;
        uint32_t end = m_text.length() - filter.consumedLength();
        ZKSharedChars shared = ZKStringsSharedSuffixChars(m_text.first(end), m_needle, m_options);
        if (shared.isWhole)
            return end - shared.length;
    }
    return std::nullopt;
}

std::optional<ZKRange> ZKStringsFindCharRange(ZKTextView text, ZKTextView needle, ZKStringOptions options)
{
    return ZKTextSearcher(text, needle, options).find(0);
}

std::optional<uint32_t> ZKStringsFindChars(ZKTextView text, ZKTextView needle, ZKStringOptions options)
{
    if (needle.isNative() || needle.isEmpty() || ZKUnicodeGetUnitTraits(needle[0]).isStable) {
        std::optional<ZKRange> match = ZKStringsFindCharRange(text, needle, options);
        return match ? std::optional(match->offset) : std::nullopt;
    }

    ZKCodepoint first = ZKTextFilter(needle, options).getNextCodepoint();
    for (ZKTextFilter filter(text, options); filter.hasData(); filter.advanceCursor()) {
        if (filter.getNextCodepoint() == first &&
            ZKStringsSharedPrefixChars(text.from(filter.consumedLength()), needle, options).isWhole)
            return filter.consumedLength();
    }
    return std::nullopt;
}
