// Symmetric ciphers by name, RSA with PEM keys, and the list of cipher names, for the script's encrypt and decrypt
// commands. Texts and data are native strings: one byte to a character.
#pragma once

#include "foundation/ref.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

enum class ZKCipherFailure : uint32_t {
    None = 0,
    UnknownCipher = 789,
    KeyDoesNotFit = 790,
    NoMemory = 791,
    // The library failed; its error queue says why.
    Library = 1,
};

// Bytes that ciphers write, with one zero byte after the end that `length` does not count.
class ZKCryptOutput {
public:
    // False when memory runs out.
    bool allocate(size_t size)
    {
        m_bytes.reset(static_cast<uint8_t*>(std::malloc(size + 1)));
        m_length = 0;
        return m_bytes != nullptr;
    }
    uint8_t* data() { return m_bytes.get(); }
    std::span<const uint8_t> bytes() const { return {m_bytes.get(), m_length}; }
    void setLength(size_t length)
    {
        m_length = length;
        m_bytes.get()[length] = 0;
    }

private:
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<uint8_t, Free> m_bytes;
    size_t m_length = 0;
};

struct ZKCipherRequest {
    bool decrypt = false;
    const char* cipher = "";
    std::span<const uint8_t> data;

    // A password from which key and IV are derived, or the key itself.
    std::span<const uint8_t> key;
    bool isPassword = false;

    // 0 for the cipher's own.
    uint32_t keyBits = 0;
    std::span<const uint8_t> salt;
    std::span<const uint8_t> iv;
};

ZKCipherFailure ZKCipherCryptCore(const ZKCipherRequest& request, ZKCryptOutput& output);

// Answers false with the error text, or with only `outOfMemory` set; the error may be empty when the library gave no
// reason.
bool ZKCipherCrypt(bool decrypt, ZKNameRef cipher, ZKStringRef data, ZKStringRef key, bool isPassword, ZKStringRef salt,
                   ZKStringRef iv, uint32_t keyBits, ZKRef<ZKStringRef>& result, ZKRef<ZKStringRef>& error,
                   bool& outOfMemory);

enum class ZKRSAKeyKind : uint32_t { Public = 0, Private = 2 };

struct ZKRSARequest {
    bool encrypt = false;
    ZKRSAKeyKind kind = ZKRSAKeyKind::Public;
    std::span<const uint8_t> data;

    // PEM.
    std::span<const uint8_t> key;

    // Null for none.
    const char* passphrase = nullptr;
};

bool ZKRSACryptCore(const ZKRSARequest& request, ZKCryptOutput& output, std::string& error, bool& outOfMemory);
bool ZKRSACrypt(bool encrypt, bool isPublicKey, ZKStringRef data, ZKStringRef key, ZKStringRef passphrase,
                ZKRef<ZKStringRef>& result, ZKRef<ZKStringRef>& error, bool& outOfMemory);

// "name,bits" for each cipher, one per line, sorted. When the library is missing, its error and an empty list.
bool ZKCipherNames(ZKRef<ZKStringRef>& list, ZKRef<ZKStringRef>& error);
