// The scrambles and digests behind stack protection.
#include "stack_file/stack_cipher.h"

#include <nettle/md2.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

// Each round exchanges bytes at its own distance.
constexpr std::array<size_t, 3> kRoundDistances = {1, 3, 7};

constexpr uint8_t kFirstPrintable = ' ';
constexpr size_t kPrintableCount = '~' - ' ' + 1;

constexpr uint64_t kMultiplier = 0x5851F42D4C957F2D;
constexpr uint64_t kOldDigestSeed = 0x3B9C6E1D72A5F048;

// A fixed shuffle, made here instead of being listed.
template <size_t size>
constexpr std::array<uint8_t, size> makePermutation()
{
    std::array<uint8_t, size> table{};
    std::iota(table.begin(), table.end(), 0);
    uint64_t state = size;
    for (size_t i = size - 1; i > 0; --i) {
        state = state * kMultiplier + 1;
        std::swap(table[i], table[(state >> 32) % (i + 1)]);
    }
    return table;
}

constexpr auto kSubstitution = makePermutation<256>();
constexpr auto kPrintableSubstitution = makePermutation<kPrintableCount>();
constexpr auto kInverseSubstitution = [] {
    std::array<uint8_t, kSubstitution.size()> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[kSubstitution[i]] = static_cast<uint8_t>(i);
    return table;
}();

// Its own inverse, because no byte takes part in two exchanges.
void exchange(std::span<uint8_t> bytes, size_t distance)
{
    for (size_t i = 0; i + distance < bytes.size(); ++i) {
        if (i / distance % 2 == 0)
            std::swap(bytes[i], bytes[i + distance]);
    }
}

void mixKey(std::span<uint8_t> bytes, const ZKStackKey& key)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= key[i % key.size()];
}

uint8_t forceAlphanumeric(uint8_t byte)
{
    constexpr uint8_t kStep = 11; // Coprime with 256, so every value is reached in the end.
    auto isAlphanumeric = [](uint8_t c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    while (!isAlphanumeric(byte))
        byte -= kStep;
    return byte;
}

ZKStackKey oldDigest(std::string_view keyString, std::string_view password, uint64_t multiplier)
{
    uint64_t state = kOldDigestSeed;
    uint64_t position = 0;
    for (std::string_view text : {keyString, password}) {
        for (uint8_t byte : text)
            state = std::rotl((state ^ byte) * (multiplier + 2 * position++), 29);
    }

    ZKStackKey key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = forceAlphanumeric(static_cast<uint8_t>(state >> 8 * i));
    return key;
}

const uint8_t* bytesOf(std::string_view text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

} // namespace

ZKStackKey ZKStackKeyFromBytes(std::string_view bytes)
{
    ZKStackKey key{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
    return key;
}

void ZKStackEncipher(std::span<uint8_t> bytes, const ZKStackKey& key)
{
    for (size_t distance : kRoundDistances) {
        mixKey(bytes, key);
        exchange(bytes, distance);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = kSubstitution[static_cast<uint8_t>(bytes[i] + i)];
    }
}

void ZKStackDecipher(std::span<uint8_t> bytes, const ZKStackKey& key)
{
    for (auto distance = kRoundDistances.rbegin(); distance != kRoundDistances.rend(); ++distance) {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(kInverseSubstitution[bytes[i]] - i);
        exchange(bytes, *distance);
        mixKey(bytes, key);
    }
}

void ZKStackScramblePrintable(std::span<uint8_t> bytes)
{
    for (size_t distance : kRoundDistances) {
        exchange(bytes, distance);
        for (size_t i = 0; i < bytes.size(); ++i) {
            size_t value = static_cast<uint8_t>(bytes[i] - kFirstPrintable);
            if (value < kPrintableCount)
                bytes[i] = kFirstPrintable + kPrintableSubstitution[(value + i) % kPrintableCount];
        }
    }
}

void ZKStackRotateBytes(std::span<uint8_t> bytes, ZKByteRotation rotation)
{
    const bool forward = rotation == ZKByteRotation::Forward;
    constexpr std::array<int, 8> kAmounts = {3, 1, 6, 2, 5, 7, 4, 1};
    for (size_t i = 0; i < bytes.size(); ++i) {
        int amount = kAmounts[i % kAmounts.size()];
        bytes[i] = std::rotl(bytes[i], forward ? amount : -amount);
    }
}

ZKStackKey ZKStackDigestPassword(std::string_view password)
{
    md2_ctx context;
    uint8_t digest[MD2_DIGEST_SIZE];
    md2_init(&context);
    md2_update(&context, password.size(), bytesOf(password));
    md2_digest(&context, sizeof digest, digest);

    // The key is stored as a C string, so it cannot hold a zero.
    ZKStackKey key;
    for (size_t i = 0; i < key.size(); ++i) {
        uint8_t folded = digest[2 * i] ^ digest[2 * i + 1];
        key[i] = folded != 0 ? folded : static_cast<uint8_t>('A' + i);
    }
    return key;
}

bool ZKStackKeyMatches(std::string_view key, std::string_view keyString, std::string_view password)
{
    constexpr uint64_t kSecondMultiplier = 0x9E6C63D0676A9A99;
    auto matches = [&](const ZKStackKey& digest) {
        return key.size() == digest.size() && ZKStackKeyFromBytes(key) == digest;
    };
    return matches(oldDigest(keyString, password, kMultiplier)) ||
           matches(oldDigest(keyString, password, kSecondMultiplier)) || matches(ZKStackDigestPassword(password));
}

std::array<uint8_t, 20> ZKStackDeriveStandalonePassword(std::string_view seed, std::string_view engineVersion)
{
    sha1_ctx context;
    std::array<uint8_t, SHA1_DIGEST_SIZE> digest;
    sha1_init(&context);
    sha1_update(&context, seed.size(), bytesOf(seed));
    sha1_update(&context, engineVersion.size(), bytesOf(engineVersion));
    sha1_digest(&context, digest.size(), digest.data());
    return digest;
}
