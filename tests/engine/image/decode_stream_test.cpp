// Detection, and decoding a stream for an image control: kept compressed, or decoded with a netpbm mask.
#include "image_test_support.h"

#include "foundation/string.h"

namespace {

std::string little16(uint32_t value)
{
    return {char(value), char(value >> 8)};
}

std::string big16(uint32_t value)
{
    return {char(value >> 8), char(value)};
}

// Starts from XWD, which no caller here expects, so a format that was never set shows up as a
// mismatch. True with Unknown means that the bytes were read but matched nothing; the position
// must be back at 0 so that decoding can begin there.
ZKImageFormat detect(const std::string& bytes)
{
    ZKMemoryHandle stream(bytes);
    ZKImageFormat format = ZKImageFormat::XWD;
    EXPECT_TRUE(ZKImageDetectFormat(stream, format));
    EXPECT_EQ(stream.tell(), 0);
    return format;
}

// A placeable metafile header whose box is `right` units wide at 1440 units an inch.
std::string placeable(uint32_t right, uint32_t inch)
{
    // The box is left 0, top 0, then right, then bottom 720, followed by the units in an inch. The
    // trailing zeros bring the whole to 76 bytes.
    std::string header = std::string("\xD7\xCD\xC6\x9A\x00\x00", 6) + little16(0) + little16(0) + little16(right) +
                         little16(720) + little16(inch);
    return header + std::string(60, '\0');
}

// A version 2 picture 30 wide and 20 high, behind the 512-byte preamble of a file or without it.
std::string pict(bool preamble)
{
    // After a size of 0 the box is top 10, left 5, bottom 30, right 35, which gives 35 - 5 = 30
    // across and 30 - 10 = 20 down. The version byte 02 lands at offset 12.
    std::string picture = big16(0) + big16(10) + big16(5) + big16(30) + big16(35) + std::string("\x00\x11\x02\xFF", 4) +
                          std::string(40, '\x01');
    return (preamble ? std::string(512, '\0') : std::string()) + picture;
}

TEST(ImageDetection, SignaturesDecide)
{
    EXPECT_EQ(detect("GIF89a" + std::string(10, 'x')), ZKImageFormat::GIF);
    EXPECT_EQ(detect("\x89PNGxxxxxxxx"), ZKImageFormat::PNG);
    EXPECT_EQ(detect(std::string("\xFF\xD8\xFF\xE1xxxxxxxx", 12)), ZKImageFormat::JPEG);
    EXPECT_EQ(detect("BM" + std::string(60, '\0')), ZKImageFormat::BMP);
    EXPECT_EQ(detect("#define a_width 1\n"), ZKImageFormat::XBM);
    EXPECT_EQ(detect("/* XPM */\nstatic char"), ZKImageFormat::XPM);
    EXPECT_EQ(detect("P7\n1 1\n255\n"), ZKImageFormat::Unknown);
    EXPECT_EQ(detect(placeable(1440, 1440)), ZKImageFormat::Metafile);
    EXPECT_EQ(detect(placeable(1440, 0)), ZKImageFormat::Unknown);
    EXPECT_EQ(detect(pict(false)), ZKImageFormat::Metafile);
    EXPECT_EQ(detect(pict(false).replace(12, 1, "\x03")), ZKImageFormat::Unknown);

    // Detection accepted a PNG with only its first four bytes right, but this check wants all
    // eight signature bytes. Likewise ZKImageDataIsJPEG refuses the E1 marker that detection took
    // for a JPEG.
    const std::string png = "\x89PNG\r\n\x1A\n";
    EXPECT_TRUE(ZKImageDataIsPNG(reinterpret_cast<const uint8_t*>(png.data()), 8));
    EXPECT_FALSE(ZKImageDataIsPNG(reinterpret_cast<const uint8_t*>("\x89PNGxxxx"), 8));
    EXPECT_FALSE(ZKImageDataIsJPEG(reinterpret_cast<const uint8_t*>("\xFF\xD8\xFF\xE1xxxxxx"), 10));
    EXPECT_TRUE(ZKImageDataIsJPEG(reinterpret_cast<const uint8_t*>("\xFF\xD8\xFF\xE0xxxxxx"), 10));
    EXPECT_TRUE(ZKImageDataIsGIF(reinterpret_cast<const uint8_t*>("GIF87a"), 6));
}

TEST(ImageDetection, MetafilesAreMeasured)
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::string wmf = placeable(1440, 1440);
    ZKMemoryHandle stream(wmf);
    ASSERT_TRUE(ZKImageMeasureMetafile(stream, width, height));
    // 1440 units at 1440 an inch are one inch, 72 points; 720 units are half of that.
    EXPECT_EQ(width, 72u);
    EXPECT_EQ(height, 36u);

    // A picture behind its preamble is kept without it.
    std::string file = pict(true);
    ZKMemoryHandle pictStream(file);
    ZKDecodedImage decoded;
    ASSERT_TRUE(ZKImageDecodeStream(pictStream, nullptr, decoded));
    ASSERT_TRUE(decoded.compressed);
    EXPECT_EQ(decoded.compressed->compression, ZKCompressedImageKind::Metafile);
    EXPECT_EQ(decoded.compressed->data.size(), file.size() - 512);
    EXPECT_EQ(decoded.compressed->width, 30u);
    EXPECT_EQ(decoded.compressed->height, 20u);
}

using DecodeStream = ImageFilesTest;

TEST_F(DecodeStream, CompressedFormatsKeepTheirBytes)
{
    run("convert -size 5x4 xc:red -strip in.png");
    std::string bytes = readFile("in.png");
    ZKMemoryHandle stream(bytes);
    ZKDecodedImage decoded;
    ASSERT_TRUE(ZKImageDecodeStream(stream, nullptr, decoded));
    ASSERT_TRUE(decoded.compressed);
    EXPECT_FALSE(decoded.bitmap);
    EXPECT_EQ(decoded.compressed->compression, ZKCompressedImageKind::PNG);
    EXPECT_EQ(std::string(decoded.compressed->data.begin(), decoded.compressed->data.end()), bytes);
}

TEST_F(DecodeStream, NetpbmMasksMakeTheirBlackPixelsTransparent)
{
    std::string image = "P3\n2 1\n255\n255 0 0 0 0 255\n";
    // A 1 in P1 is black, so the first pixel is hidden. Only its alpha is cleared: red stays in
    // 0x00FF0000.
    std::string mask = "P1\n2 1\n1 0\n";
    ZKMemoryHandle stream(image);
    ZKMemoryHandle maskStream(mask);
    ZKDecodedImage decoded;
    ASSERT_TRUE(ZKImageDecodeStream(stream, &maskStream, decoded));
    ASSERT_TRUE(decoded.bitmap);
    EXPECT_EQ(ZKTestPixels(*decoded.bitmap), (std::vector<uint32_t>{0x00FF0000, 0xFF0000FF}));
    EXPECT_TRUE(decoded.bitmap->hasTransparency);
    // With alpha of only 0 or 0xFF there is transparency but no partial alpha.
    EXPECT_FALSE(decoded.bitmap->hasAlpha);
    EXPECT_EQ(decoded.hotSpotX, 0);

    // The exported mask has the opposite sense: black where a pixel shows.
    std::string exported = ZKTestWritten(ZKNetpbmWriteMask, *decoded.bitmap);
    // The hidden pixel gives bit 0 and the shown one bit 1; packed from the high bit, 01 and six
    // padding zeros make 0x40.
    EXPECT_EQ(exported, "P4\n2 1\n\x40");

    std::string wrongSize = "P1\n3 1\n1 0 1\n";
    ZKMemoryHandle again(image);
    ZKMemoryHandle wrongMask(wrongSize);
    ZKDecodedImage refused;
    EXPECT_FALSE(ZKImageDecodeStream(again, &wrongMask, refused));
    // Even a refused decode leaves an empty name, not a null one.
    EXPECT_TRUE(refused.name && ZKStringIsEmpty(refused.name.get()));
}

TEST_F(DecodeStream, XBMGivesItsNameAndHotSpot)
{
    // The name is what precedes _width. No y hot spot is defined, so it counts as 0 while x is 2.
    // Bits run from the least significant, so 0x0f sets pixels 0 to 3 and leaves 4 black.
    std::string text = "#define arrow_width 8\n#define arrow_height 1\n#define arrow_x_hot 2\n"
                       "static char arrow_bits[] = {\n0x0f };\n";
    ZKMemoryHandle stream(text);
    ZKDecodedImage decoded;
    ASSERT_TRUE(ZKImageDecodeStream(stream, nullptr, decoded));
    EXPECT_TRUE(ZKStringIsEqualToCString(decoded.name.get(), "arrow", kZKStringOptionCompareExact));
    EXPECT_EQ(decoded.hotSpotX, 2);
    EXPECT_EQ(decoded.hotSpotY, 0);
    EXPECT_EQ(decoded.bitmap->row(0)[3], 0xFFFFFFFFu);
    EXPECT_EQ(decoded.bitmap->row(0)[4], 0xFF000000u);
}

} // namespace
