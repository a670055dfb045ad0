// The AES data formats over OpenSSL's EVP ciphers, PBKDF2, HMAC and MD5.
#include "externals/tolvAES/aes_data_format.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace {

// Encrypts and decrypts byte strings in three layouts, with one routine, runCipher, doing the AES
// work for all of them. The password formats first turn the password and a fresh or stored salt
// into keys, by PBKDF2 or by MD5, and then add or strip a header around the ciphertext; the key
// format passes its key and IV straight through. Helpers report failure as an empty vector,
// runCipher and the public calls other than AESPasswordEncrypt as nullopt. Nothing is kept between
// calls.
constexpr size_t kBlockSize = 16;
constexpr size_t kIVSize = 16;

// The authenticated format's layout.
constexpr uint8_t kFormatVersion = 1;
constexpr uint8_t kFormatOptionPasswordKeys = 1u << 0;
constexpr size_t kPasswordSaltSize = 8;
constexpr size_t kHMACSize = 32;
constexpr size_t kPasswordKeySize = 32;
constexpr int kPasswordRounds = 10000;
constexpr size_t kEncryptionSaltOffset = 2;
constexpr size_t kHMACSaltOffset = kEncryptionSaltOffset + kPasswordSaltSize;
constexpr size_t kIVOffset = kHMACSaltOffset + kPasswordSaltSize;
// The offsets add up to: version at 0, options at 1, encryption salt at 2, HMAC salt at 10, IV at
// 18, ciphertext from 34, and the 32-byte HMAC behind it. Changing one size moves all that follows
// and makes stored data unreadable.
constexpr size_t kHeaderSize = kIVOffset + kIVSize;

// The salted format's layout.
constexpr std::string_view kSaltedMagic = "Salted__";
constexpr size_t kSaltedSaltSize = 8;
constexpr size_t kSaltedHeaderSize = kSaltedMagic.size() + kSaltedSaltSize;
constexpr size_t kMD5Size = 16;

// The values are passed as the last argument of EVP_CipherInit_ex, where 1 encrypts and 0
// decrypts, so they must not be renumbered.
enum class Direction { Decrypt = 0, Encrypt = 1 };

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

AESInput bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// An empty result means that the generator failed. The callers can test for that because they ask
// for 8 or 16 bytes, never for none.
AESBytes randomBytes(size_t count)
{
    AESBytes bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        bytes.clear();
    return bytes;
}

// Null for a length AES has not, including the empty key that a failed pbkdf2 leaves; runCipher
// turns it into nullopt. The ciphers are OpenSSL's own static objects and are not freed.
const EVP_CIPHER* cipherFor(size_t keySize, bool ecb)
{
    switch (keySize) {
    case 16:
        return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case 24:
        return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case 32:
        return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    default:
        return nullptr;
    }
}

std::optional<AESBytes> runCipher(Direction direction, AESInput data, uint32_t options, AESInput key, AESInput iv)
{
    const bool ecb = options & kAESOptionECBMode;
    const EVP_CIPHER* cipher = cipherFor(key.size(), ecb);
    // The limit keeps the length within the int that EVP_CipherUpdate takes, with room for one
    // more block.
    if (!cipher || (!ecb && iv.size() < kIVSize) || data.size() > INT_MAX - kBlockSize)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), ecb ? nullptr : iv.data(),
                                      static_cast<int>(direction)) != 1)
        return std::nullopt;
    // Set after the init, which chooses the cipher, and before any data. Without padding, input
    // that is no multiple of 16 bytes makes EVP_CipherFinal_ex fail, and the answer is nullopt.
    EVP_CIPHER_CTX_set_padding(context.get(), (options & kAESOptionPKCS7Padding) ? 1 : 0);
    // Padding adds 1 to 16 bytes, so 5 bytes encrypt to 16 and 16 bytes to 32; one spare block is
    // enough. The resize below cuts the buffer to what was written.
    AESBytes output(data.size() + kBlockSize);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1)
        return std::nullopt;
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
    return output;
}

// Stored data depends on this: only as many leading UTF-8 bytes of the password count as it has UTF-16 code units.
std::string_view passwordPrefix(std::string_view password)
{
    // For "éa", the bytes C3 A9 61, two units are counted and only C3 A9 is kept. ASCII counts one
    // unit per byte and stays whole. A lead byte from F0 up starts a character that UTF-16 writes
    // as a surrogate pair, so it counts 2.
    size_t units = 0;
    for (const char byte : password) {
        const auto lead = static_cast<uint8_t>(byte);
        const bool continuation = (lead & 0xC0) == 0x80;
        if (!continuation)
            units += lead >= 0xF0 ? 2 : 1;
    }
    return password.substr(0, std::min(units, password.size()));
}

// Empty on failure. The hash, the rounds and the key length are not recorded in the data, so both
// directions must go on using the same ones.
AESBytes pbkdf2(std::string_view password, AESInput salt)
{
    AESBytes key(kPasswordKeySize);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), kPasswordRounds, EVP_sha1(), static_cast<int>(key.size()),
                          key.data()) != 1)
        key.clear();
    return key;
}

AESBytes hmacSHA256(AESInput key, AESInput data)
{
    AESBytes mac(kHMACSize);
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), mac.data(), &length))
        mac.clear();
    return mac;
}

// Hashes the parts as one run of bytes, without separators. After a failed step the remaining ones
// are skipped, the context is still freed, and the result is empty.
AESBytes md5(std::initializer_list<AESInput> parts)
{
    AESBytes digest(kMD5Size);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool good = context && EVP_DigestInit_ex(context, EVP_md5(), nullptr) == 1;
    for (const AESInput& part : parts)
        good = good && EVP_DigestUpdate(context, part.data(), part.size()) == 1;
    good = good && EVP_DigestFinal_ex(context, digest.data(), nullptr) == 1;
    EVP_MD_CTX_free(context);
    if (!good)
        digest.clear();
    return digest;
}

void append(AESBytes& to, AESInput bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

struct SaltedKeys {
    AESBytes key;
    AESBytes iv;
};

// D1 = MD5(P S), D2 = MD5(D1 P S); the key is D1 D2, or D1 alone for 16 bytes; the IV is MD5(key P S). For AES-128
// that IV is D2, as `openssl enc` derives it; for AES-256 it is not, and existing data depends on the rule as it is.
SaltedKeys saltedKeys(std::string_view password, AESInput salt, uint32_t keySize)
{
    const AESInput secret = bytesOf(password);
    AESBytes key = md5({secret, salt});
    if (keySize > kMD5Size)
        append(key, md5({key, secret, salt}));
    // Cuts D1 D2 to the size asked for, 32 bytes to 24 for instance; the minimum keeps resize from
    // filling a shorter key up with zeros.
    key.resize(std::min<size_t>(key.size(), keySize));
    return {key, md5({key, secret, salt})};
}

} // namespace

AESBytes AESPasswordEncrypt(AESInput data, std::string_view password)
{
    // One draw gives both salts, in the order in which the header stores them, so they are
    // appended in one piece below. Different salts make the encryption key and the HMAC key differ
    // under one password.
    const AESBytes salts = randomBytes(2 * kPasswordSaltSize);
    const AESBytes iv = randomBytes(kIVSize);
    if (salts.empty() || iv.empty())
        return {};
    const AESInput encryptionSalt(salts.data(), kPasswordSaltSize);
    const AESInput hmacSalt(salts.data() + kPasswordSaltSize, kPasswordSaltSize);
    const std::string_view secret = passwordPrefix(password);
    const std::optional<AESBytes> sealed =
        runCipher(Direction::Encrypt, data, kAESOptionPKCS7Padding, pbkdf2(secret, encryptionSalt), iv);
    if (!sealed)
        return {};
    AESBytes output{kFormatVersion, kFormatOptionPasswordKeys};
    append(output, salts);
    append(output, iv);
    append(output, *sealed);
    append(output, hmacSHA256(pbkdf2(secret, hmacSalt), *sealed));
    return output;
}

std::optional<AESBytes> AESPasswordDecrypt(AESInput data, std::string_view password)
{
    // The shortest input that passes is 34 + 32 = 66 bytes, so the subtraction below cannot wrap
    // round.
    if (data.size() < kHeaderSize + kHMACSize || data[0] != kFormatVersion)
        return std::nullopt;
    const AESInput sealed = data.subspan(kHeaderSize, data.size() - kHeaderSize - kHMACSize);
    const AESInput mac = data.last(kHMACSize);
    const std::string_view secret = passwordPrefix(password);
    const AESBytes expected = hmacSHA256(pbkdf2(secret, data.subspan(kHMACSaltOffset, kPasswordSaltSize)), sealed);
    // The HMAC is compared before anything is decrypted, so a wrong password or changed ciphertext
    // ends here. The size test comes first because a failed HMAC leaves no bytes to compare.
    if (expected.size() != kHMACSize || CRYPTO_memcmp(expected.data(), mac.data(), kHMACSize) != 0)
        return std::nullopt;
    const AESBytes key = pbkdf2(secret, data.subspan(kEncryptionSaltOffset, kPasswordSaltSize));
    return runCipher(Direction::Decrypt, sealed, kAESOptionPKCS7Padding, key, data.subspan(kIVOffset, kIVSize));
}

std::optional<AESBytes> AESSaltedEncrypt(AESInput data, const AESSettings& settings, std::string_view password)
{
    const AESBytes salt = randomBytes(kSaltedSaltSize);
    if (salt.empty())
        return std::nullopt;
    const SaltedKeys keys = saltedKeys(password, salt, settings.keySize);
    const std::optional<AESBytes> sealed = runCipher(Direction::Encrypt, data, settings.options, keys.key, keys.iv);
    if (!sealed)
        return std::nullopt;
    AESBytes output(kSaltedMagic.begin(), kSaltedMagic.end());
    append(output, salt);
    append(output, *sealed);
    return output;
}

std::optional<AESBytes> AESSaltedDecrypt(AESInput data, const AESSettings& settings, std::string_view password)
{
    // The first 16 bytes are the magic and the salt; the size test must precede the comparison,
    // which reads 8 bytes of the input.
    if (data.size() < kSaltedHeaderSize || !std::equal(kSaltedMagic.begin(), kSaltedMagic.end(), data.begin()))
        return std::nullopt;
    const SaltedKeys keys = saltedKeys(password, data.subspan(kSaltedMagic.size(), kSaltedSaltSize), settings.keySize);
    return runCipher(Direction::Decrypt, data.subspan(kSaltedHeaderSize), settings.options, keys.key, keys.iv);
}

// Only settings.options is read: settings.keySize has no effect here, since the key's own length
// picks the cipher.
std::optional<AESBytes> AESKeyEncrypt(AESInput data, const AESSettings& settings, AESInput key, AESInput iv)
{
    return runCipher(Direction::Encrypt, data, settings.options, key, iv);
}

std::optional<AESBytes> AESKeyDecrypt(AESInput data, const AESSettings& settings, AESInput key, AESInput iv)
{
    return runCipher(Direction::Decrypt, data, settings.options, key, iv);
}
