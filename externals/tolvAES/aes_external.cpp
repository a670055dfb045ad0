// The AES external: six functions that encrypt and decrypt binary data, in the formats of aes_data_format.h. A cipher
// failure is no error: the result is empty, and scripts test for that.
#include "externals/support/vx_glue.h"
#include "externals/tolvAES/aes_data_format.h"

namespace {

// Gives scripts the AES formats as six functions, each a thin wrapper. Script values are viewed as
// bytes or text, the option words become an AESSettings, one function of the data formats does the
// work, and dataOf turns its answer into script data. The tables at the end tie each function to
// its script name, parameters and defaults. No state is shared between calls.
enum Mode : int32_t { kModeCBC = 0, kModeECB = 1 };
enum KeySize : int32_t { kKeySize256 = 0, kKeySize128 = 1 };
enum Padding : int32_t { kPaddingPKCS7 = 0, kPaddingNone = 1 };

// The words that scripts write and the numbers they stand for; settingsFor compares against the
// same enumerators.
constexpr VXEnumWord kModeWords[] = {{"cbc", kModeCBC}, {"ecb", kModeECB}};
constexpr VXEnumWord kKeySizeWords[] = {{"256", kKeySize256}, {"128", kKeySize128}};
constexpr VXEnumWord kPaddingWords[] = {{"PKCS7", kPaddingPKCS7}, {"none", kPaddingNone}};

using ModeWord = VXEnum<kModeWords>;
using KeySizeWord = VXEnum<kKeySizeWords>;
using PaddingWord = VXEnum<kPaddingWords>;

constexpr uint32_t kKeySize128Bytes = 16;

using vx_values::textViewOf;

// Only a view: the script's data must outlive the AESInput, as it does in the wrappers, which use
// it within one expression.
AESInput bytesOf(VXData data)
{
    const std::string_view bytes = vx_values::bytesViewOf(data);
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The plain vector from AESPasswordEncrypt converts to a filled optional, so its failure arrives
// here as zero bytes and ends as empty data too.
VXData dataOf(const std::optional<AESBytes>& bytes)
{
    if (!bytes)
        return {};
    return vx_values::dataOf({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

// CBC always pads, whatever the padding word says; ECB pads only when asked to.
AESSettings settingsFor(ModeWord mode, KeySizeWord keySize, PaddingWord padding)
{
    // The defaults already are CBC, padding and 32 bytes, so just the departures are set. "ecb"
    // with "none" gives options 2, "ecb" with "PKCS7" gives 3, and "cbc" keeps 1.
    AESSettings settings;
    if (mode.value == kModeECB)
        settings.options = kAESOptionECBMode | (padding.value == kPaddingNone ? 0 : kAESOptionPKCS7Padding);
    if (keySize.value == kKeySize128)
        settings.keySize = kKeySize128Bytes;
    return settings;
}

VXData tolvAESEncrypt(VXData pData, VXString pPassword)
{
    return dataOf(AESPasswordEncrypt(bytesOf(pData), textViewOf(pPassword)));
}

VXData tolvAESDecrypt(VXData pData, VXString pPassword)
{
    return dataOf(AESPasswordDecrypt(bytesOf(pData), textViewOf(pPassword)));
}

VXData tolvAESOpenSSLEncrypt(VXData pData, VXString pPassword, ModeWord pMode, KeySizeWord pKeySize,
                             PaddingWord pPadding)
{
    return dataOf(AESSaltedEncrypt(bytesOf(pData), settingsFor(pMode, pKeySize, pPadding), textViewOf(pPassword)));
}

VXData tolvAESOpenSSLDecrypt(VXData pData, VXString pPassword, ModeWord pMode, KeySizeWord pKeySize,
                             PaddingWord pPadding)
{
    return dataOf(AESSaltedDecrypt(bytesOf(pData), settingsFor(pMode, pKeySize, pPadding), textViewOf(pPassword)));
}

// The key size word has no effect here: a 16-byte key gives AES-128 and a 32-byte key AES-256,
// whatever pKeySize says. The mode and padding words do count, and in ECB mode the IV is not used.
VXData tolvAESEncryptWithKey(VXData pData, VXData pKey, VXData pIV, ModeWord pMode, KeySizeWord pKeySize,
                             PaddingWord pPadding)
{
    return dataOf(AESKeyEncrypt(bytesOf(pData), settingsFor(pMode, pKeySize, pPadding), bytesOf(pKey), bytesOf(pIV)));
}

VXData tolvAESDecryptWithKey(VXData pData, VXData pKey, VXData pIV, ModeWord pMode, KeySizeWord pKeySize,
                             PaddingWord pPadding)
{
    return dataOf(AESKeyDecrypt(bytesOf(pData), settingsFor(pMode, pKeySize, pPadding), bytesOf(pKey), bytesOf(pIV)));
}

constexpr VXParameter kPasswordParameters[] = {{"pData"}, {"pPassword"}};
// Listed in the order of the C++ parameters. The defaults are words from the tables above and lead
// to the same settings as a fresh AESSettings, so a script that leaves them out gets AES-256 in
// CBC mode.
constexpr VXParameter kSaltedParameters[] = {{"pData"},
                                             {"pPassword"},
                                             VXOptional("pMode", "cbc"),
                                             VXOptional("pKeySize", "256"),
                                             VXOptional("pPadding", "PKCS7")};
constexpr VXParameter kKeyParameters[] = {{"pData"},
                                          {"pKey"},
                                          {"pIV"},
                                          VXOptional("pMode", "cbc"),
                                          VXOptional("pKeySize", "256"),
                                          VXOptional("pPadding", "PKCS7")};

// Each entry pairs a function with the table that describes its parameters, so a changed signature
// needs a matching table. VXHandlersEnd stays last.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvAESEncrypt, kPasswordParameters, VXThread::System>("tolvAESEncrypt"),
    VXFunction<tolvAESDecrypt, kPasswordParameters, VXThread::System>("tolvAESDecrypt"),
    VXFunction<tolvAESOpenSSLEncrypt, kSaltedParameters, VXThread::System>("tolvAESOpenSSLEncrypt"),
    VXFunction<tolvAESOpenSSLDecrypt, kSaltedParameters, VXThread::System>("tolvAESOpenSSLDecrypt"),
    VXFunction<tolvAESEncryptWithKey, kKeyParameters, VXThread::System>("tolvAESEncryptWithKey"),
    VXFunction<tolvAESDecryptWithKey, kKeyParameters, VXThread::System>("tolvAESDecryptWithKey"),
    VXHandlersEnd(),
};

} // namespace

// No startup or shutdown function is given, as there is nothing to set up or release.
VX_EXTERNAL("tolvAES", kZKExternalHandlers, nullptr, nullptr)
