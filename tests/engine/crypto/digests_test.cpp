// The digests, held to the system's tools and to published vectors.
#include "crypto/digests.h"
#include "tests/engine/command.h"
#include "tests/foundation/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

// Checks the MD5, SHA-1 and MD2 functions from three sides: against md5sum and sha1sum, against
// fixed vectors, and against themselves when the input comes in pieces. Digests are compared as
// small hexadecimal letters, the form the tools print. The inputs for the tools go through a file
// in the scratch folder, so they may hold any bytes.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

template <size_t N>
std::string hex(const std::array<uint8_t, N>& digest)
{
    std::string text;
    for (uint8_t byte : digest) {
        char pair[3];
        // Two digits are always written, so 5 becomes "05"; the third char holds the terminator.
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

class DigestTest : public ScratchFolderTest {
protected:
    // What md5sum or sha1sum says of the bytes.
    std::string judge(const char* tool, const std::string& bytes)
    {
        writeFile("input", bytes);
        // Keeps 40 characters, the hexadecimal length of a SHA-1 digest. An MD5 digest has 32, so
        // its caller cuts off the rest, which belongs to the file name.
        return ZKTestRunCommand(std::string(tool) + " " + ZKTestQuote(pathOf("input"))).output.substr(0, 2 * 20);
    }
};

// The padding edges, a block and a half, and a long run.
const size_t kLengths[] = {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 100000};

// The bytes wrap at 256 (index 36 gives 255, index 37 gives 6), so neighbouring 64-byte blocks
// differ.
std::string sampleOfLength(size_t length)
{
    std::string text(length, '\0');
    for (size_t index = 0; index < length; ++index)
        text[index] = static_cast<char>(index * 7 + 3);
    return text;
}

TEST_F(DigestTest, MD5AndSHA1AgreeWithTheSystemTools)
{
    for (size_t length : kLengths) {
        std::string input = sampleOfLength(length);
        ZKMD5Bytes md5;
        ZKMD5Digest(bytesOf(input), md5);
        EXPECT_EQ(hex(md5), judge("md5sum", input).substr(0, 32)) << length;
        ZKSHA1Bytes sha1;
        ZKSHA1Digest(bytesOf(input), sha1);
        EXPECT_EQ(hex(sha1), judge("sha1sum", input)) << length;
    }
}

TEST(Digests, PublishedVectors)
{
    ZKMD5Bytes md5;
    ZKMD5Digest(bytesOf("abc"), md5);
    EXPECT_EQ(hex(md5), "900150983cd24fb0d6963f7d28e17f72");
    ZKSHA1Bytes sha1;
    ZKSHA1Digest(bytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), sha1);
    EXPECT_EQ(hex(sha1), "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    ZKMD2Bytes md2;
    ZKMD2Digest(bytesOf("abc"), md2);
    EXPECT_EQ(hex(md2), "da853b0d3f88d99b30283a69e6ded6bb");
}

TEST(Digests, FedInPiecesAndCopiedHalfWay)
{
    std::string input = sampleOfLength(300);
    ZKMD5Bytes whole;
    ZKMD5Digest(bytesOf(input), whole);

    ZKMD5Context context;
    ZKMD5Init(context);
    // Fills one 64-byte block and leaves 6 bytes waiting in the context.
    ZKMD5Update(context, bytesOf(input).data(), 70);
    ZKMD5Bytes halfWay;
    // Has to leave the context untouched, because the updates go on from it.
    ZKMD5FinalCopy(context, halfWay);
    // A negative length must add nothing, or the final digest would differ from that of the whole
    // input.
    ZKMD5Update(context, bytesOf(input).data() + 70, -5);
    ZKMD5Update(context, bytesOf(input).data() + 70, 230);
    ZKMD5Bytes all;
    ZKMD5Final(context, all);
    EXPECT_EQ(all, whole);

    ZKMD5Bytes firstPart;
    ZKMD5Digest(bytesOf(input.substr(0, 70)), firstPart);
    EXPECT_EQ(halfWay, firstPart);
}

} // namespace
