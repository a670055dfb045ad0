// The seeded generator behind the random function and "any": the POSIX 48-bit sequence.
#include "support/random.h"

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/ref.h"
#include "foundation/system/system.h"

#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Written out, rather than left to erand48, because scripts may rely on the sequence that a seed gives.
constexpr uint64_t kMultiplier = 0x5DEECE66D;
constexpr uint64_t kAddend = 0xB;
constexpr uint64_t kModulus = uint64_t{1} << 48;
constexpr uint64_t kSeedLowWord = 0x330E;

int32_t currentSeed = 0;
uint64_t state = kSeedLowWord;

int32_t unpredictableSeed()
{
    int32_t seed;
    ZKRef<ZKDataRef> bytes;
    if (ZKSRandomData(sizeof seed, bytes.out())) {
        std::memcpy(&seed, ZKDataGetBytePtr(bytes), sizeof seed);
        return seed;
    }
    ZKErrorReset();
    return static_cast<int32_t>(getpid() + reinterpret_cast<uintptr_t>(&state) + std::time(nullptr));
}

} // namespace

void ZKUtilitiesInitialize()
{
    ZKRandomSetSeed(unpredictableSeed());
}

int32_t ZKRandomGetSeed()
{
    return currentSeed;
}

void ZKRandomSetSeed(int32_t seed)
{
    currentSeed = seed;
    state = uint64_t{static_cast<uint32_t>(seed)} << 16 | kSeedLowWord;
}

double ZKRandomReal()
{
    state = (kMultiplier * state + kAddend) % kModulus;
    return static_cast<double>(state) / kModulus;
}

uint32_t ZKRandom(uint32_t limit)
{
    return static_cast<uint32_t>(ZKRandomReal() * limit);
}
