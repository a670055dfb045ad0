// The MD5 and SHA-1 digests, computed by the cryptography library, and MD2 for the digests of stack passwords.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

using ZKMD5Bytes = std::array<uint8_t, 16>;
using ZKSHA1Bytes = std::array<uint8_t, 20>;
using ZKMD2Bytes = std::array<uint8_t, 16>;

// The cryptography library's digest state, which a context owns.
struct evp_md_ctx_st;
struct ZKDigestStateFree {
    void operator()(evp_md_ctx_st* state) const;
};
using ZKDigestState = std::unique_ptr<evp_md_ctx_st, ZKDigestStateFree>;

struct ZKMD5Context {
    ZKDigestState state;
};

struct ZKSHA1Context {
    ZKDigestState state;
};

void ZKMD5Init(ZKMD5Context& context);

// A length of 0 or less feeds nothing.
void ZKMD5Update(ZKMD5Context& context, const uint8_t* bytes, int32_t length);

// Leaves the context spent; ZKMD5FinalCopy leaves it as it was, so that more can be fed.
void ZKMD5Final(ZKMD5Context& context, ZKMD5Bytes& digest);
void ZKMD5FinalCopy(const ZKMD5Context& context, ZKMD5Bytes& digest);
void ZKMD5Digest(std::span<const uint8_t> bytes, ZKMD5Bytes& digest);

void ZKSHA1Init(ZKSHA1Context& context);
void ZKSHA1Update(ZKSHA1Context& context, const uint8_t* bytes, uint32_t length);
void ZKSHA1Final(ZKSHA1Context& context, ZKSHA1Bytes& digest);
void ZKSHA1Digest(std::span<const uint8_t> bytes, ZKSHA1Bytes& digest);

// RFC 1319.
void ZKMD2Digest(std::span<const uint8_t> bytes, ZKMD2Bytes& digest);
