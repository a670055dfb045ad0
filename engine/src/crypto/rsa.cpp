// Encrypting, decrypting, signing and verifying with RSA keys given in PEM form.
#include "crypto/cipher.h"

#include "crypto/native_bytes.h"
#include "crypto/security_library.h"
#include "foundation/string.h"
#include "support/c_strings.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace {

// PKCS #1 v1.5 padding takes 11 bytes; the message must also stay shorter than that leaves.
constexpr size_t kPaddingLength = 11;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// Parses the PEM text into a key; a null key means that it could not be read. The BIO reads
// straight from `pem` without copying it, and can go at the end because the parsed key does not
// depend on it.
Key readKey(std::span<const uint8_t> pem, ZKRSAKeyKind kind, const char* passphrase)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> source(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())),
                                                     BIO_free);
    if (!source)
        return {nullptr, EVP_PKEY_free};
    if (kind == ZKRSAKeyKind::Public)
        return {PEM_read_bio_PUBKEY(source.get(), nullptr, nullptr, nullptr), EVP_PKEY_free};
    // With no callback, OpenSSL takes this argument as a zero-terminated passphrase. If it were
    // null, OpenSSL's default callback would ask for one on the terminal, so a missing passphrase
    // becomes an empty one.
    void* password = const_cast<char*>(passphrase ? passphrase : "");
    return {PEM_read_bio_PrivateKey(source.get(), nullptr, nullptr, password), EVP_PKEY_free};
}

// Private keys encrypt by signing without a digest, and public keys decrypt by recovering what was signed.
bool transform(const ZKRSARequest& request, EVP_PKEY* key, ZKCryptOutput& output, size_t size)
{
    KeyContext context(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
    if (!context)
        return false;
    bool isPrivate = request.kind == ZKRSAKeyKind::Private;
    // The choice made here must match the one at the operation below, since a context set up for
    // one operation refuses another.
    int ready = request.encrypt
                    ? (isPrivate ? EVP_PKEY_sign_init(context.get()) : EVP_PKEY_encrypt_init(context.get()))
                    : (isPrivate ? EVP_PKEY_decrypt_init(context.get()) : EVP_PKEY_verify_recover_init(context.get()));
    // OpenSSL may answer with negative values as well as 0, so success is tested as greater than
    // 0. The padding can be set only after the operation has been chosen.
    if (ready <= 0 || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
        return false;

    // Goes in as the room in the buffer and comes back as the number of bytes written, which is
    // shorter than the key when decrypting.
    size_t length = size;
    const uint8_t* in = request.data.data();
    size_t inLength = request.data.size();
    int result = request.encrypt
                     ? (isPrivate ? EVP_PKEY_sign(context.get(), output.data(), &length, in, inLength)
                                  : EVP_PKEY_encrypt(context.get(), output.data(), &length, in, inLength))
                     : (isPrivate ? EVP_PKEY_decrypt(context.get(), output.data(), &length, in, inLength)
                                  : EVP_PKEY_verify_recover(context.get(), output.data(), &length, in, inLength));
    if (result <= 0)
        return false;
    output.setLength(length);
    return true;
}

// Tests the data length against the key size in bytes and returns null when it fits. For a
// 2048-bit key, size is 256: 244 bytes can be encrypted (244 + 11 = 255), 245 are refused, and
// data to decrypt must have exactly 256.
const char* check(const ZKRSARequest& request, size_t size)
{
    if (request.encrypt && request.data.size() + kPaddingLength >= size)
        return "error: message too large";
    if (!request.encrypt && request.data.size() != size)
        return "error: invalid message size";
    return nullptr;
}

// Runs the steps in order and returns the text of the first failure, or null on success.
const char* crypt(const ZKRSARequest& request, ZKCryptOutput& output, bool& outOfMemory)
{
    if (!ZKSecurityLibraryInitialize())
        return "error: ssl library initialization failed";
    Key key = readKey(request.key, request.kind, request.passphrase);
    if (!key)
        return "error: invalid key";
    // PEM can also hold other kinds of key, such as elliptic curve ones, which parse well but
    // cannot take the RSA padding.
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return "error: not an RSA key";
    // The largest output of one operation, so one buffer of this size serves all four cases.
    auto size = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
    if (!output.allocate(size)) {
        outOfMemory = true;
        // Empty but not null, so that the caller still sees a failure; the flag tells which one.
        return "";
    }
    if (const char* error = check(request, size))
        return error;
    return transform(request, key.get(), output, size) ? nullptr : "error: SSL operation failed";
}

} // namespace

bool ZKRSACryptCore(const ZKRSARequest& request, ZKCryptOutput& output, std::string& error, bool& outOfMemory)
{
    outOfMemory = false;
    // Without this, an error left by earlier work could be reported as the reason for this
    // failure.
    ZKSecurityClearErrors();
    const char* failure = crypt(request, output, outOfMemory);
    if (!failure)
        return true;
    error = failure;
    // The reason follows the fixed text, as in "error: invalid key (SSL error: ...)". When nothing
    // is queued, the text stands alone.
    if (const char* reason = ZKSecurityTakeErrorReason())
        ZKCStringAppendFormat(error, " (SSL error: %s)", reason);
    return false;
}

bool ZKRSACrypt(bool encrypt, bool isPublicKey, ZKStringRef data, ZKStringRef key, ZKStringRef passphrase,
                ZKRef<ZKStringRef>& result, ZKRef<ZKStringRef>& error, bool& outOfMemory)
{
    // The spans and the passphrase point into the caller's strings, which must stay alive until
    // the core returns. A null passphrase and an empty one have the same effect in readKey.
    ZKRSARequest request = {encrypt, isPublicKey ? ZKRSAKeyKind::Public : ZKRSAKeyKind::Private, ZKNativeBytes(data),
                            ZKNativeBytes(key), passphrase ? ZKNativeCString(passphrase) : nullptr};
    ZKCryptOutput output;
    std::string failure;
    if (!ZKRSACryptCore(request, output, failure, outOfMemory)) {
        ZKStringCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(failure.data()),
                                      static_cast<uint32_t>(failure.size()), error.out());
        return false;
    }
    return ZKStringCreateWithNativeChars(output.bytes().data(), static_cast<uint32_t>(output.bytes().size()),
                                         result.out());
}
