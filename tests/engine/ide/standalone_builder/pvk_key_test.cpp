// Private keys in the PVK form: a key whose numbers would reach past its data is refused, whatever its bit length.
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/pvk_key.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace {

constexpr uint32_t kPvkMagic = 0xB0B5F11E;
constexpr size_t kBlobHeaderSize = 8;

void put32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// An unencrypted key file whose key data is the "RSA2" header for `bits` and then `numberBytes` bytes of numbers.
std::string keyFile(uint32_t bits, size_t numberBytes)
{
    std::string data = "RSA2";
    put32(data, bits);
    put32(data, 65537);
    data.append(numberBytes, '\x5A');
    std::string file;
    for (uint32_t word : {kPvkMagic, 0U, 0U, 0U, 0U, uint32_t(kBlobHeaderSize + data.size())})
        put32(file, word);
    return file + std::string(kBlobHeaderSize, '\0') + data;
}

TEST(PvkKeyTest, NumbersThatReachPastTheKeyDataAreRefused)
{
    // Two whole-length numbers and five half-length ones follow the header; with a bit length that is not a
    // multiple of 16, nine half lengths fall short of them.
    struct Case {
        uint32_t bits;
        size_t numberBytes;
    };
    for (Case shortKey : {Case{24, 9}, Case{24, 10}, Case{8, 0}, Case{1032, 576}, Case{1024, 575}}) {
        EVP_PKEY* key = ZKPvkReadKey(keyFile(shortKey.bits, shortKey.numberBytes), "");
        EXPECT_EQ(key, nullptr) << shortKey.bits << " bits, " << shortKey.numberBytes << " bytes";
        EVP_PKEY_free(key);
        EXPECT_EQ(ZKDeployTakeError(), ZKDeployError::CannotDecodePrivateKey) << shortKey.bits;
    }
}

} // namespace
