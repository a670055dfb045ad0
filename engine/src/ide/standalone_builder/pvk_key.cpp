// Reading PVK private keys: the header, the RC4 decipherment under a passphrase, and the RSA key it holds.
#include "ide/standalone_builder/pvk_key.h"

#include "ide/standalone_builder/deploy_errors.h"
#include "support/byte_order_view.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/sha.h>
#include <span>
#include <vector>

namespace {

constexpr uint32_t kMagic = 0xB0B5F11E;
constexpr size_t kHeaderSize = 24;
constexpr size_t kBlobHeaderSize = 8;
// The key's own header: "RSA2", the bit length and the public exponent.
constexpr size_t kKeyHeaderSize = 12;
constexpr std::string_view kDecipheredMagic = "RSA2";
constexpr size_t kStrongKeyLength = 16;
// The weak key keeps five bytes of the digest, then zeros.
constexpr size_t kWeakKeyBytes = 5;

// How long the RC4 key is: the whole sixteen bytes, or the forty bits that older tools used.
enum class KeyStrength : bool { Strong, Weak };

struct Header {
    uint32_t magic, reserved, keyType, isEncrypted, saltLength, keyLength;
};

// The file's header: six little-endian words.
Header readHeader(ZKLittleEndianView& view)
{
    return {view.u32(0), view.u32(4), view.u32(8), view.u32(12), view.u32(16), view.u32(20)};
}

bool decipher(std::span<const uint8_t> salt, std::string_view passphrase, KeyStrength strength,
              std::vector<uint8_t>& key)
{
    std::array<uint8_t, SHA_DIGEST_LENGTH> digest;
    std::vector<uint8_t> material(salt.begin(), salt.end());
    material.insert(material.end(), passphrase.begin(), passphrase.end());
    SHA1(material.data(), material.size(), digest.data());
    if (strength == KeyStrength::Weak)
        std::fill(digest.begin() + kWeakKeyBytes, digest.begin() + kStrongKeyLength, 0);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> rc4(EVP_CIPHER_fetch(nullptr, "RC4", nullptr),
                                                                EVP_CIPHER_free);
    int length = 0, finalLength = 0;
    std::vector<uint8_t> plain(key.size() + EVP_MAX_BLOCK_LENGTH);
    if (!context || !rc4 || !EVP_DecryptInit_ex(context.get(), rc4.get(), nullptr, digest.data(), nullptr) ||
        !EVP_DecryptUpdate(context.get(), plain.data(), &length, key.data(), int(key.size())) ||
        !EVP_DecryptFinal_ex(context.get(), plain.data() + length, &finalLength))
        return false;
    plain.resize(size_t(length + finalLength));
    if (plain.size() < kDecipheredMagic.size() || std::memcmp(plain.data(), kDecipheredMagic.data(), 4) != 0)
        return false;
    key = std::move(plain);
    return true;
}

// The numbers are little-endian in the file; OpenSSL takes them from native-endian bytes.
bool pushNumber(OSSL_PARAM_BLD* builder, const char* name, const uint8_t*& at, size_t length,
                std::vector<std::unique_ptr<BIGNUM, decltype(&BN_free)>>& numbers)
{
    numbers.emplace_back(BN_lebin2bn(at, int(length), nullptr), BN_free);
    at += length;
    return numbers.back() && OSSL_PARAM_BLD_push_BN(builder, name, numbers.back().get());
}

EVP_PKEY* makeKey(const std::vector<uint8_t>& key)
{
    ZKLittleEndianView view(key);
    const uint32_t bits = view.u32(4);
    const uint32_t exponent = view.u32(8);
    const size_t whole = bits / 8, half = bits / 16;
    // The modulus and the private exponent are whole lengths, the other five numbers half lengths. Nine half lengths
    // are less than that when the bit length is not a multiple of 16.
    if (bits == 0 || key.size() < kKeyHeaderSize + 2 * whole + 5 * half)
        return ZKDeploySetError(ZKDeployError::CannotDecodePrivateKey), nullptr;
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    std::vector<std::unique_ptr<BIGNUM, decltype(&BN_free)>> numbers;
    const uint8_t* at = key.data() + kKeyHeaderSize;
    if (!builder || !OSSL_PARAM_BLD_push_uint(builder.get(), OSSL_PKEY_PARAM_RSA_E, exponent) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_N, at, whole, numbers) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, at, half, numbers) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, at, half, numbers) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, at, half, numbers) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, at, half, numbers) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, at, half, numbers) ||
        !pushNumber(builder.get(), OSSL_PKEY_PARAM_RSA_D, at, whole, numbers))
        return ZKDeploySetError(ZKDeployError::OutOfMemory), nullptr;
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> parameters(OSSL_PARAM_BLD_to_param(builder.get()),
                                                                       OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* made = nullptr;
    if (!parameters || !context || EVP_PKEY_fromdata_init(context.get()) <= 0 ||
        EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_KEYPAIR, parameters.get()) <= 0)
        return ZKDeploySetError(ZKDeployError::OutOfMemory), nullptr;
    return made;
}

} // namespace

EVP_PKEY* ZKPvkReadKey(std::string_view file, std::string_view passphrase)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    ZKLittleEndianView view(file);
    const Header header = readHeader(view);
    if (view.failed() || header.magic != kMagic || header.keyLength < kBlobHeaderSize ||
        uint64_t(kHeaderSize) + header.saltLength + header.keyLength > file.size())
        return ZKDeploySetError(ZKDeployError::CannotDecodePrivateKey), nullptr;
    const std::span<const uint8_t> salt(bytes + kHeaderSize, header.saltLength);
    const uint8_t* keyStart = bytes + kHeaderSize + header.saltLength + kBlobHeaderSize;
    std::vector<uint8_t> key(keyStart, keyStart + (header.keyLength - kBlobHeaderSize));
    if (header.isEncrypted) {
        if (passphrase.empty())
            return ZKDeploySetError(ZKDeployError::NoPassword), nullptr;
        // The first bytes are the key's own header, which deciphering must turn into "RSA2"; older tools used a key
        // of 40 bits.
        const std::vector<uint8_t> enciphered = key;
        if (!decipher(salt, passphrase, KeyStrength::Strong, key) &&
            !decipher(salt, passphrase, KeyStrength::Weak, key = enciphered))
            return ZKDeploySetError(ZKDeployError::BadPassword), nullptr;
    }
    if (key.size() < kKeyHeaderSize)
        return ZKDeploySetError(ZKDeployError::CannotDecodePrivateKey), nullptr;
    return makeKey(key);
}
