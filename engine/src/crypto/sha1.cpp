// SHA-1 as FIPS 180-1 gives it.
#include "crypto/digests.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Computes SHA-1 incrementally, with words and the bit count in big-endian order. Init sets five
// chaining words, Update gathers bytes into 64-byte blocks for Transform, and Final feeds padding
// and length through Update before it writes the state out and clears the context.
constexpr uint32_t kInitialState[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
constexpr uint32_t kRoundConstants[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};

uint32_t readBigEndian(const uint8_t* bytes)
{
    // The bytes 67 45 23 01 read as 0x67452301. The first is cast so that its shift by 24 stays
    // unsigned.
    return static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

void writeBigEndian(uint32_t word, uint8_t* bytes)
{
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<uint8_t>(word >> (24 - 8 * index));
}

// The default case serves rounds 1 and 3, which share a function and differ in their constant.
// Round 2 takes the majority of the three bits.
uint32_t mix(int round, uint32_t b, uint32_t c, uint32_t d)
{
    switch (round) {
    case 0:
        return (b & c) | (~b & d);
    case 2:
        return (b & c) | (b & d) | (c & d);
    default:
        return b ^ c ^ d;
    }
}

uint32_t bytesFedModBlock(const ZKSHA1Context& context)
{
    return (context.count[0] >> 3) % kZKDigestBlockSize;
}

} // namespace

void ZKSHA1Init(ZKSHA1Context& context)
{
    context = {};
    std::memcpy(context.state, kInitialState, sizeof kInitialState);
}

void ZKSHA1Transform(ZKSHA1Context& context, const uint8_t* block)
{
    uint32_t words[80];
    for (int index = 0; index < 16; ++index)
        words[index] = readBigEndian(block + 4 * index);
    // Each new word depends on earlier ones, so they are filled in rising order: word 16 comes
    // from words 13, 8, 2 and 0.
    for (int index = 16; index < 80; ++index)
        words[index] = std::rotl(words[index - 3] ^ words[index - 8] ^ words[index - 14] ^ words[index - 16], 1);

    uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3],
             e = context.state[4];
    for (int step = 0; step < 80; ++step) {
        int round = step / 20;
        // Computed before the five variables shift along, since it uses their old values.
        uint32_t next = std::rotl(a, 5) + mix(round, b, c, d) + e + words[step] + kRoundConstants[round];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    context.state[0] += a;
    context.state[1] += b;
    context.state[2] += c;
    context.state[3] += d;
    context.state[4] += e;
}

void ZKSHA1Update(ZKSHA1Context& context, const uint8_t* bytes, uint32_t length)
{
    // Taken before the count grows, as it says where in the block the new bytes go.
    uint32_t held = bytesFedModBlock(context);
    uint32_t bits = length << 3;
    context.count[0] += bits;
    // A sum below its addend has wrapped, so the high word takes a carry. The three bits lost in
    // the shift by 3 are added after it.
    if (context.count[0] < bits)
        ++context.count[1];
    context.count[1] += length >> 29;

    while (length > 0) {
        uint32_t taken = std::min<uint32_t>(length, kZKDigestBlockSize - held);
        std::memcpy(context.block + held, bytes, taken);
        bytes += taken;
        length -= taken;
        held += taken;
        if (held == kZKDigestBlockSize) {
            ZKSHA1Transform(context, context.block);
            held = 0;
        }
    }
}

void ZKSHA1Final(ZKSHA1Context& context, ZKSHA1Bytes& digest)
{
    uint8_t length[8];
    // The high word goes first, as the order is big-endian. Both are saved before the padding is
    // counted.
    writeBigEndian(context.count[1], length);
    writeBigEndian(context.count[0], length + 4);

    static constexpr uint8_t kPadding[kZKDigestBlockSize] = {0x80};
    uint32_t held = bytesFedModBlock(context);
    // With 60 bytes held, 60 bytes of padding fill this block and reach byte 56 of the next; the 8
    // length bytes then complete it and trigger the last transform.
    ZKSHA1Update(context, kPadding, held < 56 ? 56 - held : 120 - held);
    ZKSHA1Update(context, length, sizeof length);
    for (int index = 0; index < 5; ++index)
        writeBigEndian(context.state[index], digest.data() + 4 * index);
    context = {};
}

void ZKSHA1Digest(std::span<const uint8_t> bytes, ZKSHA1Bytes& digest)
{
    ZKSHA1Context context;
    ZKSHA1Init(context);
    // The update's length is 32 bits wide, so longer input goes in parts of 2^30 bytes. Empty
    // input skips the loop, and the digest is that of the padding alone.
    constexpr size_t kPart = 1u << 30;
    for (size_t offset = 0; offset < bytes.size(); offset += kPart)
        ZKSHA1Update(context, bytes.data() + offset, static_cast<uint32_t>(std::min(kPart, bytes.size() - offset)));
    ZKSHA1Final(context, digest);
}
