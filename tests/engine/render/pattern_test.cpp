// Patterns made from image representations: locked as they are when they only scale, and drawn through their turn
// once when they rotate.
#include "render/pattern.h"

#include "controls/image/image_rep.h"
#include "graphics/context/immutable_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A representation of fixed pixels, which counts how often they are asked for.
class PixelsRep final : public ZKImageRep {
public:
    PixelsRep(uint32_t width, uint32_t height, bool decodes) : m_decodes(decodes)
    {
        if (ZKImageBitmapCreate(width, height, m_bitmap)) {
            for (uint32_t y = 0; y < height; y++) {
                for (uint32_t x = 0; x < width; x++)
                    m_bitmap->row(y)[x] = 0xFFFF0000;
            }
        }
    }

    ZKImageRepType getType() const override { return ZKImageRepType::Resident; }
    uint32_t getFrameCount() override { return 1; }
    bool getFrameDuration(uint32_t, uint32_t& duration) override
    {
        duration = 0;
        return true;
    }
    const ZKImageBitmap* getBitmapFrame(uint32_t) override
    {
        frames++;
        return m_decodes ? m_bitmap.get() : nullptr;
    }
    bool getGeometry(uint32_t& width, uint32_t& height) override
    {
        width = m_bitmap->width;
        height = m_bitmap->height;
        return true;
    }

    int frames = 0;

private:
    bool m_decodes;
    ZKImageBitmapPtr m_bitmap;
};

TEST(Pattern, AScaledRepresentationIsLentAsItIs)
{
    auto rep = std::make_shared<PixelsRep>(8, 4, true);
    ZKPattern* pattern = nullptr;
    ASSERT_TRUE(ZKPatternCreateWithImageRep(rep, ZKGImageFilter::Low, ZKGAffineTransformMakeScale(2, 2), pattern));
    ZKOwnedPattern owned = ZKOwnedPattern::adopt(pattern);
    EXPECT_EQ(ZKPatternGetImageRep(pattern), rep.get());
    EXPECT_EQ(ZKPatternGetFilter(pattern), ZKGImageFilter::Low);
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(ZKPatternGetDeviceSize(pattern, width, height));
    EXPECT_EQ(width, 16u);
    EXPECT_EQ(height, 8u);
    ZKGImageRef image = nullptr;
    ZKGAffineTransform transform;
    ASSERT_TRUE(ZKPatternLock(pattern, ZKGAffineTransformMakeIdentity(), image, transform));
    EXPECT_EQ(ZKGImageGetSize(image).width, 8);
    EXPECT_EQ(transform, ZKGAffineTransformMakeScale(2, 2));
    ZKPatternUnlock(pattern, image);
    // A representation that cannot give its pixels cannot be lent.
    ZKPattern* broken = nullptr;
    ASSERT_TRUE(ZKPatternCreateWithImageRep(std::make_shared<PixelsRep>(8, 4, false), ZKGImageFilter::None,
                                            ZKGAffineTransformMakeIdentity(), broken));
    ZKOwnedPattern ownedBroken = ZKOwnedPattern::adopt(broken);
    EXPECT_FALSE(ZKPatternLock(broken, ZKGAffineTransformMakeIdentity(), image, transform));
}

TEST(Pattern, ATurnedRepresentationIsDrawnOnceForItsResolution)
{
    auto rep = std::make_shared<PixelsRep>(10, 10, true);
    ZKPattern* pattern = nullptr;
    ASSERT_TRUE(ZKPatternCreateWithImageRep(rep, ZKGImageFilter::None, ZKGAffineTransformMakeRotation(45), pattern));
    ZKOwnedPattern owned = ZKOwnedPattern::adopt(pattern);
    ZKGImageRef first = nullptr, second = nullptr;
    ZKGAffineTransform firstTransform, secondTransform;
    ASSERT_TRUE(ZKPatternLock(pattern, ZKGAffineTransformMakeIdentity(), first, firstTransform));
    ASSERT_TRUE(ZKPatternLock(pattern, ZKGAffineTransformMakeIdentity(), second, secondTransform));
    EXPECT_EQ(first, second);
    EXPECT_EQ(rep->frames, 1);
    EXPECT_EQ(firstTransform, secondTransform);
    // The drawing holds the turned square: its diagonal across.
    ZKGSize size = ZKGImageGetSize(first);
    // Whole pixels about it, one more on each side at most.
    EXPECT_NEAR(size.width, 10 * std::numbers::sqrt2, 2);
    EXPECT_NEAR(size.height, 10 * std::numbers::sqrt2, 2);
    // The centre of the drawing is where the turn puts the centre of the representation.
    ZKGPoint center = ZKGPointApplyAffineTransform({size.width / 2, size.height / 2}, firstTransform);
    ZKGPoint expected = ZKGPointApplyAffineTransform({5, 5}, ZKGAffineTransformMakeRotation(45));
    EXPECT_NEAR(center.x, expected.x, 1);
    EXPECT_NEAR(center.y, expected.y, 1);
    ZKPatternUnlock(pattern, first);
    ZKPatternUnlock(pattern, second);
}

} // namespace
