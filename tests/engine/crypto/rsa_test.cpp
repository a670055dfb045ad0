// RSA encryption and signatures with PEM keys.
#include "crypto/cipher.h"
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

std::string textOf(const ZKCryptOutput& output)
{
    return {reinterpret_cast<const char*>(output.bytes().data()), output.bytes().size()};
}

// A 2048-bit key pair made for each test, and the tool that judges what we encrypt and decrypt.
class RSATest : public ScratchFolderTest {
protected:
    // The private key is made first, as the public one is derived from it; && lets a failure of
    // either command reach the status.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        ASSERT_EQ(ZKTestRunCommand("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " +
                                   path("private") + " 2>/dev/null && openssl pkey -in " + path("private") +
                                   " -pubout -out " + path("public"))
                      .status,
                  0);
        // Requests point into these texts, so they are kept in the fixture, which outlives every
        // request of a test.
        m_private = readFile("private");
        m_public = readFile("public");
    }

    // Quoted for the shell; the file helpers take the bare name.
    std::string path(const char* name) const { return ZKTestQuote(pathOf(name)); }

    // Returns what the tool prints, without its status. A failed run shows as output that differs
    // from the expected text.
    std::string pkeyutl(const std::string& options, const std::string& input)
    {
        writeFile("in", input);
        return ZKTestRunCommand("openssl pkeyutl " + options + " -in " + path("in")).output;
    }

    std::string m_private;
    std::string m_public;
};

TEST_F(RSATest, PublicEncryptsWhatThePrivateKeyDecrypts)
{
    // The first field is true to encrypt, the reverse of ZKCipherRequest, where true decrypts.
    ZKRSARequest request = {true, ZKRSAKeyKind::Public, bytesOf("the message"), bytesOf(m_public)};
    ZKCryptOutput encrypted;
    std::string error;
    bool outOfMemory;
    ASSERT_TRUE(ZKRSACryptCore(request, encrypted, error, outOfMemory)) << error;
    // The result is as long as the key, 2048 / 8 = 256 bytes, however short the message.
    EXPECT_EQ(encrypted.bytes().size(), 256u);
    // The padding for encryption is random, so two cipher texts of one message differ and cannot
    // be compared. The tool has to decrypt ours instead.
    EXPECT_EQ(pkeyutl("-decrypt -inkey " + path("private"), textOf(encrypted)), "the message");

    std::string theirs = pkeyutl("-encrypt -pubin -inkey " + path("public"), "their message");
    ZKRSARequest back = {false, ZKRSAKeyKind::Private, bytesOf(theirs), bytesOf(m_private)};
    ZKCryptOutput decrypted;
    ASSERT_TRUE(ZKRSACryptCore(back, decrypted, error, outOfMemory)) << error;
    EXPECT_EQ(textOf(decrypted), "their message");
}

TEST_F(RSATest, PrivateSignsWhatThePublicKeyRecovers)
{
    // Encrypting with the private key makes a signature that carries the message, which anyone
    // with the public key can recover.
    ZKRSARequest request = {true, ZKRSAKeyKind::Private, bytesOf("signed"), bytesOf(m_private)};
    ZKCryptOutput encrypted;
    std::string error;
    bool outOfMemory;
    ASSERT_TRUE(ZKRSACryptCore(request, encrypted, error, outOfMemory)) << error;
    EXPECT_EQ(pkeyutl("-verifyrecover -pubin -inkey " + path("public"), textOf(encrypted)), "signed");

    // No digest is asked for, so the tool signs the text itself and the text comes back whole.
    std::string theirs = pkeyutl("-sign -inkey " + path("private"), "theirs");
    ZKRSARequest back = {false, ZKRSAKeyKind::Public, bytesOf(theirs), bytesOf(m_public)};
    ZKCryptOutput recovered;
    ASSERT_TRUE(ZKRSACryptCore(back, recovered, error, outOfMemory)) << error;
    EXPECT_EQ(textOf(recovered), "theirs");
}

// The limit is one byte below what the padding allows, as it always was.
TEST_F(RSATest, SizesAndKeys)
{
    std::string error;
    bool outOfMemory;
    ZKCryptOutput output;
    // The padding takes at least 11 of the 256 bytes, which would allow 245; here 244 pass and 245
    // are refused. The third text is one byte short of the 256 that a cipher text must have.
    const std::string largest(244, 'x'), tooLong(245, 'x'), notABlock(255, 'x');
    ZKRSARequest fits = {true, ZKRSAKeyKind::Public, bytesOf(largest), bytesOf(m_public)};
    EXPECT_TRUE(ZKRSACryptCore(fits, output, error, outOfMemory)) << error;
    ZKRSARequest tooLarge = {true, ZKRSAKeyKind::Public, bytesOf(tooLong), bytesOf(m_public)};
    EXPECT_FALSE(ZKRSACryptCore(tooLarge, output, error, outOfMemory));
    EXPECT_EQ(error, "error: message too large");

    ZKRSARequest wrongSize = {false, ZKRSAKeyKind::Private, bytesOf(notABlock), bytesOf(m_private)};
    EXPECT_FALSE(ZKRSACryptCore(wrongSize, output, error, outOfMemory));
    EXPECT_EQ(error, "error: invalid message size");

    ZKRSARequest badKey = {true, ZKRSAKeyKind::Public, bytesOf("x"), bytesOf("not a key")};
    EXPECT_FALSE(ZKRSACryptCore(badKey, output, error, outOfMemory));
    // Compares the first 18 characters, exactly the length of this text, so whatever follows them
    // is left open.
    EXPECT_EQ(error.substr(0, 18), "error: invalid key");
}

TEST_F(RSATest, EncryptedPrivateKeyNeedsItsPassphrase)
{
    // Writes the same private key again, locked with a passphrase, so what is encrypted with the
    // public key still belongs to it.
    ASSERT_EQ(ZKTestRunCommand("openssl pkey -in " + path("private") + " -aes-128-cbc -passout pass:secret -out " +
                               path("locked"))
                  .status,
              0);
    std::string locked = readFile("locked");
    std::string theirs = pkeyutl("-encrypt -pubin -inkey " + path("public"), "locked away");
    std::string error;
    bool outOfMemory;
    ZKCryptOutput output;
    ZKRSARequest wrong = {false, ZKRSAKeyKind::Private, bytesOf(theirs), bytesOf(locked), "wrong"};
    EXPECT_FALSE(ZKRSACryptCore(wrong, output, error, outOfMemory));
    // Key and cipher text are the same as in the refused request; the passphrase alone makes the
    // difference.
    ZKRSARequest right = {false, ZKRSAKeyKind::Private, bytesOf(theirs), bytesOf(locked), "secret"};
    ASSERT_TRUE(ZKRSACryptCore(right, output, error, outOfMemory)) << error;
    EXPECT_EQ(textOf(output), "locked away");
}

} // namespace
