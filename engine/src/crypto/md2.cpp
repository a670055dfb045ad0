// The MD2 digest, which OpenSSL no longer offers, by Nettle.
#include "crypto/digests.h"

#include <nettle/md2.h>

void ZKMD2Digest(std::span<const uint8_t> bytes, ZKMD2Bytes& digest)
{
    md2_ctx context;
    md2_init(&context);
    md2_update(&context, bytes.size(), bytes.data());
    md2_digest(&context, digest.size(), digest.data());
}
