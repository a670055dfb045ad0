// MD5 as RFC 1321 gives it.
#include "crypto/digests.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Computes MD5 incrementally. Init sets the chaining state, Update collects bytes in the context's
// block and runs Transform whenever 64 are there, and Final pads through Update itself before
// writing out the state. The bit count in the context also tells how full the block is, so the two
// must advance together.
constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// The sine table: the integer part of 2^32 * |sin(i + 1)|.
constexpr uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// The rotation of each step, four to a round.
constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t readLittleEndian(const uint8_t* bytes)
{
    // The lowest address holds the lowest byte: 01 23 45 67 reads as 0x67452301. The last byte is
    // cast first because shifting it by 24 as a signed int could overflow.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void writeLittleEndian(uint32_t word, uint8_t* bytes)
{
    for (int index = 0; index < 4; ++index)
        bytes[index] = static_cast<uint8_t>(word >> (8 * index));
}

uint32_t bytesFedModBlock(const ZKMD5Context& context)
{
    // The low count word is enough, since 2^32 bits are a whole number of blocks. After 70 bytes
    // it holds 560, and 560 / 8 % 64 = 6.
    return (context.count[0] >> 3) % kZKDigestBlockSize;
}

void countBits(ZKMD5Context& context, uint32_t length)
{
    // The shift drops the top three bits of the length, which are added to the high word below. A
    // length of 0x20000000 bytes gives 0 here and 1 there.
    uint32_t bits = length << 3;
    context.count[0] += bits;
    // An unsigned sum smaller than what was added has wrapped, so a carry is due.
    if (context.count[0] < bits)
        ++context.count[1];
    context.count[1] += length >> 29;
}

} // namespace

void ZKMD5Init(ZKMD5Context& context)
{
    context = {};
    std::memcpy(context.state, kInitialState, sizeof kInitialState);
}

void ZKMD5Transform(ZKMD5Context& context, const uint8_t* block)
{
    uint32_t words[16];
    for (int index = 0; index < 16; ++index)
        words[index] = readLittleEndian(block + 4 * index);

    uint32_t a = context.state[0], b = context.state[1], c = context.state[2], d = context.state[3];
    for (int step = 0; step < 64; ++step) {
        int round = step / 16;
        uint32_t mixed;
        int word;
        switch (round) {
        case 0:
            mixed = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            mixed = (b & d) | (c & ~d);
            // Each round reads all 16 words in its own order. Here steps 16, 17 and 18 take words
            // 1, 6 and 11.
            word = (5 * step + 1) % 16;
            break;
        case 2:
            mixed = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            mixed = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        // Computed before the variables move along, because it needs the old values of all four.
        uint32_t rotated = b + std::rotl(a + mixed + kSines[step] + words[word], kShifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // The block's result is added to the earlier state, which chains each block to those before
    // it.
    context.state[0] += a;
    context.state[1] += b;
    context.state[2] += c;
    context.state[3] += d;
}

void ZKMD5Update(ZKMD5Context& context, const uint8_t* bytes, int32_t length)
{
    if (length <= 0)
        return;
    uint32_t remaining = static_cast<uint32_t>(length);
    // Must be read before countBits, which moves the count past the new bytes.
    uint32_t held = bytesFedModBlock(context);
    countBits(context, remaining);
    while (remaining > 0) {
        // With 60 bytes held and 10 new ones, the first pass takes 4 and transforms the block, and
        // the second leaves 6 held.
        uint32_t taken = std::min<uint32_t>(remaining, kZKDigestBlockSize - held);
        std::memcpy(context.block + held, bytes, taken);
        bytes += taken;
        remaining -= taken;
        held += taken;
        if (held == kZKDigestBlockSize) {
            ZKMD5Transform(context, context.block);
            held = 0;
        }
    }
}

void ZKMD5Final(ZKMD5Context& context, ZKMD5Bytes& digest)
{
    // The count is saved first, because feeding the padding changes it.
    uint8_t length[8];
    writeLittleEndian(context.count[0], length);
    writeLittleEndian(context.count[1], length + 4);

    // A 0x80 byte, then zeros up to 56 bytes into a block, then the bit count.
    static constexpr uint8_t kPadding[kZKDigestBlockSize] = {0x80};
    uint32_t held = bytesFedModBlock(context);
    // Leaves exactly 8 bytes free for the count. 55 held bytes need 1 byte of padding; 56 need 64,
    // which runs into another block and is the most that can be needed.
    uint32_t padding = held < 56 ? 56 - held : 120 - held;
    ZKMD5Update(context, kPadding, static_cast<int32_t>(padding));
    // These 8 bytes complete the block, so the last transform has run before the state is read.
    ZKMD5Update(context, length, sizeof length);
    for (int index = 0; index < 4; ++index)
        writeLittleEndian(context.state[index], digest.data() + 4 * index);
    context = {};
}

void ZKMD5FinalCopy(const ZKMD5Context& context, ZKMD5Bytes& digest)
{
    // The context holds its block and counters by value, so finishing the copy leaves the original
    // ready for more.
    ZKMD5Context copy = context;
    ZKMD5Final(copy, digest);
}

void ZKMD5Digest(std::span<const uint8_t> bytes, ZKMD5Bytes& digest)
{
    ZKMD5Context context;
    ZKMD5Init(context);

    // The update takes a signed length, so a long input goes in parts.
    constexpr size_t kPart = 1u << 30;
    for (size_t offset = 0; offset < bytes.size(); offset += kPart)
        ZKMD5Update(context, bytes.data() + offset, static_cast<int32_t>(std::min(kPart, bytes.size() - offset)));
    ZKMD5Final(context, digest);
}
