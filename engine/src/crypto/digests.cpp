// The MD5 and SHA-1 digests, computed by the cryptography library, and MD2 for the digests of stack passwords.
#include "crypto/digests.h"

#include "crypto/security_library.h"

#include <openssl/evp.h>

#include <algorithm>

// Wraps OpenSSL's digest contexts for MD5 and SHA-1. Both kinds run through the same three
// helpers: start, feed and finish, called in that order on the state that a context owns. A null
// state stands for failure all the way through, so callers get a zero digest instead of an error.
void ZKDigestStateFree::operator()(evp_md_ctx_st* state) const
{
    EVP_MD_CTX_free(state);
}

namespace {

// A state that the library could not start stays null, and every step on it does nothing.
void startDigest(ZKDigestState& state, const EVP_MD* kind)
{
    state.reset();
    if (!ZKSecurityLibraryInitialize())
        return;
    // Built apart from `state`, which therefore never holds a context that failed to start.
    ZKDigestState fresh(EVP_MD_CTX_new());
    if (fresh && EVP_DigestInit_ex(fresh.get(), kind, nullptr) == 1)
        state = std::move(fresh);
}

void feedDigest(const ZKDigestState& state, const uint8_t* bytes, size_t length)
{
    if (state && length > 0)
        EVP_DigestUpdate(state.get(), bytes, length);
}

// A digest that cannot be computed reads as zeros.
template <size_t N>
void finishDigest(ZKDigestState& state, std::array<uint8_t, N>& digest)
{
    std::fill(digest.begin(), digest.end(), 0);
    // The final call writes as many bytes as the digest kind has, so its size must match the
    // array: 16 for MD5, 20 for SHA-1.
    if (state && static_cast<size_t>(EVP_MD_CTX_get_size(state.get())) == N)
        EVP_DigestFinal_ex(state.get(), digest.data(), nullptr);
    // Updates after this do nothing until the context is started again.
    state.reset();
}

} // namespace

void ZKMD5Init(ZKMD5Context& context)
{
    startDigest(context.state, EVP_md5());
}

void ZKMD5Update(ZKMD5Context& context, const uint8_t* bytes, int32_t length)
{
    // A negative length would turn into a huge size_t in the cast.
    if (length > 0)
        feedDigest(context.state, bytes, static_cast<size_t>(length));
}

void ZKMD5Final(ZKMD5Context& context, ZKMD5Bytes& digest)
{
    finishDigest(context.state, digest);
}

void ZKMD5FinalCopy(const ZKMD5Context& context, ZKMD5Bytes& digest)
{
    ZKDigestState copy;
    // Finishing would spend the original, so a duplicate is finished instead. If there is no state
    // or the copy fails, `copy` is null and the digest reads as zeros.
    if (context.state) {
        copy.reset(EVP_MD_CTX_new());
        if (copy && EVP_MD_CTX_copy_ex(copy.get(), context.state.get()) != 1)
            copy.reset();
    }
    finishDigest(copy, digest);
}

void ZKMD5Digest(std::span<const uint8_t> bytes, ZKMD5Bytes& digest)
{
    ZKMD5Context context;
    ZKMD5Init(context);
    // Feeds directly, since ZKMD5Update takes only a signed 32-bit length.
    feedDigest(context.state, bytes.data(), bytes.size());
    ZKMD5Final(context, digest);
}

void ZKSHA1Init(ZKSHA1Context& context)
{
    startDigest(context.state, EVP_sha1());
}

void ZKSHA1Update(ZKSHA1Context& context, const uint8_t* bytes, uint32_t length)
{
    feedDigest(context.state, bytes, length);
}

void ZKSHA1Final(ZKSHA1Context& context, ZKSHA1Bytes& digest)
{
    finishDigest(context.state, digest);
}

void ZKSHA1Digest(std::span<const uint8_t> bytes, ZKSHA1Bytes& digest)
{
    ZKSHA1Context context;
    ZKSHA1Init(context);
    feedDigest(context.state, bytes.data(), bytes.size());
    ZKSHA1Final(context, digest);
}
