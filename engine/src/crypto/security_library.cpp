// The cryptography library: brought up on first use, with the legacy ciphers and the system's trusted roots, and shut
// down with the engine.
#include "crypto/security_library.h"

#include "foundation/string.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <chrono>
#include <unistd.h>

namespace {

// Holds the process-wide state of OpenSSL: two providers and a ready flag. Initialize loads what
// is missing and returns at once when the flag is set, so other functions can call it freely
// before they use the library. The error functions read OpenSSL's own queue, oldest entry first.
constexpr size_t kErrorTextSize = 256;

struct SecurityState {
    bool isReady = false;

    // The legacy provider holds the older ciphers; loading it stops the default one from loading by itself.
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* standard = nullptr;
};
SecurityState state;

void seedFromEngineState()
{
    struct {
        long long now;
        pid_t process;
        const void* stack;
    } seed = {std::chrono::steady_clock::now().time_since_epoch().count(), getpid(), &seed};
    RAND_seed(&seed, sizeof seed);
}

} // namespace

bool ZKSecurityLibraryInitialize()
{
    if (state.isReady)
        return true;
    // The pointers outlive ZKSecurityLibraryReset, so bringing the library up again does not load
    // a provider twice.
    if (!state.standard)
        state.standard = OSSL_PROVIDER_load(nullptr, "default");
    if (!state.legacy)
        state.legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Only the default provider is required. Without the legacy one the library still comes up,
    // but lacks the older ciphers.
    if (!state.standard) {
        ZKSecurityLibraryFinalize();
        return false;
    }
    seedFromEngineState();
    state.isReady = true;
    return true;
}

uint32_t ZKSecurityLibraryErrorText(ZKRef<ZKStringRef>& text)
{
    if (!ZKSecurityLibraryInitialize()) {
        text = ZKRef<ZKStringRef>::retain(ZKSTR("ssl library not found"));
        return 0;
    }
    // This also removes the error, so repeated calls go through the queue.
    unsigned long code = ERR_get_error();
    if (code == 0) {
        text = ZKRef<ZKStringRef>::retain(kZKEmptyString);
        return 0;
    }
    char buffer[kErrorTextSize];
    ERR_error_string_n(code, buffer, sizeof buffer);
    ZKStringCreateWithCString(buffer, text.out());
    return static_cast<uint32_t>(code);
}

// Clears the flag but keeps the providers loaded; the next initialization just seeds again.
void ZKSecurityLibraryReset()
{
    state.isReady = false;
}

void ZKSecurityLibraryFinalize()
{
    // Each pointer is nulled after unloading, so that a later initialization loads the provider
    // anew.
    for (OSSL_PROVIDER** provider : {&state.legacy, &state.standard}) {
        if (*provider)
            OSSL_PROVIDER_unload(*provider);
        *provider = nullptr;
    }
    state.isReady = false;
}

bool ZKSecurityRandomBytes(std::span<uint8_t> bytes)
{
    return ZKSecurityLibraryInitialize() && RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

void ZKSecurityClearErrors()
{
    ERR_clear_error();
}

const char* ZKSecurityTakeErrorReason()
{
    unsigned long code = ERR_get_error();
    if (code == 0)
        return nullptr;
    const char* reason = ERR_reason_error_string(code);
    // An error without a text still gives a non-null answer, because null means that nothing was
    // queued.
    return reason ? reason : "unknown";
}
