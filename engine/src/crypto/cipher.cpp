// Symmetric ciphers by name, RSA with PEM keys, and the list of cipher names, for the script's encrypt and decrypt
// commands.
#include "crypto/cipher.h"

#include "crypto/native_bytes.h"
#include "crypto/security_library.h"
#include "foundation/name.h"
#include "foundation/string.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Encrypts or decrypts bytes with a cipher that OpenSSL looks up by name, using either a raw key
// or a password. ZKCipherCrypt turns engine strings into a request and failure codes into error
// texts; ZKCipherCryptCore does the work in two stages that share one cipher context. The first
// stage, prepare, settles direction, key length, key and IV, in that order, and fills a Material;
// the second, run, pushes the data through and reads from the Material whether a salt header must
// be skipped.
constexpr uint32_t kMostKeyBits = 2048;
constexpr uint32_t kBitsPerByte = 8;
constexpr char kSaltedMarker[] = "Salted__";
// The array counts its closing zero, so 9 - 1 gives 8 marker bytes, and with the 8 salt bytes the
// header is 16 long.
constexpr size_t kMarkerLength = sizeof kSaltedMarker - 1;
constexpr size_t kSaltLength = 8;
constexpr size_t kHeaderLength = kMarkerLength + kSaltLength;
constexpr size_t kIVLength = 16;
constexpr size_t kOutputSlack = 18;
constexpr int kEncrypt = 1;
constexpr int kDecrypt = 0;
constexpr int kKeepDirection = -1;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Key, IV and salt as prepare settles them. The arrays start as zeros, so an IV or salt that is
// filled only in part ends in zeros.
struct Material {
    std::vector<uint8_t> key;
    uint8_t iv[kIVLength] = {};
    uint8_t salt[kSaltLength] = {};
    bool hasHeader = false;
};

// The size is tested before the compare, so short data is never read past its end. Exactly 16
// bytes count as a header with no ciphertext after it; 15 do not.
bool hasSaltedHeader(const ZKCipherRequest& request)
{
    return request.decrypt && request.data.size() >= kHeaderLength &&
           std::memcmp(request.data.data(), kSaltedMarker, kMarkerLength) == 0;
}

// A password and a salt give key and IV in one round of MD5, as the salted format of other tools does.
bool derive(const ZKCipherRequest& request, const EVP_CIPHER* cipher, Material& material)
{
    // The caller's salt wins. Past 8 bytes it is cut, and a 3-byte salt is followed by five zeros.
    if (!request.salt.empty())
        std::copy_n(request.salt.begin(), std::min(request.salt.size(), kSaltLength), material.salt);
    else if (!ZKSecurityRandomBytes(material.salt))
        return false;
    // The header is noted even when the caller gave a salt, because run must still skip its 16
    // bytes. Raw keys never get here, so with them data that begins with the marker is treated as
    // ciphertext.
    material.hasHeader = hasSaltedHeader(request);
    if (material.hasHeader && request.salt.empty())
        std::copy_n(request.data.begin() + kMarkerLength, kSaltLength, material.salt);
    return EVP_BytesToKey(cipher, EVP_md5(), material.salt, request.key.data(), static_cast<int>(request.key.size()), 1,
                          material.key.data(), material.iv) > 0;
}

ZKCipherFailure prepare(const ZKCipherRequest& request, EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher,
                        Material& material)
{
    // This first call sets the cipher and direction but no key, because the key length must be
    // changed before the key is loaded.
    if (!EVP_CipherInit_ex(context, cipher, nullptr, nullptr, nullptr, request.decrypt ? kDecrypt : kEncrypt))
        return ZKCipherFailure::Library;
    if (request.keyBits != 0 &&
        !EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(request.keyBits / kBitsPerByte)))
        return ZKCipherFailure::Library;
    // Read back from the context, so it reflects keyBits: 128 bits give 16 bytes, and 0 leaves the
    // cipher's own length.
    auto keyLength = static_cast<size_t>(EVP_CIPHER_CTX_get_key_length(context));

    // Variable-length keys reach 256 bytes, past the library's own maximum.
    material.key.assign(std::max<size_t>(keyLength, EVP_MAX_KEY_LENGTH), 0);
    if (request.isPassword) {
        if (!derive(request, cipher, material))
            return ZKCipherFailure::Library;
    } else {
        // A raw key is neither padded nor cut; it must have the exact length.
        if (request.key.size() != keyLength)
            return ZKCipherFailure::KeyDoesNotFit;
        std::copy(request.key.begin(), request.key.end(), material.key.begin());
    }
    // An explicit IV replaces the one derived from a password. The fill clears the derived bytes
    // first, so a 4-byte IV is followed by 12 zeros and not by leftovers.
    if (!request.iv.empty()) {
        std::fill(std::begin(material.iv), std::end(material.iv), 0);
        std::copy_n(request.iv.begin(), std::min(request.iv.size(), kIVLength), material.iv);
    }
    if (!EVP_CipherInit_ex(context, nullptr, nullptr, material.key.data(), material.iv, kKeepDirection))
        return ZKCipherFailure::Library;
    return ZKCipherFailure::None;
}

ZKCipherFailure run(const ZKCipherRequest& request, EVP_CIPHER_CTX* context, const Material& material,
                    ZKCryptOutput& output)
{
    std::span<const uint8_t> input = request.data;
    if (material.hasHeader)
        input = input.subspan(kHeaderLength);
    // Room for the salt header and for a last padded block. With 5 bytes and a 16-byte block this
    // is 5 + 16 + 18 = 39, while header and padded block take 32.
    size_t size = input.size() + static_cast<size_t>(EVP_CIPHER_CTX_get_block_size(context)) + kOutputSlack;
    if (!output.allocate(size))
        return ZKCipherFailure::NoMemory;

    size_t length = 0;
    if (request.isPassword && !request.decrypt) {
        std::memcpy(output.data(), kSaltedMarker, kMarkerLength);
        std::memcpy(output.data() + kMarkerLength, material.salt, kSaltLength);
        length = kHeaderLength;
    }
    int written = 0;
    // Empty input skips the update and leaves `written` at 0; the final call below can still write
    // a block of padding.
    if (!input.empty() &&
        !EVP_CipherUpdate(context, output.data() + length, &written, input.data(), static_cast<int>(input.size())))
        return ZKCipherFailure::Library;
    length += static_cast<size_t>(written);
    // The final call overwrites `written` with the size of the last part, so the update's count
    // had to be added before. When decrypting with padding, a wrong key usually shows up here as a
    // failure.
    if (!EVP_CipherFinal_ex(context, output.data() + length, &written))
        return ZKCipherFailure::Library;
    length += static_cast<size_t>(written);
    output.setLength(length);
    return ZKCipherFailure::None;
}

} // namespace

ZKCipherFailure ZKCipherCryptCore(const ZKCipherRequest& request, ZKCryptOutput& output)
{
    ZKSecurityClearErrors();
    if (request.keyBits > kMostKeyBits || !ZKSecurityLibraryInitialize())
        return ZKCipherFailure::Library;
    const EVP_CIPHER* cipher = EVP_get_cipherbyname(request.cipher);
    if (!cipher)
        return ZKCipherFailure::UnknownCipher;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context)
        return ZKCipherFailure::NoMemory;
    Material material;
    if (ZKCipherFailure failure = prepare(request, context.get(), cipher, material); failure != ZKCipherFailure::None)
        return failure;
    ZKCipherFailure failure = run(request, context.get(), material, output);
    std::fill(material.key.begin(), material.key.end(), 0);
    return failure;
}

bool ZKCipherCrypt(bool decrypt, ZKNameRef cipher, ZKStringRef data, ZKStringRef key, bool isPassword, ZKStringRef salt,
                   ZKStringRef iv, uint32_t keyBits, ZKRef<ZKStringRef>& result, ZKRef<ZKStringRef>& error,
                   bool& outOfMemory)
{
    outOfMemory = false;
    // Tested here as well as in the core, so that a missing library gets its own text.
    if (!ZKSecurityLibraryInitialize()) {
        error = ZKRef<ZKStringRef>::retain(ZKSTR("ssl library not found"));
        return false;
    }
    // The request only points into the strings, so this reference must last until the core
    // returns.
    ZKRef<ZKStringRef> cipherName = ZKRef<ZKStringRef>::retain(ZKNameGetString(cipher));
    ZKCipherRequest request = {
        decrypt, ZKNativeCString(cipherName), ZKNativeBytes(data), ZKNativeBytes(key), isPassword,
        keyBits, ZKNativeBytes(salt),         ZKNativeBytes(iv)};
    ZKCryptOutput output;
    switch (ZKCipherCryptCore(request, output)) {
    case ZKCipherFailure::None:
        return ZKStringCreateWithNativeChars(output.data(), static_cast<uint32_t>(output.bytes().size()), result.out());
    case ZKCipherFailure::NoMemory:
        outOfMemory = true;
        return false;
    case ZKCipherFailure::KeyDoesNotFit:
        error = ZKRef<ZKStringRef>::retain(ZKSTR("invalid keystring for specified keysize"));
        return false;
    case ZKCipherFailure::UnknownCipher:
        error = ZKRef<ZKStringRef>::retain(ZKSTR("invalid cipher name"));
        return false;
    case ZKCipherFailure::Library:
        // The core returns Library for too many key bits without queuing a reason, and then
        // `error` stays as the caller passed it.
        if (const char* reason = ZKSecurityTakeErrorReason())
            ZKStringFormat(error.out(), " (SSL error: %s)", reason);
        return false;
    }
    return false;
}
