// Writing the capsule: section headers, the keystream that scrambles the stream, and the byte orders of both.
#include "ide/standalone_builder/capsule_format.h"
#include "support/byte_order_view.h"

namespace {

constexpr uint32_t kLongHeaderBit = 0x80000000;
constexpr uint32_t kTypeShift = 24;
constexpr uint32_t kTypeMask = 0x7F;
constexpr uint32_t kLengthMask = 0x00FFFFFF;
constexpr uint32_t kLongTypeShift = 7;
constexpr uint32_t kLongLengthShift = 24;
constexpr uint32_t kLongLengthMask = 0xFF;
constexpr uint32_t kLargestShortType = 127;
constexpr uint32_t kLongLengthThreshold = 1U << 24;

// The keystream: each word position is mixed with the scrambler word by a 32-bit finaliser, so that a block can be
// undone on its own.
constexpr uint32_t kGoldenRatio = 0x9E3779B9;
constexpr uint32_t kMixFirst = 0x85EBCA6B;
constexpr uint32_t kMixSecond = 0xC2B2AE35;

uint32_t keystream(uint32_t scramblerWord, uint32_t index)
{
    uint32_t mixed = scramblerWord ^ (index * kGoldenRatio);
    mixed ^= mixed >> 16;
    mixed *= kMixFirst;
    mixed ^= mixed >> 13;
    mixed *= kMixSecond;
    mixed ^= mixed >> 16;
    return mixed;
}

void putBigEndian(uint32_t word, uint8_t* bytes)
{
    bytes[0] = static_cast<uint8_t>(word >> 24);
    bytes[1] = static_cast<uint8_t>(word >> 16);
    bytes[2] = static_cast<uint8_t>(word >> 8);
    bytes[3] = static_cast<uint8_t>(word);
}

} // namespace

size_t ZKCapsuleEncodeHeader(ZKCapsuleHeader header, std::array<uint8_t, kZKCapsuleHeaderMax>& bytes)
{
    if (header.type <= kLargestShortType && header.length < kLongLengthThreshold) {
        putBigEndian((header.type << kTypeShift) | header.length, bytes.data());
        return 4;
    }
    putBigEndian(kLongHeaderBit | ((header.type & kTypeMask) << kTypeShift) | (header.length & kLengthMask),
                 bytes.data());
    putBigEndian(((header.type >> kLongTypeShift) << 8) | ((header.length >> kLongLengthShift) & kLongLengthMask),
                 bytes.data() + 4);
    return kZKCapsuleHeaderMax;
}

std::optional<ZKCapsuleHeader> ZKCapsuleDecodeHeader(std::span<const uint8_t> bytes, size_t& consumed)
{
    ZKBigEndianView view(bytes);
    const uint32_t first = view.u32(0);
    if (view.failed())
        return std::nullopt;
    ZKCapsuleHeader header = {(first >> kTypeShift) & kTypeMask, first & kLengthMask};
    consumed = 4;
    if (!(first & kLongHeaderBit))
        return header;
    const uint32_t second = view.u32(4);
    if (view.failed())
        return std::nullopt;
    header.type |= (second >> 8) << kLongTypeShift;
    header.length |= (second & kLongLengthMask) << kLongLengthShift;
    consumed = kZKCapsuleHeaderMax;
    return header;
}

uint32_t ZKCapsuleScramblerWord(const std::array<uint8_t, kZKCapsuleDigestLength>& digest)
{
    ZKLittleEndianView view{std::span<const uint8_t>(digest)};
    uint32_t word = 0;
    for (size_t at = 0; at < digest.size(); at += 4)
        word ^= view.u32(at);
    return word;
}

void ZKCapsuleScramble(uint32_t scramblerWord, uint32_t firstWord, std::span<uint8_t> words)
{
    ZKLittleEndianView view{std::span<const uint8_t>(words)};
    for (size_t at = 0; at + 4 <= words.size(); at += 4) {
        const uint32_t word = view.u32(at) ^ keystream(scramblerWord, firstWord + uint32_t(at / 4));
        words[at] = static_cast<uint8_t>(word);
        words[at + 1] = static_cast<uint8_t>(word >> 8);
        words[at + 2] = static_cast<uint8_t>(word >> 16);
        words[at + 3] = static_cast<uint8_t>(word >> 24);
    }
}
