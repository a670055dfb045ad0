// The run-length records of images.
#include "image/run_length.h"
#include "tests/engine/image/bitmap_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The size goes in as a byte count; encodeWords below passes a byte count too, although its input
// is counted in words.
Bytes encodeBytes(const Bytes& bytes)
{
    Bytes code;
    ZKImageRLEEncodeBytes(bytes.data(), uint32_t(bytes.size()), code);
    return code;
}

Bytes encodeWords(const std::vector<uint32_t>& words)
{
    Bytes code;
    // The length is in bytes, hence the factor of 4: seven words are passed as 28.
    ZKImageRLEEncodeWords(words.data(), uint32_t(words.size() * 4), code);
    return code;
}

// The control bytes of a code of words, which are 4 bytes each.
std::vector<uint8_t> wordControls(const Bytes& code)
{
    std::vector<uint8_t> controls;
    for (size_t i = 0; i < code.size();) {
        controls.push_back(code[i]);
        // Steps over the control byte and its payload to the next control byte. With the high bit
        // set one word follows, otherwise as many words as the low seven bits say: 0x83 moves on
        // by 5 bytes, 0x02 by 9. The step is at least 1, so the loop ends even on a zero control
        // byte.
        i += 1 + 4 * ((code[i] & 0x80) ? 1 : (code[i] & 0x7F));
    }
    return controls;
}

TEST(ImageRunLength, PacketsAreCodedExactly)
{
    // A control byte with the high bit set is a run whose length is in the low seven bits, so
    // 0x83, 3 stands for three 3s; without that bit it counts the literal bytes after it, as 0x02,
    // 1, 2 does.
    EXPECT_EQ(encodeBytes({1, 2, 3, 3, 3, 4, 5}), (Bytes{0x02, 1, 2, 0x83, 3, 0x02, 4, 5}));
    EXPECT_EQ(encodeBytes({9}), (Bytes{0x01, 9}));
    // Seven bits count to 127 at most, so 130 equal bytes split into a run of 127 (0xFF) and one
    // of 3 (0x83).
    EXPECT_EQ(encodeBytes(Bytes(130, 7)), (Bytes{0xFF, 7, 0x83, 7}));
    EXPECT_EQ(encodeBytes({1, 2, 3}), (Bytes{0x03, 1, 2, 3}));

    // A literal of words never takes the last word.
    EXPECT_EQ(wordControls(encodeWords({1, 2, 3, 3, 3, 4, 5})), (std::vector<uint8_t>{0x02, 0x83, 0x01, 0x01}));
    EXPECT_EQ(wordControls(encodeWords({1, 2, 3})), (std::vector<uint8_t>{0x02, 0x01}));
    EXPECT_EQ(wordControls(encodeWords({1, 2})), (std::vector<uint8_t>{0x01, 0x01}));
    std::vector<uint32_t> different(130);
    for (uint32_t i = 0; i < 130; i++)
        different[i] = i;
    // The last word stands apart, which leaves 129 for literals: 127 fill the first control byte
    // and 2 the second, then 1 closes the code.
    EXPECT_EQ(wordControls(encodeWords(different)), (std::vector<uint8_t>{127, 2, 1}));
    // Words are written alpha, red, green, blue.
    EXPECT_EQ(encodeWords({0xFF102030}), (Bytes{0x01, 0xFF, 0x10, 0x20, 0x30}));
}

TEST(ImageRunLength, DecodingRefusesPacketsThatDoNotFit)
{
    uint8_t out[4] = {};
    // A run of four exactly fills the four bytes; the next line asks for one more and must fail.
    EXPECT_TRUE(ZKImageRLEDecodeBytes({0x84, 9}, out, 4));
    EXPECT_EQ((Bytes(out, out + 4)), (Bytes{9, 9, 9, 9}));
    EXPECT_FALSE(ZKImageRLEDecodeBytes({0x85, 9}, out, 4));
    // The literal promises three bytes but only two follow. The line after it has a run control
    // byte with no value behind it.
    EXPECT_FALSE(ZKImageRLEDecodeBytes({0x03, 1, 2}, out, 4));
    EXPECT_FALSE(ZKImageRLEDecodeBytes({0x80}, out, 4));
    // Empty code is accepted even though it fills none of the four bytes, so success alone does
    // not mean that the output was written.
    EXPECT_TRUE(ZKImageRLEDecodeBytes({}, out, 4));
    uint32_t words[2] = {};
    // A run of words needs four bytes for its value, and only three are there.
    EXPECT_FALSE(ZKImageRLEDecodeWords({0x81, 1, 2, 3}, words, 8));
    // Rows padded to 4 bytes come out at their own length.
    uint8_t rows[2] = {};
    // The literal of eight bytes holds two rows of four; the first byte of each row is kept and
    // its three padding bytes are dropped.
    EXPECT_TRUE(ZKImageRLEDecodeRows({0x08, 1, 0, 0, 0, 2, 0, 0, 0}, 1, 2, rows, 2));
    EXPECT_EQ((Bytes(rows, rows + 2)), (Bytes{1, 2}));
    // Two rows of one byte need two bytes of output, and here there is room for one. The code is
    // empty as well, which the byte decoder above accepts.
    EXPECT_FALSE(ZKImageRLEDecodeRows({}, 1, 2, rows, 1));
}

TEST(ImageRunLength, EveryFormRoundTrips)
{
    std::vector<uint32_t> many;
    // Forty different opaque colours: the largest factor, 39, gives channels of 195, 117 and 39,
    // so no channel carries into the next and no two pixels are equal.
    for (uint32_t i = 0; i < 40; i++)
        many.push_back(0xFF000000 | i * 0x050301);
    std::vector<uint32_t> twelve;
    // Twelve greys gone through three times, from 0x000000 to 0xB0B0B0, so that indices repeat
    // across the six rows.
    for (uint32_t i = 0; i < 36; i++)
        twelve.push_back(0xFF000000 | (i % 12) * 0x101010);
    std::vector<uint32_t> partial = many;
    // A single pixel that is neither opaque nor fully transparent is enough for the expected
    // colour count to be 0.
    partial[3] = 0x80FFFFFF;
    const struct {
        const char* name;
        uint32_t width;
        std::vector<uint32_t> pixels;
        // Transparent pixels are not counted beside real colours: clearing one of the forty
        // different pixels leaves 39. A picture with nothing but transparent pixels still has a
        // count of 1.
        uint32_t colorCount;
    } kCases[] = {
        {"two colours", 3, {0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF}, 2},
        {"two colours and transparent first", 3, {0, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF, 0, 0}, 2},
        {"two colours and transparent last", 3, {0xFF0000FF, 0xFFFF0000, 0, 0xFF0000FF, 0, 0}, 2},
        {"all transparent", 5, {0, 0, 0, 0, 0}, 1},
        {"twelve colours", 6, twelve, 12},
        {"many colours", 8, many, 40},
        {"many colours and transparent", 8,
         [&] {
             auto p = many;
             p[5] = 0;
             return p;
         }(),
         39},
        {"partial alpha", 8, partial, 0},
    };
    for (const auto& test : kCases) {
        ZKImageBitmapPtr bitmap = bitmapOf(test.width, test.pixels);
        ZKCompressedImagePtr record;
        // Stops the test on failure, because the record is dereferenced on the next line; the same
        // holds for the decompression and its result.
        ASSERT_TRUE(ZKImageBitmapCompressRLE(*bitmap, record)) << test.name;
        EXPECT_EQ(record->colorCount, test.colorCount) << test.name;
        ZKImageBitmapPtr back;
        ASSERT_TRUE(ZKImageBitmapDecompressRLE(*record, back)) << test.name;
        EXPECT_EQ(pixelsOf(*back), test.pixels) << test.name;
        EXPECT_EQ(back->hasTransparency, bitmap->hasTransparency) << test.name;
        EXPECT_EQ(back->hasAlpha, bitmap->hasAlpha) << test.name;
    }
}

TEST(ImageRunLength, TheTransparentEntryMovesPastTheStoredColours)
{
    // Transparent is entry 0: the last colour takes its index, planes 0 and 1 remain, the mask is plane 0 inverted.
    ZKImageBitmapPtr bitmap = bitmapOf(3, {0, 0xFFFF0000, 0xFF0000FF});
    ZKCompressedImagePtr record;
    ASSERT_TRUE(ZKImageBitmapCompressRLE(*bitmap, record));
    EXPECT_EQ(record->colorCount, 2u);
    ASSERT_EQ(record->planes.size(), 2u);
    // Blue was entry 2 and now fills slot 0, which the transparent entry gave up; red keeps slot
    // 1.
    EXPECT_EQ(record->colors[0], ZKColorFromPixel(0x0000FF));
    EXPECT_EQ(record->colors[1], ZKColorFromPixel(0xFF0000));
    // The mask is the transparent entry's plane inverted, padding and the bits past the width included.
    uint8_t mask[4] = {};
    ASSERT_TRUE(ZKImageRLEDecodeBytes(record->mask, mask, 4));
    // Only the first pixel is transparent, so the plane starts with 0x80, the leftmost pixel being
    // the high bit, and its inverse is 0x7F.
    EXPECT_EQ(mask[0], 0x7F);
    EXPECT_EQ(mask[1], 0xFF);

    // Twelve colours are stored as nibbles, the first pixel in the low four bits.
    std::vector<uint32_t> twelve;
    for (uint32_t i = 0; i < 12; i++)
        twelve.push_back(0xFF000000 | i);
    ZKImageBitmapPtr wide = bitmapOf(12, twelve);
    ASSERT_TRUE(ZKImageBitmapCompressRLE(*wide, record));
    uint8_t nibbles[6] = {};
    ASSERT_TRUE(ZKImageRLEDecodeBytes(record->data, nibbles, 6));
    // Indices follow the order in which the colours first appear, so pixels 0 and 1 share the byte
    // 0x10 and pixels 10 and 11 the byte 0xBA.
    EXPECT_EQ((Bytes(nibbles, nibbles + 6)), (Bytes{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA}));
}

TEST(ImageRunLength, DamagedRecordsFail)
{
    ZKImageBitmapPtr bitmap = bitmapOf(3, {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFF000001, 0xFF000002, 0xFF000003,
                                           0xFF000004, 0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008, 0xFF000009});
    ZKCompressedImagePtr record;
    ASSERT_TRUE(ZKImageBitmapCompressRLE(*bitmap, record));
    // The damage is done to copies, so that the next case starts from the whole record again.
    ZKCompressedImage cut = *record;
    cut.data.pop_back();
    ZKImageBitmapPtr back;
    EXPECT_FALSE(ZKImageBitmapDecompressRLE(cut, back));
    ZKCompressedImage missingPlanes = *record;
    // A count of five with an empty list of planes has to be refused rather than read past the end
    // of that list.
    missingPlanes.colorCount = 5;
    missingPlanes.planes.clear();
    EXPECT_FALSE(ZKImageBitmapDecompressRLE(missingPlanes, back));
    // Indices at or past the colour count give black, made opaque as the record has no mask.
    ZKCompressedImage shortPalette = *record;
    // The list and the count shrink together. Pixel 9, the first of row 3, has index 9, the first
    // one past the nine colours left, so its 0x000007 comes back as black.
    shortPalette.colors.resize(9);
    shortPalette.colorCount = 9;
    ASSERT_TRUE(ZKImageBitmapDecompressRLE(shortPalette, back));
    EXPECT_EQ(back->row(3)[0], 0xFF000000u);
    // A huge picture from a few bytes is refused before it is allocated.
    ZKCompressedImage huge = *record;
    // 60000 by 60000 is 3.6 billion pixels, while the data still describes twelve.
    huge.width = 60000;
    huge.height = 60000;
    EXPECT_FALSE(ZKImageBitmapDecompressRLE(huge, back));
}

} // namespace
