// Hashes of plain data.
#include "foundation/hash.h"

#include <cmath>
#include <span>

namespace {

// Knuth's multiplier: the prime nearest to 2^32 divided by the golden ratio.
constexpr uint32_t kMultiplier = 0x9E3779B1;
constexpr uint32_t kElfHighBits = 0xF0000000;
constexpr size_t kStreamGroupSize = 4;

ZKHash continueElfHash(ZKHash hash, const void* bytes, size_t length)
{
    for (uint8_t byte : std::span(static_cast<const uint8_t*>(bytes), length)) {
        hash = (hash << 4) + byte;
        const uint32_t high = hash & kElfHighBits;
        hash = (hash ^ (high >> 24)) & ~high;
    }
    return hash;
}

} // namespace

ZKHash ZKHashInteger(int32_t value)
{
    return ZKHashSize(value);
}

ZKHash ZKHashUInteger(uint32_t value)
{
    return value * kMultiplier;
}

ZKHash ZKHashSize(int64_t value)
{
    const auto bits = static_cast<uint64_t>(value);
    return ZKHashUSize(value < 0 ? 0 - bits : bits);
}

ZKHash ZKHashUSize(uint64_t value)
{
    return ZKHashUInteger(static_cast<uint32_t>(value) + static_cast<uint32_t>(value >> 32));
}

ZKHash ZKHashPointer(const void* pointer)
{
    return ZKHashUSize(reinterpret_cast<uintptr_t>(pointer));
}

ZKHash ZKHashDouble(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double magnitude = std::fabs(value);
    const double rounded = std::floor(magnitude + 0.5);
    const auto whole = static_cast<uint32_t>(std::fmod(rounded, UINT32_MAX));
    const auto fraction = static_cast<int64_t>((magnitude - rounded) * UINT32_MAX);
    return static_cast<uint32_t>(fraction) + ZKHashUInteger(whole);
}

ZKHash ZKHashBytes(const void* bytes, size_t length)
{
    return continueElfHash(0, bytes, length);
}

ZKHash ZKHashBytesStream(ZKHash seed, const void* bytes, size_t length)
{
    return continueElfHash(seed, bytes, length - length % kStreamGroupSize);
}
