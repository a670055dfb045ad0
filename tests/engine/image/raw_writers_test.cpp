// The writers of raw pixels, indices and masks.
#include "image_test_support.h"

namespace {

// The transparency check reads the finished pixels, so it has to come after the loop; the writers
// then get a bitmap whose flags match its contents.
ZKImageBitmapPtr bitmapOf(uint32_t width, const std::vector<uint32_t>& pixels)
{
    ZKImageBitmapPtr bitmap;
    EXPECT_TRUE(ZKImageBitmapCreate(width, uint32_t(pixels.size() / width), bitmap));
    for (size_t i = 0; i < pixels.size(); i++)
        bitmap->row(uint32_t(i / width))[i % width] = pixels[i];
    ZKImageBitmapCheckTransparency(*bitmap);
    return bitmap;
}

// The additional order argument does not fit the function pointer that ZKTestWritten takes, so
// this repeats its steps. It also checks that the reported count equals the bytes written.
std::string rawPixels(const ZKImageBitmap& bitmap, ZKRawPixelOrder order)
{
    ZKGrowableMemoryHandle stream;
    uint32_t count = 0;
    std::string bytes;
    EXPECT_TRUE(ZKImageWriteRawPixels(bitmap, stream, order, count) && stream.takeBuffer(bytes));
    EXPECT_EQ(count, bytes.size());
    return bytes;
}

TEST(ImageRawWriters, PixelsInEachByteOrder)
{
    ZKImageBitmapPtr bitmap = bitmapOf(1, {0x80FF0000});
    // The explicit length is needed because the expected bytes include zeros, where a plain C
    // string would end.
    EXPECT_EQ(rawPixels(*bitmap, ZKRawPixelOrder::ARGB), std::string("\x80\xFF\x00\x00", 4));
    EXPECT_EQ(rawPixels(*bitmap, ZKRawPixelOrder::ABGR), std::string("\x80\x00\x00\xFF", 4));
    EXPECT_EQ(rawPixels(*bitmap, ZKRawPixelOrder::RGBA), std::string("\xFF\x00\x00\x80", 4));
    EXPECT_EQ(rawPixels(*bitmap, ZKRawPixelOrder::BGRA), std::string("\x00\x00\xFF\x80", 4));
}

TEST(ImageRawWriters, IndicesArePackedWithoutPadding)
{
    ZKImageBitmapPtr bitmap = bitmapOf(5, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000001, 0xFF000002});
    uint32_t count = 0;
    std::string bytes = ZKTestWritten(ZKImageWriteRawIndices, *bitmap, &count);
    // Three colours need two bits for each index. The indices 0, 1, 2, 0, 1 give 00 01 10 00,
    // which is 0x18, then 01 followed by zero bits, which is 0x40.
    EXPECT_EQ(bytes, std::string("\x18\x40", 2));
    EXPECT_EQ(count, 2u);
    // A partly transparent pixel makes the writer fail, which ZKTestWritten reports as an empty
    // string.
    EXPECT_TRUE(ZKTestWritten(ZKImageWriteRawIndices, *bitmapOf(1, {0x80FFFFFF})).empty());
}

TEST(ImageRawWriters, NetpbmPixmapAndMask)
{
    ZKImageBitmapPtr bitmap = bitmapOf(2, {0x00102030, 0xFF405060});
    // The pixmap has no alpha, so the transparent pixel still writes its colour. In the mask a set
    // bit means opaque: 0 then 1 from the top bit gives 0x40.
    EXPECT_EQ(ZKTestWritten(ZKNetpbmWritePixmap, *bitmap), std::string("P6\n2 1\n255\n\x10\x20\x30\x40\x50\x60"));
    EXPECT_EQ(ZKTestWritten(ZKNetpbmWriteMask, *bitmap), std::string("P4\n2 1\n\x40"));
}

TEST(ImageRawWriters, BMPBitCounts)
{
    uint32_t count = 0;
    std::vector<uint32_t> black(33, 0xFF000000);
    black[5] = 0xFFFFFFFF;
    std::string two = ZKTestWritten(ZKBMPWriteBitmap, *bitmapOf(33, black), &count);
    // Byte 28 is the low byte of the bit count: 14 bytes of file header, then 14 into the info
    // header.
    EXPECT_EQ(two[28], 1);
    // Headers of 14 and 40 bytes and two palette entries of 4 make 62. A row of 33 one-bit pixels
    // takes 5 bytes, padded to 8.
    EXPECT_EQ(two.size(), 62u + 8);
    EXPECT_EQ(count, two.size());
    std::vector<uint32_t> seventeen;
    for (uint32_t i = 0; i < 17; i++)
        seventeen.push_back(0xFF000000 | i);
    // Seventeen colours are one more than four bits can index.
    EXPECT_EQ(ZKTestWritten(ZKBMPWriteBitmap, *bitmapOf(17, seventeen))[28], 8);
    EXPECT_EQ(ZKTestWritten(ZKBMPWriteBitmap, *bitmapOf(2, {0xFF000000, 0x80000000}))[28], 24);
}

} // namespace

namespace {

std::string written(bool png, const ZKImageExportOptions* options)
{
    std::vector<uint32_t> pixels(12);
    for (uint32_t i = 0; i < pixels.size(); i++)
        pixels[i] = 0xFF000000 | i * 0x111111;
    ZKImageBitmapPtr bitmap = bitmapOf(4, pixels);
    ZKGrowableMemoryHandle stream;
    uint32_t count = 0;
    std::string bytes;
    bool done = png ? ZKPNGWriteBitmap(*bitmap, options, 2.2, stream, count)
                    : ZKJPEGWriteBitmap(*bitmap, options, 80, stream, count);
    EXPECT_TRUE(done && stream.takeBuffer(bytes));
    EXPECT_EQ(count, bytes.size());
    return bytes;
}

// Each char goes through uint8_t first, because a negative char would otherwise extend its sign
// over the higher bytes. The caller must make sure that four bytes follow the position.
uint32_t big32At(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint8_t(bytes[at + 1]) << 16 | uint8_t(bytes[at + 2]) << 8 |
           uint8_t(bytes[at + 3]);
}

TEST(ImageRawWriters, DensityAndGammaTravelWithTheFile)
{
    ZKImageExportOptions options{ZKImageExportOptions::kHasDensity, 72};
    std::string png = written(true, &options);
    size_t physical = png.find("pHYs");
    ASSERT_NE(physical, std::string::npos);
    // The data starts after the four letters of the chunk name. 72 dots per inch are 72 / 0.0254 =
    // 2834.6 per metre, cut to 2834.
    EXPECT_EQ(big32At(png, physical + 4), 2834u);
    size_t gamma = png.find("gAMA");
    ASSERT_NE(gamma, std::string::npos);
    // PNG stores the inverse gamma times 100000: 100000 / 2.2 is 45454.5, rounded to 45455.
    EXPECT_EQ(big32At(png, gamma + 4), 45455u);
    EXPECT_EQ(written(true, nullptr).find("pHYs"), std::string::npos);

    // JFIF: the unit byte, then the horizontal and vertical densities.
    std::string jpeg = written(false, &options);
    size_t jfif = jpeg.find("JFIF");
    ASSERT_NE(jfif, std::string::npos);
    // The name with its zero byte and two version bytes take 7 bytes. Unit 1 means dots per inch,
    // and 0x0048 is 72.
    EXPECT_EQ(jpeg.substr(jfif + 7, 5), std::string("\x01\x00\x48\x00\x48", 5));

    ZKImageFrameList frames;
    ASSERT_TRUE(ZKTestLoadFrames(png, frames));
    // Pixel 5 of the ramp made by written is 5 * 0x111111, so the added chunks have not disturbed
    // the image data.
    EXPECT_EQ(ZKTestPixels(*frames[0].image)[5], 0xFF555555u);
}

} // namespace
