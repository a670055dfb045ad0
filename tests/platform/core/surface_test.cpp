// Where the areas that the engine locks during a redraw land in the window's pixels.
#include "platform/core/surface.h"

#include "graphics/geometry/region.h"
#include "graphics/graphics_ref.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

constexpr uint32_t kSize = 100;

// A window of kSize points square, drawn at `scale` pixels to the point, of which `redrawn` is being redrawn.
class SurfaceTest : public testing::Test {
protected:
    ZKPlatformSurface surface(float scale, const ZKGIntegerRectangle& redrawn)
    {
        const auto side = static_cast<uint32_t>(kSize * scale);
        m_pixels.assign(size_t(side) * side, 0);
        ZKGRegionCreate(m_region.out());
        ZKGRegionSetRect(m_region.get(), redrawn);
        return ZKPlatformSurface({ZKGRasterFormat::Opaque, side, side, side * 4, m_pixels.data()}, scale,
                                 m_region.get());
    }

    const std::byte* pixelAt(uint32_t x, uint32_t y, float scale) const
    {
        const auto side = static_cast<uint32_t>(kSize * scale);
        return reinterpret_cast<const std::byte*>(m_pixels.data() + size_t(y) * side + x);
    }

    std::vector<uint32_t> m_pixels;
    ZKGOwnedRegion m_region;
};

} // namespace

// At two pixels to the point, an area of 20 points square is 40 pixels square and starts at twice its origin.
TEST_F(SurfaceTest, LockedPixelsAreTheAreaAtTheScreensDensity)
{
    const ZKPlatformSurface doubled = surface(2, {0, 0, kSize, kSize});
    ZKGRaster raster;
    ZKGIntegerRectangle locked;
    ASSERT_TRUE(doubled.lockPixels({10, 10, 20, 20}, raster, locked));
    EXPECT_EQ(raster.width, 40u);
    EXPECT_EQ(raster.height, 40u);
    EXPECT_EQ(raster.stride, 2 * kSize * 4);
    EXPECT_EQ(raster.pixels, pixelAt(20, 20, 2));
    EXPECT_EQ(locked.x, 10);
    EXPECT_EQ(locked.width, 20u);
}

// Only the part of an area within the redrawn bounds is locked, and an area beside them locks nothing.
TEST_F(SurfaceTest, AnAreaIsCutToTheRedrawnBounds)
{
    const ZKPlatformSurface plain = surface(1, {30, 30, 40, 40});
    ZKGRaster raster;
    ZKGIntegerRectangle locked;
    ASSERT_TRUE(plain.lockPixels({0, 50, 100, 100}, raster, locked));
    EXPECT_EQ(locked.x, 30);
    EXPECT_EQ(locked.y, 50);
    EXPECT_EQ(locked.width, 40u);
    EXPECT_EQ(locked.height, 20u);
    EXPECT_EQ(raster.pixels, pixelAt(30, 50, 1));
    EXPECT_FALSE(plain.lockPixels({0, 0, 20, 20}, raster, locked));
    ZKGContextRef context = nullptr;
    EXPECT_FALSE(plain.lockGraphics({80, 80, 10, 10}, context, raster));
}
