// The MD5 and SHA-1 digests that the engine computes itself, and MD2 for the digests of stack passwords.
#pragma once

#include <array>
#include <cstdint>
#include <span>

using ZKMD5Bytes = std::array<uint8_t, 16>;
using ZKSHA1Bytes = std::array<uint8_t, 20>;
using ZKMD2Bytes = std::array<uint8_t, 16>;

constexpr size_t kZKDigestBlockSize = 64;

struct ZKMD5Context {
    // Bits fed so far, low word first.
    uint32_t count[2];
    uint32_t state[4];
    uint8_t block[kZKDigestBlockSize];
};

struct ZKSHA1Context {
    uint32_t state[5];

    // Bits fed so far, low word first.
    uint32_t count[2];
    uint8_t block[kZKDigestBlockSize];
};

void ZKMD5Init(ZKMD5Context& context);

// A length of 0 or less feeds nothing.
void ZKMD5Update(ZKMD5Context& context, const uint8_t* bytes, int32_t length);
void ZKMD5Transform(ZKMD5Context& context, const uint8_t* block);

// Leaves the context spent; ZKMD5FinalCopy leaves it as it was, so that more can be fed.
void ZKMD5Final(ZKMD5Context& context, ZKMD5Bytes& digest);
void ZKMD5FinalCopy(const ZKMD5Context& context, ZKMD5Bytes& digest);
void ZKMD5Digest(std::span<const uint8_t> bytes, ZKMD5Bytes& digest);

void ZKSHA1Init(ZKSHA1Context& context);
void ZKSHA1Update(ZKSHA1Context& context, const uint8_t* bytes, uint32_t length);
void ZKSHA1Transform(ZKSHA1Context& context, const uint8_t* block);
void ZKSHA1Final(ZKSHA1Context& context, ZKSHA1Bytes& digest);
void ZKSHA1Digest(std::span<const uint8_t> bytes, ZKSHA1Bytes& digest);

// RFC 1319.
void ZKMD2Digest(std::span<const uint8_t> bytes, ZKMD2Bytes& digest);
