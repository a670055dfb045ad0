// Snapshots of the screen, as bitmaps.
#include "desktop/screen_images.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a two-pixel premultiplied image into a bitmap and checks its colours and flags.
TEST(ScreenImages, SnapshotsBecomeUnpremultipliedBitmaps)
{
    uint32_t pixels[2] = {0xFF102030, 0x80800000};
    ZKGRaster raster{ZKGRasterFormat::Premultiplied, 2, 1, 8, pixels};
    ZKGImageRef image = nullptr;
    ASSERT_TRUE(ZKGImageCreateWithRaster(raster, image));
    std::unique_ptr<ZKImageBitmap> bitmap(ZKBitmapFromSnapshot(image));
    // Released before the pixels are read, so the bitmap must hold its own.
    ZKGImageRelease(image);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->row(0)[0], 0xFF102030u);
    // Dividing by alpha: red 0x80 at alpha 0x80 becomes 0xFF.
    EXPECT_EQ(bitmap->row(0)[1], 0x80FF0000u);
    EXPECT_TRUE(bitmap->hasTransparency);
    EXPECT_TRUE(bitmap->hasAlpha);
    EXPECT_EQ(ZKBitmapFromSnapshot(nullptr), nullptr);
}

} // namespace
