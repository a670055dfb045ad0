// Damaged and hostile files: each is refused, none loops, and none makes the loader allocate what it claims.
#include "image_test_support.h"

#include <cstring>
#include <zlib.h>

namespace {

// Each cast keeps the low eight bits, so anything above 16 bits is dropped without notice:
// 0x12345678 gives 78 56. little32 relies on this when it passes its whole value for the low half.
std::string little16(uint32_t value)
{
    return {char(value), char(value >> 8)};
}

std::string little32(uint32_t value)
{
    return little16(value) + little16(value >> 16);
}

std::string big32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A BMP with a 40-byte header; `gap` bytes lie between the palette and the pixels, as the data offset says.
std::string bmp(int32_t width, int32_t height, uint32_t bits, uint32_t compression, const std::string& palette,
                const std::string& pixels, uint32_t gap = 0, uint32_t hotX = 0, uint32_t hotY = 0)
{
    // The fixed 54 is the 14-byte file header plus the 40-byte info header. Tests that patch a
    // finished file use positions within these 54 bytes, so they hold only while the field order
    // below stays as it is.
    uint32_t offset = 54 + uint32_t(palette.size()) + gap;
    // The hot spot goes into the two 16-bit fields at bytes 6 and 8, which a plain BMP leaves
    // reserved.
    std::string file =
        "BM" + little32(offset + uint32_t(pixels.size())) + little16(hotX) + little16(hotY) + little32(offset);
    // The colour count is the palette's bytes over four, because an entry is blue, green, red and
    // a spare byte: little32(0xFF0000) is red.
    std::string info = little32(40) + little32(uint32_t(width)) + little32(uint32_t(height)) + little16(1) +
                       little16(bits) + little32(compression) + little32(uint32_t(pixels.size())) + little32(0) +
                       little32(0) + little32(uint32_t(palette.size() / 4)) + little32(0);
    return file + info + palette + std::string(gap, '\x55') + pixels;
}

// An X window dump of 16-bit pixels with 5-6-5 masks.
std::string xwd16(uint32_t width, uint32_t height, uint32_t byteOrder, const std::string& pixels,
                  const std::string& name = "")
{
    // Twenty-five fields of four bytes make the 100-byte header. Those left at zero include the
    // number of colour map entries, so the pixels follow straight after the name.
    uint32_t fields[25] = {};
    fields[0] = 100 + uint32_t(name.size());
    fields[1] = 7;
    fields[3] = 16;
    fields[4] = width;
    fields[5] = height;
    fields[7] = byteOrder;
    fields[11] = 16;
    fields[12] = width * 2;
    fields[14] = 0xF800;
    fields[15] = 0x07E0;
    fields[16] = 0x001F;
    std::string bytes;
    // Header fields are written most significant byte first whatever byteOrder says; that field
    // governs the pixels, which the caller supplies already ordered.
    for (uint32_t field : fields)
        bytes += big32(field);
    return bytes + name + pixels;
}

bool loads(const std::string& bytes, ZKImageFrameList& frames)
{
    return ZKTestLoadFrames(bytes, frames);
}

bool loads(const std::string& bytes)
{
    ZKImageFrameList frames;
    return loads(bytes, frames);
}

// Stops at the geometry and never asks for frames, so a refusal seen here comes from opening the
// file or reading its size.
bool headerLoads(const std::string& bytes)
{
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    uint32_t width = 0;
    uint32_t height = 0;
    return ZKImageLoaderCreateForStream(stream, loader) && loader->getGeometry(width, height);
}

class DamagedFiles : public ImageFilesTest {};

TEST_F(DamagedFiles, TinyFilesClaimingHugePicturesAreRefusedAtTheHeader)
{
    run("convert -size 8x8 xc:red small.png && convert -size 8x8 xc:red small.jpg && "
        "convert -size 8x8 xc:red -colors 2 small.gif");
    std::string png = readFile("small.png");
    // Width and height are the first eight bytes of IHDR's data, at 16 and 20. The checksum at 29
    // covers the chunk's type and its 13 data bytes, 17 in all from offset 12; it is renewed so
    // that the file is not refused for a bad checksum instead of its size.
    std::memcpy(&png[16], big32(60000).data(), 4);
    std::memcpy(&png[20], big32(60000).data(), 4);
    std::memcpy(&png[29], big32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(&png[12]), 17))).data(), 4);
    std::string jpeg = readFile("small.jpg");
    // FF C0 starts the baseline frame header. After the marker come two bytes of length and one of
    // precision, then height at +5 and width at +7, each set to 0xFDE8, which is 65000.
    size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg[frame + 5] = jpeg[frame + 7] = char(0xFD);
    jpeg[frame + 6] = jpeg[frame + 8] = char(0xE8);
    std::string gif = readFile("small.gif");
    // The logical screen's width and height lie at bytes 6 to 9, so both become 65535.
    gif[6] = gif[7] = gif[8] = gif[9] = char(0xFF);

    const std::pair<const char*, std::string> kFiles[] = {
        {"netpbm", "P6\n60000 60000\n255\n" + std::string(64, 'x')},
        {"plain netpbm", "P3\n60000 60000\n255\n1 2 3"},
        {"bmp", bmp(60000, 60000, 24, 0, "", std::string(64, 'x'))},
        {"xpm", "/* XPM */\nstatic char *a[] = {\n\"60000 60000 1 1\",\n\"a c red\",\n\"aaaa\"\n"},
        {"xbm", "#define a_width 60000\n#define a_height 60000\nstatic char a_bits[] = {\n0x00\n"},
        {"xwd", xwd16(60000, 60000, 0, std::string(64, 'x'))},
        {"png", png},
        {"jpeg", jpeg},
        {"gif", gif},
    };
    for (const auto& [name, bytes] : kFiles)
        EXPECT_FALSE(headerLoads(bytes)) << name;
}

TEST_F(DamagedFiles, FilesThatEndEarlyFail)
{
    run("convert -size 30x20 plasma: -strip in.png && convert -size 30x20 plasma: in.jpg && "
        "convert -size 30x20 plasma: -colors 40 in.gif && convert -size 30x20 plasma: in.xwd");
    // The handmade entries come up short by count: the XBM needs four bytes and has two, the XPM
    // needs three rows and has one, the raw P5 needs four samples and has three.
    const std::pair<const char*, std::string> kFiles[] = {
        {"xbm", "#define a_width 8\n#define a_height 4\nstatic char a_bits[] = {\n0x01, 0x02,\n"},
        {"xbm without bytes", "#define a_width 8\n#define a_height 4\nstatic char a_bits[] = {\n};\n"},
        {"xpm", "/* XPM */\nstatic char *a[] = {\n\"2 3 1 1\",\n\"a c red\",\n\"aa\",\n"},
        {"xpm colours", "/* XPM */\nstatic char *a[] = {\n\"2 3 4 1\",\n\"a c red\",\n"},
        {"rle8 without its end", bmp(2, 2, 8, 1, little32(0xFF0000) + little32(0x00FF00), "\x02\x01\x00\x00")},
        {"plain netpbm", "P2\n2 2\n255\n1 2 3"},
        {"raw netpbm", "P5\n2 2\n255\n" + std::string(3, 'x')},
        {"png", readFile("in.png").substr(0, 200)},
        {"jpeg", readFile("in.jpg").substr(0, 400)},
        {"gif", readFile("in.gif").substr(0, 300)},
        {"xwd", readFile("in.xwd").substr(0, 1000)},
    };
    for (const auto& [name, bytes] : kFiles)
        EXPECT_FALSE(loads(bytes)) << name;
}

// The PNG library reports a file that ends inside its image data on standard error itself; the JPEG library's
// warnings stay off it.
TEST_F(DamagedFiles, LibrariesReportOnStandardErrorAsTheyDo)
{
    run("convert -size 30x20 plasma: -strip in.png && convert -size 30x20 plasma: in.jpg");
    // Junk between the start of the JPEG and its first marker draws a warning, yet the picture loads.
    std::string jpeg = readFile("in.jpg");
    jpeg.insert(2, "junk");
    // Only the two loads run while standard error is captured, and their order fixes the order of
    // the two lines compared below. The results are kept and checked afterwards.
    testing::internal::CaptureStderr();
    bool truncatedLoads = loads(readFile("in.png").substr(0, 200));
    bool junkLoads = loads(jpeg);
    std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(truncatedLoads);
    EXPECT_TRUE(junkLoads);
    // The PNG library reports its error; the JPEG library its warning, but none of its errors.
    EXPECT_EQ(complaints,
              "libpng error: pnglib read error\nCorrupt JPEG data: 4 extraneous bytes before marker 0xe0\n");
}

TEST_F(DamagedFiles, BadLayoutsAreRefused)
{
    std::string tooShortRows = xwd16(4, 1, 0, std::string(8, 'x'));
    tooShortRows.replace(12 * 4, 4, big32(6)); // Fewer bytes to a line than four pixels need.
    // The patches hit single header fields: in a BMP byte 26 is the plane count, 14 the header
    // size and 46 the colour count; in a window dump byte 4 is the version and byte 0 the header
    // size, whose 400 exceeds the 102 bytes of the file.
    const std::pair<const char*, std::string> kFiles[] = {
        {"bmp planes", bmp(1, 1, 24, 0, "", std::string(4, 'x')).replace(26, 2, little16(2))},
        {"bmp compression", bmp(1, 1, 24, 9, "", std::string(4, 'x'))},
        {"bmp bit count", bmp(1, 1, 7, 0, "", std::string(4, 'x'))},
        {"bmp bit fields of no bits",
         bmp(3000, 3000, 0, 3, little32(0xFF0000) + little32(0xFF00) + little32(0xFF), "")},
        {"bmp header size", bmp(1, 1, 24, 0, "", std::string(4, 'x')).replace(14, 4, little32(64))},
        {"bmp colours", bmp(1, 1, 8, 0, "", std::string(4, 'x')).replace(46, 4, little32(70000))},
        {"xwd rows", tooShortRows},
        {"xwd version", xwd16(1, 1, 0, "xx").replace(4, 4, big32(6))},
        {"xwd name", xwd16(1, 1, 0, "xx").replace(0, 4, big32(400))},
        {"netpbm zero width", "P5\n0 2\n255\n"},
        {"netpbm maximum", "P5\n1 1\n0\nx"},
        {"netpbm seven", "P7\n1 1\n255\nx"},
    };
    for (const auto& [name, bytes] : kFiles)
        EXPECT_FALSE(loads(bytes)) << name;
}

TEST_F(DamagedFiles, BMPPixelsStartAtTheDataOffset)
{
    // Two pixels, blue then red, bottom-up; the offset skips 16 bytes after the headers.
    std::string pixels = std::string("\xFF\x00\x00\x00\x00\xFF", 6) + std::string(2, '\0');
    // Samples run blue, green, red, and the two zeros pad the six-byte row to a multiple of four.
    // The gap is filled with 0x55, so reading from byte 54 would give grey pixels.
    ZKImageFrameList frames;
    ASSERT_TRUE(loads(bmp(2, 1, 24, 0, "", pixels, 16, 5, 7), frames));
    EXPECT_EQ(ZKTestPixels(*frames[0].image), (std::vector<uint32_t>{0xFF0000FF, 0xFFFF0000}));

    std::string bytes = bmp(2, 1, 24, 0, "", pixels, 0, 5, 7);
    ZKMemoryHandle stream(bytes);
    ZKImageLoaderPtr loader;
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(ZKImageLoaderCreateForStream(stream, loader) && loader->getHotSpot(x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
}

TEST_F(DamagedFiles, BMPPixelsWithoutAColourAreTransparent)
{
    // A palette of one red entry for a 2 x 1 image whose first pixel gets no colour.
    std::string palette = little32(0xFF0000);
    struct Case {
        const char* name;
        uint32_t compression;
        std::string pixels;
    };
    // The lengths are given because a plain literal would end at its first zero byte. In the first
    // run 00 02 is a delta and 01 00 moves one right and none up; 01 00 then draws one pixel of
    // entry 0, and 00 01 ends the bitmap.
    const Case kCases[] = {
        // A delta over the first pixel, then one red pixel and the end.
        {"run-length skip", 1, std::string("\x00\x02\x01\x00\x01\x00\x00\x01", 8)},
        {"run-length index past the palette", 1, std::string("\x01\x05\x01\x00\x00\x01", 6)},
        {"plain index past the palette", 0, std::string("\x05\x00\x00\x00", 4)},
    };
    for (const Case& test : kCases) {
        ZKImageFrameList frames;
        ASSERT_TRUE(loads(bmp(2, 1, 8, test.compression, palette, test.pixels), frames)) << test.name;
        // A pixel without a colour is zero in all four bytes, not opaque black.
        EXPECT_EQ(ZKTestPixels(*frames[0].image), (std::vector<uint32_t>{0, 0xFFFF0000})) << test.name;
        EXPECT_TRUE(frames[0].image->hasTransparency) << test.name;
    }
}

TEST_F(DamagedFiles, BMPHeadersOfEachKindLoad)
{
    // Two pixels: 5-5-5 white then blue in 16 bits, or palette entries 1 and 255 in 8 bits.
    std::string sixteen = little16(0x7FFF) + little16(0x001F);
    // This header has 12 bytes with 16-bit sizes, so the pixels start at 14 + 12 = 26 and the file
    // is 30 bytes long.
    std::string core = "BM" + little32(30) + little32(0) + little32(26) + little32(12) + little16(2) + little16(1) +
                       little16(1) + little16(16) + sixteen;
    // An 8-bit index reaches entries 0 to 255, yet the header declares 300. Entry 1 holds 1 as its
    // blue sample and entry 255 holds 255, hence 0xFF000001 and 0xFF0000FF below.
    std::string longPalette;
    for (uint32_t i = 0; i < 300; i++)
        longPalette += little32(i % 256);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> pixels;
    };
    const Case kCases[] = {
        {"OS/2 header of 16 bits", core, {0xFFFFFFFF, 0xFF0000FF}},
        {"palette of more colours than an index reaches",
         bmp(2, 1, 8, 0, longPalette, std::string("\x01\xFF\x00\x00", 4)),
         {0xFF000001, 0xFF0000FF}},
    };
    for (const Case& test : kCases) {
        ZKImageFrameList frames;
        ASSERT_TRUE(loads(test.bytes, frames)) << test.name;
        EXPECT_EQ(ZKTestPixels(*frames[0].image), test.pixels) << test.name;
    }
}

TEST_F(DamagedFiles, WindowDumpsFollowTheirByteOrder)
{
    // 0xF800 is pure red in 5-6-5; written least significant byte first, then most significant first.
    ZKImageFrameList frames;
    // The eight name bytes raise the header size to 108, so the pixel is found only if the name is
    // skipped.
    ASSERT_TRUE(loads(xwd16(1, 1, 0, std::string("\x00\xF8", 2), std::string("term\0\0\0\0", 8)), frames));
    EXPECT_EQ(frames[0].image->row(0)[0], 0xFFF80000u);
    ASSERT_TRUE(loads(xwd16(1, 1, 1, std::string("\xF8\x00", 2)), frames));
    EXPECT_EQ(frames[0].image->row(0)[0], 0xFFF80000u);
    // With every bit set, 31 shifted left by three is 0xF8 and 63 shifted by two is 0xFC: the low
    // bits stay zero, so white is not widened to 0xFF.
    ASSERT_TRUE(loads(xwd16(1, 1, 1, std::string("\xFF\xFF", 2)), frames));
    EXPECT_EQ(frames[0].image->row(0)[0], 0xFFF8FCF8u);
}

TEST_F(DamagedFiles, DetectionNeedsEightBytesButSmallFilesLoad)
{
    ZKMemoryHandle empty("P1\n1");
    ZKImageFormat format;
    EXPECT_FALSE(ZKImageDetectFormat(empty, format));
    // Shorter than the 44 bytes the metafile test reads.
    ZKImageFrameList frames;
    ASSERT_TRUE(loads("P1\n3 1\n1 0 1\n", frames));
    EXPECT_EQ(ZKTestPixels(*frames[0].image), (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF, 0xFF000000}));
}

} // namespace
