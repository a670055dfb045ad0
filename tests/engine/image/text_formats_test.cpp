// The text formats read exactly as their rules say: netpbm tokens and scaling, XBM defines, XPM colour keys.
#include "image_test_support.h"

#include "foundation/string.h"

namespace {

// One text with its expected outcome. The name labels the test, so it has to stay unique after the
// characters other than letters and digits are replaced.
struct TextCase {
    const char* name;
    std::string text;
    bool loads;
    std::vector<uint32_t> pixels; // When it loads.
};

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The value must lie within 0 to 255: the product copies it into red, green and blue, so 119 gives
// 0xFF777777, and a larger one would carry into the next channel.
uint32_t grey(uint32_t value)
{
    return kBlack | value * 0x010101;
}

// One line of 24 bytes, longer than the line buffer, whose cut falls inside the number 0x01 of byte 21.
TextCase longXBMLine()
{
    std::string bytes;
    std::vector<uint32_t> pixels(24 * 8, kBlack);
    // An entry takes six characters, so byte 21 covers characters 126 to 129 of the line. Changing
    // the spacing or the index moves the number away from the cut, and the case would then no
    // longer test it.
    for (int i = 0; i < 24; i++)
        bytes += i == 21 ? "0x01, " : "0x00, ";
    // The low bit of a byte is its leftmost pixel and a set bit is white, so 0x01 in byte 21
    // lights pixel 168 alone.
    pixels[21 * 8] = kWhite;
    return {"xbm line longer than the buffer",
            "#define c_width 192\n#define c_height 1\nstatic char c_bits[] = {\n" + bytes + "};\n", true, pixels};
}

// A row of 1000 pixels of three characters each, longer than the line buffer, with a blue pixel in its second piece.
TextCase wideXPMRow()
{
    std::string row;
    std::vector<uint32_t> pixels(1000, 0xFFFF0000);
    // At three characters a pixel, pixel 900 starts 2700 characters into the row. A reader that
    // lost its place between two pieces would put the blue pixel elsewhere or read a key that is
    // not defined.
    for (int i = 0; i < 1000; i++)
        row += i == 900 ? "xyz" : "abc";
    pixels[900] = 0xFF0000FF;
    return {"xpm row longer than the buffer",
            "/* XPM */\nstatic char *x[] = {\n\"1000 1 2 3\",\n\"abc c #FF0000\",\n\"xyz c #0000FF\",\n\"" + row +
                "\"\n};\n",
            true, pixels};
}

// Samples are scaled to 255 and cut down: 7 of 15 gives 119, and 0x8000 of 65535 gives 127.5, so
// 0x7F. Raw bitmaps take the high bit first with set bits black, XBM the low bit first with set
// bits white; bits past the width are ignored, as 0x10 in the second byte of the ten pixel XBM. An
// XPM colour runs to the end of its string, so "light blue" is found but "blue m white" gives
// black. Strings with zero bytes need an explicit length, or they would end at the first zero.
const TextCase kCases[] = {
    longXBMLine(),
    wideXPMRow(),
    {"plain bitmap", "P1\n3 1\n1 0 1\n", true, {kBlack, kWhite, kBlack}},
    {"plain bitmap run together", "P1\n3 1\n101\n", false, {}},
    {"comment between the sizes", "P2\n2\n# a comment\n1 255\n0 255\n", true, {grey(0), grey(255)}},
    {"comment inside a token", "P2\n1 1\n255\n12# cut\n3\n", true, {grey(123)}},
    {"maximum 15", "P5\n2 1\n15\n\x0F\x07", true, {grey(255), grey(119)}},
    {"greymap of maximum 1 is inverted", "P2\n2 1\n1\n1 0\n", true, {grey(0), grey(255)}},
    {"16-bit pixmap, high byte first", std::string("P6\n1 1\n65535\n\x80\x00\x00\xFF\xFF\xFF", 19), true, {0xFF7F00FF}},
    {"raw bitmap",
     std::string("P4\n10 1\n\x80\x40", 10),
     true,
     {kBlack, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}},
    {"xbm",
     "#define c_width 10\n#define c_height 1\nstatic char c_bits[] = {\n0x01, 0x10 };\n",
     true,
     {kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
    {"xbm decimal and hexadecimal",
     "#define c_width 16\n#define c_height 1\nstatic unsigned char c_bits[] = {\n"
     "0x10,\n0x00 };\n",
     true,
     {kBlack, kBlack, kBlack, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack,
      kBlack, kBlack}},
    {"xbm without spaces around =",
     "#define c_width 1\n#define c_height 1\nstatic char c_bits[]={\n0x01 };\n",
     false,
     {}},
    // The name is looked for with the opening of the array, not at its first place in the line.
    {"xbm whose name stands earlier in the array line",
     "#define a_width 8\n#define a_height 1\nstatic unsigned char a_bits[] = {\n0x01 };\n",
     true,
     {kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
    // The empty prefix names the picture, so the sizes of another are not its own.
    {"xbm of the empty name",
     "#define _width 8\n#define c_width 16\n#define c_height 1\nstatic char c_bits[] = {\n0x01, 0x00 };\n",
     false,
     {}},
    {"xbm after a comment",
     "/* made by hand */\n#define c_width 1\n#define c_height 1\nstatic char c_bits[] = {\n0x1};\n",
     false,
     {}},
    {"xpm colours",
     "/* XPM */\nstatic char *x[] = {\n\"4 1 4 1\",\n\"r c #FF0000\",\n\"t c none\",\n"
     "\"b s background c blue\",\n\"w c blue m white\",\n\"rtbq\"\n};\n",
     true,
     {0xFFFF0000, 0, 0xFF0000FF, kBlack}},
    {"xpm two characters a pixel",
     "/* XPM */\nstatic char *x[] = {\n\"2 1 2 2\",\n\"aa c light blue\",\n"
     "\"bb g #000000 c #00FF00\",\n\"aabb\"\n};\n",
     true,
     {0xFFADD8E6, 0xFF00FF00}},
    {"xpm None is no colour", "/* XPM */\nstatic char *x[] = {\n\"1 1 1 1\",\n\"a c None\",\n\"a\"\n};\n", false, {}},
    {"xpm const", "/* XPM */\nstatic const char *x[] = {\n\"1 1 1 1\",\n\"a c red\",\n\"a\"\n};\n", false, {}},
    {"xpm hot spot",
     "/* XPM */\nstatic char *x[] = {\n\"1 1 1 1 0 0\",\n\"a c red\",\n\"a\"\n};\n",
     true,
     {0xFFFF0000}},
};

class TextFormat : public testing::TestWithParam<TextCase> {};

TEST_P(TextFormat, Reads)
{
    const TextCase& test = GetParam();
    ZKImageFrameList frames;
    bool loaded = ZKTestLoadFrames(test.text, frames);
    // Ends the test if the outcome is wrong, so the frames are only looked at after a load that
    // was expected; only the first frame is compared.
    ASSERT_EQ(loaded, test.loads);
    if (loaded)
        EXPECT_EQ(ZKTestPixels(*frames[0].image), test.pixels);
}

// GoogleTest allows only letters, digits and underscores in these names, and no duplicates. "xpm
// const" becomes "xpm_const"; two names that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Formats, TextFormat, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(uint8_t(c)))
            c = '_';
    return name;
});

TEST(TextFormats, XBMNameAndHotSpot)
{
    // The first case gives both hot spot values. The second gives none and gets the centre, 16 / 2
    // = 8. The third gives only an x, ahead of the width, and gets the centre as well; its
    // other_height belongs to another name and must not replace the 16.
    const struct {
        std::string text;
        int32_t x, y;
    } kCases[] = {
        {"#define cursor_width 16\n#define cursor_height 16\n#define cursor_x_hot 3\n#define cursor_y_hot 5\n"
         "static char cursor_bits[] = {\n",
         3, 5},
        {"#define cursor_width 16\n#define cursor_height 16\nstatic char cursor_bits[] = {\n", 8, 8},
        {"#define cursor_x_hot 3\n#define cursor_width 16\n#define cursor_height 16\n#define other_height 2\n"
         "static char cursor_bits[] = {\n",
         8, 8},
    };
    for (const auto& test : kCases) {
        // The filler is not valid picture data, so the answers below have to come from the defines
        // and the array line alone.
        std::string text = test.text + std::string(32, 'x');
        ZKMemoryHandle stream(text);
        ZKImageLoaderPtr loader;
        ASSERT_TRUE(ZKImageLoaderCreateForStream(stream, loader));
        int32_t x = 0;
        int32_t y = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        ZKRef<ZKStringRef> name;
        // The three queries are made without decoding a frame. The test stops here if one fails,
        // since the name and the numbers are compared next.
        ASSERT_TRUE(loader->getHotSpot(x, y) && loader->getName(name) && loader->getGeometry(width, height));
        EXPECT_EQ(x, test.x);
        EXPECT_EQ(y, test.y);
        EXPECT_EQ(height, 16u);
        // The name is the common prefix of the defines, without "_width" or "_bits".
        EXPECT_TRUE(ZKStringIsEqualToCString(name.get(), "cursor", kZKStringOptionCompareExact));
    }
}

} // namespace
