// The three data formats of the AES external: an authenticated format keyed by a password, the salted format of
// `openssl enc`, and bare ciphertext under a given key. Each operation answers nothing when the cipher refuses its
// input (a wrong password, damaged data, a key of a length AES has not); the formats are fixed, since data encrypted
// with them is kept by scripts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

using AESBytes = std::vector<uint8_t>;
using AESInput = std::span<const uint8_t>;

// Bits of AESSettings::options.
enum : uint32_t {
    kAESOptionPKCS7Padding = 1u << 0,
    kAESOptionECBMode = 1u << 1,
};

// What a call may change of the cipher; every call starts from the defaults.
struct AESSettings {
    static constexpr uint32_t kDefaultOptions = kAESOptionPKCS7Padding;
    static constexpr uint32_t kDefaultKeySize = 32;

    uint32_t options = kDefaultOptions;
    // In bytes, for a key derived from a password.
    uint32_t keySize = kDefaultKeySize;
};

// The authenticated format: a version, options, two salts and an IV, the AES-256-CBC ciphertext, and an HMAC-SHA256
// of the ciphertext.
AESBytes AESPasswordEncrypt(AESInput data, std::string_view password);
std::optional<AESBytes> AESPasswordDecrypt(AESInput data, std::string_view password);

// "Salted__", a salt and the ciphertext, with the key and the IV derived from the password by MD5.
std::optional<AESBytes> AESSaltedEncrypt(AESInput data, const AESSettings& settings, std::string_view password);
std::optional<AESBytes> AESSaltedDecrypt(AESInput data, const AESSettings& settings, std::string_view password);

// Bare ciphertext. The key's length chooses AES-128, -192 or -256; the first 16 bytes of the IV are used, and an IV
// shorter than that is refused outside ECB mode.
std::optional<AESBytes> AESKeyEncrypt(AESInput data, const AESSettings& settings, AESInput key, AESInput iv);
std::optional<AESBytes> AESKeyDecrypt(AESInput data, const AESSettings& settings, AESInput key, AESInput iv);
