// Reducing bitmaps to a palette, with and without dithering.
#include "foundation/ref.h"
#include "foundation/string.h"
#include "image/quantize.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills the bitmap row by row from the list, so the height is the pixel count divided by the
// width. The count must be a multiple of the width: a remainder is cut from the height, and the
// loop would then write past the last row.
ZKImageBitmapPtr bitmapOf(uint32_t width, const std::vector<uint32_t>& pixels)
{
    ZKImageBitmapPtr bitmap;
    EXPECT_TRUE(ZKImageBitmapCreate(width, uint32_t(pixels.size() / width), bitmap));
    for (size_t i = 0; i < pixels.size(); i++)
        bitmap->row(uint32_t(i / width))[i % width] = pixels[i];
    return bitmap;
}

// Lays the pixels out as a single row, since only the colours and how often they occur matter to
// the palette.
std::vector<ZKColor> optimal(const std::vector<uint32_t>& pixels, uint32_t count)
{
    std::vector<ZKColor> palette;
    EXPECT_TRUE(ZKImagePaletteCreateOptimal(*bitmapOf(uint32_t(pixels.size()), pixels), count, palette));
    return palette;
}

ZKColor grey(uint16_t value)
{
    return {value, value, value};
}

TEST(ImageQuantize, MedianCutSplitsAtTheMedianAndOrdersByValue)
{
    // The three reds share one entry, the mean of their bytes: (255 + 255 + 250) / 3 is 253, and
    // 253 * 257 = 65021 in 16 bits. Blue has an entry to itself.
    EXPECT_EQ(optimal({0xFFFF0000, 0xFFFF0000, 0xFFFA0000, 0xFF0000FF}, 2),
              (std::vector<ZKColor>{{65021, 0, 0}, {0, 0, 65535}}));
    std::vector<uint32_t> greys = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF7F7F7F};
    // With two entries 0, 127 and 128 fall together, with mean 85, and 85 * 257 = 21845. With
    // three entries only 127 and 128 share one; their mean of 127.5 becomes 128, which is 32896.
    // The comparison includes the order, and that is not by brightness.
    EXPECT_EQ(optimal(greys, 2), (std::vector<ZKColor>{grey(21845), grey(65535)}));
    EXPECT_EQ(optimal(greys, 3), (std::vector<ZKColor>{grey(32896), grey(0), grey(65535)}));
}

TEST(ImageQuantize, FewColoursAreKeptInKeyOrder)
{
    // Blue is the most significant part of the key; entries beyond the colours found are black.
    EXPECT_EQ(optimal({0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0x00FFFFFF}, 4),
              (std::vector<ZKColor>{{65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}, {0, 0, 0}}));
    // Pixels with alpha 0 add no colour, so nothing is found here and both entries are the black
    // filling. The transparent white above is left out in the same way.
    EXPECT_EQ(optimal({0, 0}, 2), (std::vector<ZKColor>{{0, 0, 0}, {0, 0, 0}}));
}

TEST(ImageQuantize, MappingWithoutDitheringIgnoresAlphaUnlessAsked)
{
    const ZKColor palette[] = {kZKColorBlack, kZKColorWhite};
    ZKImageBitmapPtr bitmap = bitmapOf(3, {0x00FFFFFF, 0xFF202020, 0xFFE0E0E0});
    ZKImageIndexedBitmapPtr indexed;
    ASSERT_TRUE(ZKImageBitmapQuantize(*bitmap, palette, 2, ZKDithering::Off, ZKTransparentEntry::Omitted, indexed));
    EXPECT_EQ((std::vector<uint8_t>(indexed->row(0), indexed->row(0) + 3)), (std::vector<uint8_t>{1, 0, 1}));
    // The transparent entry comes right after the palette's own colours, so with two colours its
    // index is 2. Without it, the first pixel is matched by the white under its alpha and gets 1.
    ASSERT_TRUE(ZKImageBitmapQuantize(*bitmap, palette, 2, ZKDithering::Off, ZKTransparentEntry::Added, indexed));
    EXPECT_EQ((std::vector<uint8_t>(indexed->row(0), indexed->row(0) + 3)), (std::vector<uint8_t>{2, 0, 1}));
    EXPECT_EQ(indexed->transparentIndex, 2u);

    // A full palette leaves no room for the transparent entry.
    std::vector<ZKColor> full(256, kZKColorBlack);
    // Indices are single bytes, so 256 colours already use every value from 0 to 255.
    EXPECT_FALSE(ZKImageBitmapQuantize(*bitmap, full.data(), 256, ZKDithering::On, ZKTransparentEntry::Added, indexed));
}

TEST(ImageQuantize, DitheringDiffusesTheError)
{
    // Grey 128 between black and white: the error alternates the choice along the row.
    const ZKColor palette[] = {kZKColorBlack, kZKColorWhite};
    ZKImageBitmapPtr bitmap = bitmapOf(4, {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080});
    ZKImageIndexedBitmapPtr indexed;
    ASSERT_TRUE(ZKImageBitmapQuantize(*bitmap, palette, 2, ZKDithering::On, ZKTransparentEntry::Omitted, indexed));
    // 128 is 127 away from white and 128 from black, so the first pixel becomes white. That is too
    // bright by 127, and the part of the error passed on pulls the second pixel down to black,
    // which in turn brightens the third.
    EXPECT_EQ((std::vector<uint8_t>(indexed->row(0), indexed->row(0) + 4)), (std::vector<uint8_t>{1, 0, 1, 0}));
    // An exact colour spreads nothing.
    ZKImageBitmapPtr exact = bitmapOf(2, {0xFFFFFFFF, 0xFF000000});
    ASSERT_TRUE(ZKImageBitmapQuantize(*exact, palette, 2, ZKDithering::On, ZKTransparentEntry::Omitted, indexed));
    EXPECT_EQ((std::vector<uint8_t>(indexed->row(0), indexed->row(0) + 2)), (std::vector<uint8_t>{1, 0}));
}

TEST(ImageQuantize, AlphaIsDitheredToOpaqueOrTransparent)
{
    ZKImageBitmapPtr bitmap = bitmapOf(3, {0x80112233, 0x80112233, 0x80112233});
    // This file's bitmapOf does not work out the flags from the pixels, so they are set by hand.
    bitmap->hasTransparency = bitmap->hasAlpha = true;
    ASSERT_TRUE(ZKImageBitmapDitherAlpha(*bitmap));
    // Alpha 0x80 is just nearer to opaque, and the error then makes the next pixel transparent.
    // Only the alpha byte changes: the colour 112233 stays even where alpha is 0. Afterwards no
    // partial alpha is left, so hasAlpha is cleared while hasTransparency stays.
    EXPECT_EQ(bitmap->row(0)[0], 0xFF112233u);
    EXPECT_EQ(bitmap->row(0)[1], 0x00112233u);
    EXPECT_FALSE(bitmap->hasAlpha);
    EXPECT_TRUE(bitmap->hasTransparency);
}

TEST(ImageQuantize, PalettesFromTextAndTheWebCube)
{
    ZKRef<ZKStringRef> text;
    ASSERT_TRUE(ZKStringCreateWithCString("255,0,0\n0,0,255", text.out()));
    std::vector<ZKColor> palette;
    ASSERT_TRUE(ZKImagePaletteCreateFromText(text.get(), palette));
    EXPECT_EQ(palette, (std::vector<ZKColor>{{65535, 0, 0}, {0, 0, 65535}}));
    // A return after the last line adds no line.
    ASSERT_TRUE(ZKStringCreateWithCString("255,0,0\n0,0,255\n", text.out()));
    ASSERT_TRUE(ZKImagePaletteCreateFromText(text.get(), palette));
    // The same vector was filled by the call before, so a size of 2 also shows that a new palette
    // replaces the old entries. An empty line between colours, a line that is not a colour, and an
    // empty text all fail.
    EXPECT_EQ(palette.size(), 2u);
    ASSERT_TRUE(ZKStringCreateWithCString("255,0,0\n\n0,0,255", text.out()));
    EXPECT_FALSE(ZKImagePaletteCreateFromText(text.get(), palette));
    ASSERT_TRUE(ZKStringCreateWithCString("255,0,0\nnot a colour", text.out()));
    EXPECT_FALSE(ZKImagePaletteCreateFromText(text.get(), palette));
    ASSERT_TRUE(ZKStringCreateWithCString("", text.out()));
    EXPECT_FALSE(ZKImagePaletteCreateFromText(text.get(), palette));

    ZKImagePaletteCreateWebSafe(palette);
    // Six levels for each channel, 0x33 apart, give 6 * 6 * 6 = 216 colours. Blue changes first,
    // so entry 1 is one step of blue. The size is asserted because entry 215 is read below.
    ASSERT_EQ(palette.size(), 216u);
    EXPECT_EQ(palette[1], ZKColorFromBytes(0, 0, 0x33));
    EXPECT_EQ(palette[215], kZKColorWhite);
}

} // namespace
