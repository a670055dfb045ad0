// Symmetric ciphers, held to what the openssl tool makes of the same keys, salts and passwords.
#include "crypto/cipher.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "tests/engine/command.h"
#include "tests/foundation/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

// A request's spans point into the text, which must outlive the request: a literal or a named string, never a
// temporary one.
std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Copies by size and not up to a terminator, since cipher text may hold null bytes anywhere.
std::string textOf(const ZKCryptOutput& output)
{
    return {reinterpret_cast<const char*>(output.bytes().data()), output.bytes().size()};
}

using namespace std::string_literals;
// The s suffix keeps the text whole; made from a plain literal, the string would end at the null
// byte.
const std::string kPlainText = "Attack at dawn, and bring the \0 byte and a long tail of text past one block."s;

// Both directions against the command-line tool, with one round of MD5 deriving key and IV from the password.
class CipherTest : public ScratchFolderTest {
protected:
    // Runs the tool over the files "in" and "out" of the scratch folder, because binary data
    // cannot travel in a command line. Each call overwrites both. Blowfish, CAST5 and RC4 live in
    // OpenSSL's legacy provider, and naming one provider stops the default one from loading by
    // itself, so both are named.
    std::string openssl(const std::string& cipher, bool decrypt, const std::string& password, const std::string& input)
    {
        writeFile("in", input);
        std::string command = "openssl enc -provider legacy -provider default -md md5 -" + cipher +
                              (decrypt ? " -d" : " -e") + " -pass pass:" + ZKTestQuote(password) + " -in " +
                              ZKTestQuote(pathOf("in")) + " -out " + ZKTestQuote(pathOf("out"));
        // An ASSERT would not compile here, as it returns without a value and this method returns
        // a string.
        EXPECT_EQ(ZKTestRunCommand(command).status, 0) << command;
        return readFile("out");
    }
};

TEST_F(CipherTest, PasswordModeAgreesWithTheToolBothWays)
{
    for (const char* cipher : {"aes-128-cbc", "aes-256-cbc", "des-ede3-cbc", "bf-cbc", "rc4", "cast5-cbc"}) {
        // The fields are the decrypt flag, the cipher, the data, the password, and true for
        // password mode, in which key and IV are derived from the password.
        ZKCipherRequest request = {false, cipher, bytesOf(kPlainText), bytesOf("sesame"), true};
        ZKCryptOutput encrypted;
        ASSERT_EQ(ZKCipherCryptCore(request, encrypted), ZKCipherFailure::None) << cipher;
        // The output starts as the tool's own files do: an 8-byte marker, then 8 bytes of salt,
        // then the cipher text. The tool reads the salt from there, so the password is enough for
        // it to decrypt. The stream cipher rc4 gets the same header.
        EXPECT_EQ(textOf(encrypted).substr(0, 8), "Salted__");
        EXPECT_EQ(openssl(cipher, true, "sesame", textOf(encrypted)), kPlainText) << cipher;

        // The other direction: the tool picks its own salt, and our side has to find it in the
        // header.
        std::string theirs = openssl(cipher, false, "sesame", kPlainText);
        ZKCryptOutput decrypted;
        ZKCipherRequest back = {true, cipher, bytesOf(theirs), bytesOf("sesame"), true};
        ASSERT_EQ(ZKCipherCryptCore(back, decrypted), ZKCipherFailure::None) << cipher;
        EXPECT_EQ(textOf(decrypted), kPlainText) << cipher;
    }
}

TEST_F(CipherTest, KeyModeAgreesWithTheTool)
{
    std::string key(16, '\0'), iv(16, '\0');
    for (int index = 0; index < 16; ++index) {
        // The key becomes 01 to 10 in hexadecimal and the IV f0 to ff, the same bytes as are
        // spelled out for the tool below.
        key[index] = static_cast<char>(index + 1);
        iv[index] = static_cast<char>(0xf0 + index);
    }
    // With password mode off, the 16 bytes are the key itself, exactly what aes-128 takes. No salt
    // plays a part, so that field stays empty and the IV is given directly.
    ZKCipherRequest request = {false, "aes-128-cbc", bytesOf(kPlainText), bytesOf(key), false, 0, {}, bytesOf(iv)};
    ZKCryptOutput encrypted;
    ASSERT_EQ(ZKCipherCryptCore(request, encrypted), ZKCipherFailure::None);
    writeFile("in", textOf(encrypted));
    // Given -K and -iv, the tool derives nothing and expects bare cipher text, so a salt header in
    // our output would spoil the comparison. Without -out it writes to standard output, which is
    // what gets compared.
    ZKTestCommandResult theirs = ZKTestRunCommand("openssl enc -d -aes-128-cbc -K 0102030405060708090a0b0c0d0e0f10 -iv "
                                                  "f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff -in " +
                                                  ZKTestQuote(pathOf("in")));
    EXPECT_EQ(theirs.output, kPlainText);
}

TEST(Cipher, SaltGivenWithDataThatLacksTheHeader)
{
    ZKCipherRequest request = {false, "aes-128-cbc", bytesOf(kPlainText), bytesOf("pw"), true, 0, bytesOf("12345678")};
    ZKCryptOutput encrypted;
    ASSERT_EQ(ZKCipherCryptCore(request, encrypted), ZKCipherFailure::None);
    // Drops the 8-byte marker and the 8-byte salt, leaving cipher text that no longer tells its
    // salt.
    std::string body = textOf(encrypted).substr(16);

    // The same salt, now handed in beside the data, leads to the same key and IV as before.
    ZKCipherRequest back = {true, "aes-128-cbc", bytesOf(body), bytesOf("pw"), true, 0, bytesOf("12345678")};
    ZKCryptOutput decrypted;
    ASSERT_EQ(ZKCipherCryptCore(back, decrypted), ZKCipherFailure::None);
    EXPECT_EQ(textOf(decrypted), kPlainText);
}

TEST(Cipher, LongKeysAreUsedWhole)
{
    std::string key(256, '\0');
    for (size_t index = 0; index < key.size(); ++index)
        key[index] = static_cast<char>(index);
    // 256 bytes are 2048 bits, the longest key that RC4 can use.
    ZKCipherRequest whole = {false, "rc4", bytesOf(kPlainText), bytesOf(key), false, 2048};
    ZKCryptOutput encrypted;
    ASSERT_EQ(ZKCipherCryptCore(whole, encrypted), ZKCipherFailure::None);

    // The first 64 bytes alone, which are 512 bits. Were the long key cut to that length, both
    // results would be equal. The round trip below could not show it, as both directions would cut
    // the key alike.
    const std::string start = key.substr(0, 64);
    ZKCipherRequest shorter = {false, "rc4", bytesOf(kPlainText), bytesOf(start), false, 512};
    ZKCryptOutput other;
    ASSERT_EQ(ZKCipherCryptCore(shorter, other), ZKCipherFailure::None);
    EXPECT_NE(textOf(encrypted), textOf(other));

    ZKCipherRequest back = {true, "rc4", encrypted.bytes(), bytesOf(key), false, 2048};
    ZKCryptOutput decrypted;
    ASSERT_EQ(ZKCipherCryptCore(back, decrypted), ZKCipherFailure::None);
    EXPECT_EQ(textOf(decrypted), kPlainText);
}

TEST(Cipher, Failures)
{
    ZKCryptOutput output;
    ZKCipherRequest unknown = {false, "no-such-cipher", bytesOf(kPlainText), bytesOf("pw"), true};
    EXPECT_EQ(ZKCipherCryptCore(unknown, output), ZKCipherFailure::UnknownCipher);
    // Five bytes, used directly as the key, cannot fill the 16 that aes-128 needs. In password
    // mode any length would do, since the key is derived.
    ZKCipherRequest shortKey = {false, "aes-128-cbc", bytesOf(kPlainText), bytesOf("short"), false};
    EXPECT_EQ(ZKCipherCryptCore(shortKey, output), ZKCipherFailure::KeyDoesNotFit);
    // One bit more than the longest rc4 key used above. The refusal is reported as the library's,
    // not as a key that does not fit.
    ZKCipherRequest tooManyBits = {false, "rc4", bytesOf(kPlainText), bytesOf("pw"), true, 2049};
    EXPECT_EQ(ZKCipherCryptCore(tooManyBits, output), ZKCipherFailure::Library);

    // A marker without its whole salt is no header; what follows is no cipher text either.
    ZKCipherRequest truncated = {true, "aes-128-cbc", bytesOf("Salted__1234"), bytesOf("pw"), true};
    // All 12 bytes are taken as cipher text, and 12 is no multiple of the 16-byte block, so
    // decryption cannot finish.
    EXPECT_EQ(ZKCipherCryptCore(truncated, output), ZKCipherFailure::Library);
}

TEST(Cipher, ErrorTextsThroughStrings)
{
    ZKRef<ZKStringRef> result, error;
    bool outOfMemory = false;
    // The string version returns false and puts a text in error where the core function returns a
    // failure code. Running out of memory has a flag of its own.
    EXPECT_FALSE(ZKCipherCrypt(false, ZKNAME("nonsense"), ZKSTR("data"), ZKSTR("pw"), true, nullptr, nullptr, 0, result,
                               error, outOfMemory));
    EXPECT_STREQ(ZKStringGetCString(error), "invalid cipher name");
    EXPECT_FALSE(ZKCipherCrypt(false, ZKNAME("aes-128-cbc"), ZKSTR("data"), ZKSTR("pw"), false, nullptr, nullptr, 0,
                               result, error, outOfMemory));
    EXPECT_STREQ(ZKStringGetCString(error), "invalid keystring for specified keysize");

    // Neither call passes a salt or an IV, so the second has to find all it needs in the password
    // and in the first one's result.
    ASSERT_TRUE(ZKCipherCrypt(false, ZKNAME("des-cbc"), ZKSTR("data"), ZKSTR("pw"), true, nullptr, nullptr, 0, result,
                              error, outOfMemory));
    ZKRef<ZKStringRef> back;
    ASSERT_TRUE(ZKCipherCrypt(true, ZKNAME("des-cbc"), result, ZKSTR("pw"), true, nullptr, nullptr, 0, back, error,
                              outOfMemory));
    EXPECT_STREQ(ZKStringGetCString(back), "data");
}

TEST(Cipher, NamesAreSmallLettersWithTheirKeySizes)
{
    ZKRef<ZKStringRef> list, error;
    ASSERT_TRUE(ZKCipherNames(list, error));
    std::string names = ZKStringGetCString(list);
    EXPECT_NE(names.find("aes-128-cbc,128\n"), std::string::npos);
    EXPECT_NE(names.find("bf-cbc,128\n"), std::string::npos);
    // Steps from line to line of "name,bits". A list that ends in a newline brings start to the
    // size and ends the loop.
    for (size_t start = 0; start < names.size(); start = names.find('\n', start) + 1) {
        EXPECT_TRUE(names[start] >= 'a' && names[start] <= 'z') << names.substr(start, 20);
        // Needed for a last line without a newline: npos + 1 wraps to 0, and the walk would begin
        // again without end.
        if (names.find('\n', start) == std::string::npos)
            break;
    }
}

} // namespace
