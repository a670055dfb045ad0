// Reads arbitrary bytes as a PVK private key, with and without a passphrase. Whatever the bytes, reading must end
// with a key or a refusal, and leave nothing behind.
#include "crypto/security_library.h"
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/pvk_key.h"

#include <openssl/evp.h>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool isReady = ZKSecurityLibraryInitialize();
    (void)isReady;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view passphrase = size > 0 && (data[size - 1] & 1) ? "secret" : "";
    EVP_PKEY* key = ZKPvkReadKey(bytes, passphrase);
    if (!key != (ZKDeployTakeError() != ZKDeployError::None))
        __builtin_trap();
    EVP_PKEY_free(key);
    return 0;
}
