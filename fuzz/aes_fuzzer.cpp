// Feeds the AES external's decryptions hostile data, keys and passwords, and checks that what each format encrypts
// decrypts to itself. The first byte chooses the settings; the rest is split into a secret and the data.
#include "externals/tolvAES/aes_data_format.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr size_t kSettingsBytes = 2;

AESSettings settingsFrom(uint8_t choice)
{
    AESSettings settings;
    if (choice & 1)
        settings.options = kAESOptionECBMode | ((choice & 2) ? kAESOptionPKCS7Padding : 0);
    if (choice & 4)
        settings.keySize = 16;
    return settings;
}

void expectRoundTrip(const std::optional<AESBytes>& sealed, const std::optional<AESBytes>& opened, AESInput plain)
{
    if (sealed && (!opened || !std::equal(opened->begin(), opened->end(), plain.begin(), plain.end())))
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < kSettingsBytes)
        return 0;
    const AESSettings settings = settingsFrom(bytes[0]);
    const size_t secretSize = std::min<size_t>(bytes[1] % 40, size - kSettingsBytes);
    const AESInput secret(bytes + kSettingsBytes, secretSize);
    const AESInput data(bytes + kSettingsBytes + secretSize, size - kSettingsBytes - secretSize);
    const std::string_view password(reinterpret_cast<const char*>(secret.data()), secret.size());

    (void)AESKeyDecrypt(data, settings, secret, data);
    (void)AESSaltedDecrypt(data, settings, password);
    // The password format costs two key derivations of 10,000 rounds a call, so it is tried on one input in 32.
    constexpr uint8_t kSlowBits = 0xF8;
    const bool slow = (bytes[0] & kSlowBits) == kSlowBits;
    if (slow)
        (void)AESPasswordDecrypt(data, password);

    const std::optional<AESBytes> salted = AESSaltedEncrypt(data, settings, password);
    expectRoundTrip(salted, salted ? AESSaltedDecrypt(*salted, settings, password) : std::nullopt, data);
    const std::optional<AESBytes> keyed = AESKeyEncrypt(data, settings, secret, secret);
    expectRoundTrip(keyed, keyed ? AESKeyDecrypt(*keyed, settings, secret, secret) : std::nullopt, data);
    if (slow && data.size() < 64) {
        const AESBytes sealed = AESPasswordEncrypt(data, password);
        expectRoundTrip(sealed, AESPasswordDecrypt(sealed, password), data);
    }
    return 0;
}
