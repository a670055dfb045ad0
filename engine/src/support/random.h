// The seeded generator behind the random function and "any": the POSIX 48-bit sequence.
#pragma once

#include <cstdint>

// Seeds the generator from the system's random bytes.
void ZKUtilitiesInitialize();

// The randomSeed property.
int32_t ZKRandomGetSeed();
void ZKRandomSetSeed(int32_t seed);

// From 0 up to, but not including, 1 or the limit.
double ZKRandomReal();
uint32_t ZKRandom(uint32_t limit);
