// Each format is read, and written where it has a writer, and ImageMagick judges the pixels.
#include "image_test_support.h"

namespace {

// The colour type of a PNG file: after the signature, IHDR's length, type, width, height and bit depth.
constexpr size_t kPNGColourTypeOffset = 25;
// A PNG colour type is a sum of flags: 1 palette, 2 colour, 4 alpha. RGB is therefore 2, RGBA 2 +
// 4 = 6, and grey with alpha is 4 alone.
constexpr uint8_t kPNGAlphaBit = 4;
constexpr uint8_t kPNGRGB = 2;
constexpr uint8_t kPNGRGBA = 6;

// One file to make and read. The command runs in a shell where TOOL and FLIP are set, and the name
// also becomes part of the test's name, so it must be unique.
struct ReadCase {
    const char* name;
    const char* command; // Makes the file "in" from "source.png".
    const char* file;
    ZKImageFormat format;
    uint32_t tolerance; // 0 where the format is lossless.
};

// Sixteen-bit samples allow a difference of 1 because they are reduced to eight bits. The XWD rows
// expect Unknown, which the test also puts in place of XWD, so either answer passes.
const ReadCase kReadCases[] = {
    {"png-rgb", "convert source.png -alpha off -strip -depth 8 rgb.png && $TOOL add-gamma rgb.png in.png", "in.png",
     ZKImageFormat::PNG, 0},
    {"png-rgba", "convert source.png -strip PNG32:in.png", "in.png", ZKImageFormat::PNG, 0},
    {"png-palette", "convert source.png -strip -colors 40 PNG8:in.png", "in.png", ZKImageFormat::PNG, 0},
    {"png-grey",
     "convert source.png -strip -colorspace Gray -alpha off -depth 8 grey.png && $TOOL add-gamma grey.png in.png",
     "in.png", ZKImageFormat::PNG, 0},
    {"png-grey-alpha",
     "convert source.png -strip -colorspace Gray -type GrayscaleAlpha -depth 8 grey.png && "
     "$TOOL add-gamma grey.png in.png",
     "in.png", ZKImageFormat::PNG, 0},
    {"png-16-bit", "convert source.png -strip -depth 16 PNG64:in.png", "in.png", ZKImageFormat::PNG, 1},
    {"png-interlaced", "convert source.png -strip -interlace PNG PNG32:in.png", "in.png", ZKImageFormat::PNG, 0},
    {"png-1-bit", "convert source.png -strip -monochrome in.png", "in.png", ZKImageFormat::PNG, 0},
    {"jpeg", "convert source.png -alpha off -quality 90 in.jpg", "in.jpg", ZKImageFormat::JPEG, 2},
    {"jpeg-progressive", "convert source.png -alpha off -interlace JPEG in.jpg", "in.jpg", ZKImageFormat::JPEG, 2},
    {"jpeg-grey", "convert source.png -alpha off -colorspace Gray in.jpg", "in.jpg", ZKImageFormat::JPEG, 2},
    {"gif", "convert source.png -alpha off -colors 60 in.gif", "in.gif", ZKImageFormat::GIF, 0},
    {"gif-transparent", "convert source.png -colors 60 in.gif", "in.gif", ZKImageFormat::GIF, 0},
    {"gif-interlaced", "convert source.png -alpha off -colors 30 -interlace GIF in.gif", "in.gif", ZKImageFormat::GIF,
     0},
    {"bmp-24", "convert source.png -alpha off BMP3:in.bmp", "in.bmp", ZKImageFormat::BMP, 0},
    {"bmp-palette", "convert source.png -alpha off -colors 50 -type Palette BMP3:in.bmp", "in.bmp", ZKImageFormat::BMP,
     0},
    {"bmp-rle8", "convert source.png -alpha off -colors 20 -type Palette -compress RLE BMP3:in.bmp", "in.bmp",
     ZKImageFormat::BMP, 0},
    {"bmp-1-bit", "convert source.png -alpha off -monochrome BMP3:in.bmp", "in.bmp", ZKImageFormat::BMP, 0},
    {"bmp-alpha", "convert source.png -type TrueColorAlpha BMP:in.bmp", "in.bmp", ZKImageFormat::BMP, 0},
    {"bmp-top-down", "convert source.png -alpha off BMP3:in.bmp && python3 -c \"$FLIP\"", "in.bmp", ZKImageFormat::BMP,
     0},
    {"pbm-raw", "convert source.png -monochrome in.pbm", "in.pbm", ZKImageFormat::Netpbm, 0},
    {"pbm-plain", "convert source.png -monochrome -compress none in.pbm", "in.pbm", ZKImageFormat::Netpbm, 0},
    {"pgm-raw", "convert source.png -colorspace Gray in.pgm", "in.pgm", ZKImageFormat::Netpbm, 0},
    {"pgm-plain", "convert source.png -colorspace Gray -compress none in.pgm", "in.pgm", ZKImageFormat::Netpbm, 0},
    {"ppm-raw", "convert source.png in.ppm", "in.ppm", ZKImageFormat::Netpbm, 0},
    {"ppm-plain", "convert source.png -compress none in.ppm", "in.ppm", ZKImageFormat::Netpbm, 0},
    {"ppm-16-bit", "convert source.png -depth 16 in.ppm", "in.ppm", ZKImageFormat::Netpbm, 1},
    {"ppm-maximum-15", "convert source.png -depth 4 in.ppm", "in.ppm", ZKImageFormat::Netpbm, 0},
    // The declaration must read "static char".
    {"xpm", "convert source.png -colors 30 -depth 8 in.xpm && sed -i 's/static const char/static char/' in.xpm",
     "in.xpm", ZKImageFormat::XPM, 0},
    {"xwd", "convert source.png -alpha off in.xwd", "in.xwd", ZKImageFormat::Unknown, 0},
    {"xwd-palette", "convert source.png -alpha off -colors 12 -type Palette in.xwd", "in.xwd", ZKImageFormat::Unknown,
     1},
    {"xwd-1-bit", "convert source.png -alpha off -monochrome in.xwd", "in.xwd", ZKImageFormat::Unknown, 0},
    {"bmp-4-bit", "convert source.png -alpha off -colors 12 -type Palette BMP3:in.bmp", "in.bmp", ZKImageFormat::BMP,
     0},
    {"bmp-565", "convert source.png -alpha off -define bmp:subtype=RGB565 BMP:in.bmp", "in.bmp", ZKImageFormat::BMP, 1},
    {"bmp-555", "convert source.png -alpha off -define bmp:subtype=RGB555 BMP:in.bmp", "in.bmp", ZKImageFormat::BMP, 1},
    {"bmp-argb4444", "convert source.png -define bmp:subtype=ARGB4444 BMP:in.bmp", "in.bmp", ZKImageFormat::BMP, 0},
};

// Turns a bottom-up BMP into the same picture stored top-down.
constexpr const char* kFlipScript =
    "import struct; d=bytearray(open('in.bmp','rb').read()); o=struct.unpack('<I',d[10:14])[0];"
    "w,h=struct.unpack('<ii',d[18:26]); bpp=struct.unpack('<H',d[28:30])[0]; r=((bpp*w+31)>>3)&~3;"
    "rows=[d[o+i*r:o+(i+1)*r] for i in range(h)]; d[o:o+r*h]=b''.join(reversed(rows));"
    "d[22:26]=struct.pack('<i',-h); open('in.bmp','wb').write(d)";

class ReadFormat : public ImageFilesTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFormat, MatchesImageMagick)
{
    const ReadCase& test = GetParam();
    // The seed keeps the plasma the same on each run. Columns 0 to 29 are opaque; in columns 30 to
    // 36 alpha goes 0, one half, 1 by row, so the source holds hidden, partial and full pixels. At
    // 37 wide, rows of 24-bit or 1-bit pixels do not end on a four-byte boundary, so padding is
    // tested too.
    run("convert -seed 11 -size 37x23 plasma:fractal -channel A -fx 'i<30 ? 1 : (j%3)/2' +channel source.png");
    // $TOOL is unquoted in the commands, so the shell splits it into words, while "$FLIP" stays
    // one argument. The flip script rounds a row down to four bytes after adding 31 bits, 37
    // pixels of 24 bits giving (888 + 31) >> 3 = 114, then 112, and stores the height negated,
    // which marks the rows as top-down.
    run("TOOL=" + ZKTestQuote(tool()) + " FLIP=" + ZKTestQuote(kFlipScript) + " && " + test.command);

    ZKImageFrameList frames;
    ZKImageFormat format;
    ASSERT_TRUE(ZKTestLoadFrames(readFile(test.file), frames, &format));
    EXPECT_EQ(format == ZKImageFormat::XWD ? ZKImageFormat::Unknown : format, test.format);
    // A failed ASSERT ends the test here, so frames[0] below exists.
    ASSERT_EQ(frames.size(), 1u);
    const ZKImageBitmap& bitmap = *frames[0].image;
    ASSERT_EQ(bitmap.width, 37u);
    ASSERT_EQ(bitmap.height, 23u);
    std::vector<uint32_t> expected = ZKTestClearTransparent(magickPixels(test.file));
    std::vector<uint32_t> actual = ZKTestClearTransparent(ZKTestPixels(bitmap));
    EXPECT_LE(ZKTestLargestDifference(actual, expected), test.tolerance);

    // The flags say what the pixels hold, but that a PNG with an alpha channel has alpha whatever its pixels hold.
    const bool hasAlphaChannel =
        test.format == ZKImageFormat::PNG && (readFile(test.file).at(kPNGColourTypeOffset) & kPNGAlphaBit);
    // A palette PNG has colour type 3, without the alpha bit, so its flags must follow from its
    // pixels; an RGBA one is expected to report both even if its picture were fully opaque.
    bool hasAlpha = false;
    bool hasTransparency = ZKImageBitmapGetTransparency(&bitmap, hasAlpha);
    ZKImageBitmapPtr copy;
    // The flags are worked out afresh on a copy, which leaves the loaded bitmap's own flags as
    // they are for the comparison.
    ASSERT_TRUE(ZKImageBitmapCopy(&bitmap, copy));
    ZKImageBitmapCheckTransparency(*copy);
    EXPECT_EQ(hasTransparency, copy->hasTransparency || hasAlphaChannel);
    EXPECT_EQ(hasAlpha, copy->hasAlpha || hasAlphaChannel);
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadFormat, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "png-16-bit" becomes "png_16_bit".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

using FormatFiles = ImageFilesTest;

// The density that the loader reads from the file's header, in pixels an inch.
void expectDensity(const std::string& bytes, double expected)
{
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(ZKImageLoaderCreateForStream(stream, loader));
    ZKImageDensity density;
    ASSERT_TRUE(loader->getDensity(density));
    EXPECT_TRUE(density.hasDensity);
    EXPECT_EQ(density.density, expected);
}

// XBM's set bits are white here, the opposite of what other readers show.
TEST_F(FormatFiles, XBMSetBitsAreWhite)
{
    // At 21 pixels a row takes three bytes, of which three bits are spare.
    run("convert -seed 5 -size 21x9 plasma:fractal -monochrome in.xbm");
    ZKImageFrameList frames;
    ASSERT_TRUE(ZKTestLoadFrames(readFile("in.xbm"), frames));
    std::vector<uint32_t> expected = magickPixels("in.xbm", "-negate");
    EXPECT_EQ(ZKTestLargestDifference(ZKTestPixels(*frames[0].image), expected), 0u);
}

TEST_F(FormatFiles, AnimatedGIFFramesAreComposited)
{
    // Over a 30x20 screen: the first image stays, the second is taken away again, the third leaves a cleared
    // rectangle, and the fourth is drawn over what remains.
    run("convert -size 30x20 xc:red -dispose none \\( -size 10x10 xc:blue -set page +5+5 -set dispose previous \\) "
        "\\( -size 8x6 xc:lime -set page +20+2 -set dispose background \\) "
        "\\( -size 6x6 xc:yellow -set page +1+1 -set dispose none \\) -set delay 7 -loop 0 anim.gif");
    ZKImageFrameList frames;
    ASSERT_TRUE(ZKTestLoadFrames(readFile("anim.gif"), frames));
    // Coalescing gives each frame as the whole 30x20 screen, one after another, so frame i is the
    // 600 pixels from i * 600.
    std::vector<uint32_t> all = magickPixels("anim.gif", "-coalesce");
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(all.size(), frames.size() * 30 * 20);
    for (size_t i = 0; i < frames.size(); i++) {
        std::vector<uint32_t> expected(all.begin() + i * 600, all.begin() + (i + 1) * 600);
        EXPECT_EQ(ZKTestLargestDifference(ZKTestClearTransparent(ZKTestPixels(*frames[i].image)),
                                          ZKTestClearTransparent(expected)),
                  0u)
            << "frame " << i;
        // A GIF delay counts hundredths of a second, so 7 is 70 ms.
        EXPECT_EQ(frames[i].duration, 70u);
        EXPECT_EQ(frames[i].xScale, 1.0f);
    }
    // Column 22, row 2 lies in the third image's rectangle, columns 20 to 27 and rows 2 to 7,
    // which was cleared after it was shown; the fourth covers only columns and rows 1 to 6, so the
    // hole remains.
    EXPECT_EQ(frames[3].image->row(2)[22], 0u);
    EXPECT_TRUE(frames[3].image->hasTransparency);
}

TEST_F(FormatFiles, GIFImagesOffTheScreenAreSkipped)
{
    // The second image, which restores what it covers, is moved from (2, 2) to (200, 2), off the 10x10 screen.
    run("convert -size 10x10 xc:red \\( -size 4x4 xc:blue -set page +2+2 -set dispose previous \\) -set delay 5 "
        "off.gif");
    std::string bytes = readFile("off.gif");
    // An image descriptor is 2C, then left, top, width and height with the low byte first: 2, 2,
    // 4, 4. Byte 1 is the low half of left, and its high half is 0, so writing 200 moves the image
    // to column 200.
    size_t descriptor = bytes.find(std::string("\x2C\x02\x00\x02\x00\x04\x00\x04\x00", 9));
    ASSERT_NE(descriptor, std::string::npos);
    bytes[descriptor + 1] = char(200);
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    ZKImageFrameList frames;
    // The loader is made by hand since the same one must still answer for the count after its
    // frames are taken.
    ASSERT_TRUE(ZKImageLoaderCreateForStream(stream, loader));
    ASSERT_TRUE(loader->takeFrames(frames));
    ASSERT_EQ(frames.size(), 2u);
    // The skipped image still counts as a frame, showing the 100 red pixels left by the first.
    EXPECT_EQ(ZKTestPixels(*frames[1].image), std::vector<uint32_t>(100, 0xFFFF0000));
    // Counting after decoding answers from the frames.
    uint32_t count = 0;
    ASSERT_TRUE(loader->getFrameCount(count));
    EXPECT_EQ(count, 2u);
}

TEST_F(FormatFiles, GIFFramesAreCountedWithoutDecoding)
{
    run("convert -size 16x16 xc:red xc:blue xc:lime xc:white -set delay 5 anim.gif");
    std::string bytes = readFile("anim.gif");
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    ASSERT_TRUE(ZKImageLoaderCreateForStream(stream, loader));
    uint32_t count = 0;
    // Counting first must not use up the stream: all four frames still come out of the same loader
    // afterwards.
    ASSERT_TRUE(loader->getFrameCount(count));
    EXPECT_EQ(count, 4u);
    ZKImageFrameList frames;
    ASSERT_TRUE(loader->takeFrames(frames));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[2].image->row(0)[0], 0xFF00FF00u);
    // Frames are handed over once. A second call succeeds too, but replaces the list with an empty
    // one.
    ASSERT_TRUE(loader->takeFrames(frames));
    EXPECT_TRUE(frames.empty());
}

TEST_F(FormatFiles, JPEGDensityAndOrientation)
{
    // 28 pixels a centimetre are 28 * 2.54 = 71.12 an inch, and the loader gives the whole number
    // 71.
    run("convert -size 40x30 gradient:red-blue -density 28 -units PixelsPerCentimeter in.jpg");
    // Orientation 6 asks for a quarter turn clockwise, so 40x30 becomes 30x40 and the stored pixel
    // at column x, row y goes to column 29 - y, row x.
    run(tool() + "exif-orientation in.jpg turned.jpg 6");
    std::string bytes = readFile("in.jpg");
    expectDensity(bytes, 71);

    ZKImageFrameList plain;
    ZKImageFrameList turned;
    ASSERT_TRUE(ZKTestLoadFrames(bytes, plain));
    ASSERT_TRUE(ZKTestLoadFrames(readFile("turned.jpg"), turned));
    const ZKImageBitmap& before = *plain[0].image;
    const ZKImageBitmap& after = *turned[0].image;
    ASSERT_EQ(after.width, 30u);
    ASSERT_EQ(after.height, 40u);
    // A quarter turn clockwise: the stored top-left corner ends at the top right.
    EXPECT_LE(ZKTestLargestDifference({after.row(0)[29]}, {before.row(0)[0]}), 2u);
    // The stored bottom-right corner, column 39 and row 29, ends at column 0 and row 39.
    EXPECT_LE(ZKTestLargestDifference({after.row(39)[0]}, {before.row(29)[39]}), 2u);
}

TEST_F(FormatFiles, CMYKJPEGIsOpaque)
{
    // Four stored channels could be mistaken for colour plus alpha; the fourth is black ink and
    // must not reach the alpha byte.
    run("convert -size 20x10 gradient:yellow-navy -colorspace CMYK in.jpg");
    ZKImageFrameList frames;
    ASSERT_TRUE(ZKTestLoadFrames(readFile("in.jpg"), frames));
    std::vector<uint32_t> pixels = ZKTestPixels(*frames[0].image);
    for (uint32_t pixel : pixels)
        ASSERT_EQ(pixel >> 24, 0xFFu);
    std::vector<uint32_t> expected = magickPixels("in.jpg", "-colorspace sRGB");
    EXPECT_LE(ZKTestLargestDifference(pixels, expected), 3u);
}

// Embedded profiles are converted to sRGB as ImageMagick converts them.
TEST_F(FormatFiles, ColorProfilesAreApplied)
{
    const std::string profiles = "/usr/share/color/icc/ghostscript/";
    run("convert -seed 4 -size 37x23 plasma:fractal -strip -depth 8 source.png");
    // The first profile given to an untagged picture is only attached, leaving the pixels alone; a
    // second one converts. So the two a98 files keep the source's numbers under another colour
    // space, while the CMYK file is truly converted.
    run("convert source.png -profile " + profiles + "a98.icc -depth 8 tagged.png");
    run("convert source.png -profile " + profiles + "a98.icc -quality 95 tagged.jpg");
    run(tool() + "split-icc tagged.jpg split.jpg");
    run("convert source.png -profile " + profiles + "srgb.icc -profile " + profiles +
        "default_cmyk.icc -quality 95 cmyk.jpg");
    // The split profile is judged by the file it came from: ImageMagick joins the pieces in stored order. The CMYK
    // profile's black point is compensated here and by ImageMagick only when asked to.
    const struct {
        const char* file;
        const char* reference;
        const char* options;
        uint32_t tolerance;
    } kCases[] = {
        {"tagged.png", "tagged.png", "", 2},
        {"tagged.jpg", "tagged.jpg", "", 3},
        {"split.jpg", "tagged.jpg", "", 3},
        {"cmyk.jpg", "cmyk.jpg", "-black-point-compensation", 16},
    };
    for (const auto& test : kCases) {
        ZKImageFrameList frames;
        ASSERT_TRUE(ZKTestLoadFrames(readFile(test.file), frames)) << test.file;
        std::vector<uint32_t> expected =
            magickPixels(test.reference, std::string(test.options) + " -profile " + profiles + "srgb.icc");
        // Here the profiles are dropped first, so they play no part in these pixels. A loader that
        // ignored the embedded profile would come close to them and fail the bound of 20 below.
        std::vector<uint32_t> unconverted = magickPixels(test.reference, "+profile '*' -colorspace sRGB");
        std::vector<uint32_t> actual = ZKTestPixels(*frames[0].image);
        EXPECT_LE(ZKTestLargestDifference(actual, expected), test.tolerance) << test.file;
        EXPECT_GT(ZKTestLargestDifference(actual, unconverted), 20u) << test.file;
        for (uint32_t pixel : actual)
            ASSERT_EQ(pixel >> 24, 0xFFu) << test.file;
    }
}

TEST_F(FormatFiles, PNGDensityAndPartialTransparency)
{
    // PNG stores density per metre, so 96 an inch becomes about 3780 and converts back to 96.01;
    // the exact comparison with 96 needs a rounded result.
    run("convert -size 4x4 xc:red -density 96 -units PixelsPerInch -colors 2 PNG8:in.png");
    expectDensity(readFile("in.png"), 96);

    // A palette whose tRNS gives one entry partial alpha.
    run(tool() + "palette-alpha half.png");
    ZKImageFrameList frames;
    ASSERT_TRUE(ZKTestLoadFrames(readFile("half.png"), frames));
    // An alpha of 0x80 is neither clear nor opaque, so besides transparency the picture reports
    // alpha as well.
    EXPECT_EQ(frames[0].image->row(0)[0], 0x80FF0000u);
    EXPECT_EQ(frames[0].image->row(0)[1], 0xFF0000FFu);
    EXPECT_TRUE(frames[0].image->hasTransparency);
    EXPECT_TRUE(frames[0].image->hasAlpha);
}

// Writers: what we write, ImageMagick reads back as the same pixels.
struct WriteCase {
    const char* name;
    const char* file;
    // The shape that the table's writers share; the count receives the number of bytes written,
    // which the test compares with the length of the output.
    bool (*write)(const ZKImageBitmap&, ZKIOHandle&, uint32_t&);
    const char* sourceOptions; // How to make the picture that is written.
    uint32_t tolerance;
};

// Writers that take more arguments are wrapped so that they fit WriteCase::write, with those
// arguments fixed.
bool writePNG(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    return ZKPNGWriteBitmap(bitmap, nullptr, 2.2, stream, count);
}

bool writeJPEG(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    return ZKJPEGWriteBitmap(bitmap, nullptr, 100, stream, count);
}

// With dithering off no error is spread to neighbouring pixels, as the GIF cases with a tolerance
// of 0 need.
bool writeGIF(const ZKImageBitmap& bitmap, ZKIOHandle& stream, uint32_t& count)
{
    return ZKGIFWriteBitmap(bitmap, stream, ZKDithering::Off, count);
}

// The flags of a loaded picture come from the file's colour type: an RGBA file whose every pixel is opaque is written
// back as RGBA, an RGB one as RGB. A plasma has too many colours for a palette.
TEST_F(FormatFiles, PNGAlphaFollowsTheColourType)
{
    const std::pair<const char*, uint8_t> kCases[] = {{"PNG32", kPNGRGBA}, {"PNG24", kPNGRGB}};
    for (const auto& [form, colourType] : kCases) {
        run(std::string("convert -seed 2 -size 41x17 plasma:fractal -alpha opaque -strip ") + form + ":in.png");
        // Checks that ImageMagick made the colour type asked for; otherwise the flags below would
        // be judged against the wrong kind of file.
        ASSERT_EQ(uint8_t(readFile("in.png").at(kPNGColourTypeOffset)), colourType) << form;
        ZKImageFrameList frames;
        ASSERT_TRUE(ZKTestLoadFrames(readFile("in.png"), frames));
        EXPECT_EQ(frames[0].image->hasTransparency, colourType == kPNGRGBA) << form;
        EXPECT_EQ(frames[0].image->hasAlpha, colourType == kPNGRGBA) << form;
        std::string written = ZKTestWritten(writePNG, *frames[0].image, nullptr);
        ASSERT_GT(written.size(), kPNGColourTypeOffset) << form;
        EXPECT_EQ(uint8_t(written[kPNGColourTypeOffset]), colourType) << form;
    }
}

// The number of colours picks the depth of a BMP palette: 40 need 8 bits, 9 need 4, and two need
// 1. In png-alpha column i has alpha i/40, from 0 at the left to opaque at column 40. JPEG is
// lossy, so its picture is blurred and may differ by 8.
const WriteCase kWriteCases[] = {
    {"png-truecolor", "out.png", writePNG, "-alpha opaque", 0},
    {"png-alpha", "out.png", writePNG, "-channel A -fx 'i/40' +channel", 0},
    {"png-palette", "out.png", writePNG, "-colors 12 -channel A -fx 'i<5 ? 0 : 1' +channel", 0},
    {"bmp-24", "out.bmp", ZKBMPWriteBitmap, "-alpha opaque", 0},
    {"bmp-palette-8", "out.bmp", ZKBMPWriteBitmap, "-alpha opaque -colors 40", 0},
    {"bmp-palette-4", "out.bmp", ZKBMPWriteBitmap, "-alpha opaque -colors 9", 0},
    {"bmp-palette-1", "out.bmp", ZKBMPWriteBitmap, "-alpha opaque -monochrome", 0},
    {"gif", "out.gif", writeGIF, "-alpha opaque -colors 100", 0},
    {"gif-transparent", "out.gif", writeGIF, "-colors 100 -channel A -fx 'i<5 ? 0 : 1' +channel", 0},
    {"ppm", "out.ppm", ZKNetpbmWritePixmap, "-alpha opaque", 0},
    {"jpeg", "out.jpg", writeJPEG, "-alpha opaque -blur 0x3", 8},
};

class WriteFormat : public ImageFilesTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteFormat, ImageMagickReadsItBack)
{
    const WriteCase& test = GetParam();
    // PNG32 forces RGBA, so the loaded bitmap carries both transparency flags even where "-alpha
    // opaque" leaves nothing transparent.
    run(std::string("convert -seed 2 -size 41x17 plasma:fractal ") + test.sourceOptions + " -strip PNG32:source.png");
    ZKImageFrameList frames;
    ASSERT_TRUE(ZKTestLoadFrames(readFile("source.png"), frames));
    uint32_t count = 0;
    std::string bytes = ZKTestWritten(test.write, *frames[0].image, &count);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(count, bytes.size());
    writeFile(test.file, bytes);
    // The expected pixels are those handed to the writer, not ImageMagick's view of the source, so
    // a reader's mistake is not blamed on the writer.
    std::vector<uint32_t> expected = ZKTestClearTransparent(ZKTestPixels(*frames[0].image));
    EXPECT_LE(ZKTestLargestDifference(ZKTestClearTransparent(magickPixels(test.file)), expected), test.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, WriteFormat, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
