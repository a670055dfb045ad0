// The frames of the built-in visual effects, drawn between a red picture and a blue one.
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/graphics_ref.h"
#include "stack/visual_effect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks visual effects by drawing single frames in memory and comparing pixels with exact
// colours. The fixture holds an old picture, all red, and a new one, all blue; a test asks for the
// frame of a type and direction at a chosen time, then counts pixels of one colour or samples
// points given as fractions of the size. Tables of cases drive most of the checks, so a new effect
// is covered by adding a row. The last test needs no pictures and checks only how long an effect
// lasts.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 120;
constexpr uint32_t kDuration = 1000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// The colour is read as 0xAARRGGBB, but its alpha is ignored and the fill is opaque. The checks
// are EXPECT because ASSERT cannot be used in a function that returns a value.
ZKGOwnedImage solidPicture(uint32_t color)
{
    ZKGOwnedContext context;
    ZKGOwnedImage image;
    EXPECT_TRUE(ZKGContextCreate(kWidth, kHeight, ZKGContextAlpha::Opaque, context.out()));
    constexpr float kLevels = 255;
    // Each byte becomes a level from 0 to 1: for kRed, (0xFFFF0000 >> 16) & 0xFF is 255, giving 1
    // for red and 0 for green and blue.
    ZKGContextSetFillRGBAColor(context.get(), ((color >> 16) & 0xFF) / kLevels, ((color >> 8) & 0xFF) / kLevels,
                               (color & 0xFF) / kLevels, 1);
    ZKGContextAddRectangle(context.get(), ZKGRectangleMake(0, 0, kWidth, kHeight));
    ZKGContextFill(context.get());
    EXPECT_TRUE(ZKGContextCopyImage(context.get(), image.out()));
    return image;
}

class VisualEffectTest : public testing::Test {
protected:
    // The frame at `elapsed`, over a window whose area begins at 0, 0.
    std::vector<uint32_t> frame(ZKEffectType type, ZKEffectDirection direction, uint32_t elapsed)
    {
        // Opaque black is neither picture's colour, so a pixel that an effect leaves undrawn is
        // missing from both counts.
        std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF000000);
        ZKGOwnedContext context;
        // The row length is in bytes: 160 pixels of 4 bytes make 640. The context is declared
        // after the pixels, so it is released before them.
        EXPECT_TRUE(ZKGContextCreateWithPixels(kWidth, kHeight, kWidth * 4, pixels.data(), ZKGContextAlpha::Opaque,
                                               context.out()));
        // The fields are filled by position, the old picture before the new one.
        ZKEffectDrawFrame(context.get(),
                          {type, direction, m_red.get(), m_blue.get(), {0, 0, kWidth, kHeight}, elapsed, kDuration});
        return pixels;
    }

    // Both fractions must be below 1. For 0.25, 0.5 the index is 60 * 160 + 40 = 9640; a y of 1
    // would give row 120, past the end, and an x of 1 the start of the next row.
    static uint32_t at(const std::vector<uint32_t>& pixels, double x, double y)
    {
        return pixels[static_cast<uint32_t>(y * kHeight) * kWidth + static_cast<uint32_t>(x * kWidth)];
    }

    // Only exact matches count, so a blended pixel belongs to neither picture.
    static size_t count(const std::vector<uint32_t>& pixels, uint32_t color)
    {
        return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), color));
    }

    // GoogleTest makes a new fixture for each test, so the pictures are drawn afresh each time.
    ZKGOwnedImage m_red = solidPicture(kRed);
    ZKGOwnedImage m_blue = solidPicture(kBlue);
};

struct Animated {
    ZKEffectType type;
    ZKEffectDirection direction;
};

// Each row must give a full red frame at 0 and a full blue one at kDuration. Effects that draw no
// change have a test of their own below and would fail here.
constexpr Animated kAnimated[] = {
    {ZKEffectType::Dissolve, ZKEffectDirection::None},  {ZKEffectType::Wipe, ZKEffectDirection::Left},
    {ZKEffectType::Wipe, ZKEffectDirection::Right},     {ZKEffectType::Wipe, ZKEffectDirection::Up},
    {ZKEffectType::Wipe, ZKEffectDirection::Down},      {ZKEffectType::Push, ZKEffectDirection::Left},
    {ZKEffectType::Push, ZKEffectDirection::Up},        {ZKEffectType::Reveal, ZKEffectDirection::Right},
    {ZKEffectType::Scroll, ZKEffectDirection::Down},    {ZKEffectType::Shrink, ZKEffectDirection::Top},
    {ZKEffectType::Shrink, ZKEffectDirection::Center},  {ZKEffectType::Shrink, ZKEffectDirection::Bottom},
    {ZKEffectType::Stretch, ZKEffectDirection::Top},    {ZKEffectType::Stretch, ZKEffectDirection::Center},
    {ZKEffectType::Stretch, ZKEffectDirection::Bottom}, {ZKEffectType::Barn, ZKEffectDirection::Open},
    {ZKEffectType::Barn, ZKEffectDirection::Close},     {ZKEffectType::Iris, ZKEffectDirection::Open},
    {ZKEffectType::Iris, ZKEffectDirection::Close},     {ZKEffectType::Zoom, ZKEffectDirection::Open},
    {ZKEffectType::Zoom, ZKEffectDirection::In},        {ZKEffectType::Checkerboard, ZKEffectDirection::None},
    {ZKEffectType::Venetian, ZKEffectDirection::None},
};

TEST_F(VisualEffectTest, EveryEffectStartsAtTheOldPictureAndEndsAtTheNew)
{
    for (const Animated& effect : kAnimated) {
        SCOPED_TRACE(testing::Message() << "effect " << static_cast<int>(effect.type) << " direction "
                                        << static_cast<int>(effect.direction));
        EXPECT_EQ(count(frame(effect.type, effect.direction, 0), kRed), kWidth * kHeight);
        EXPECT_EQ(count(frame(effect.type, effect.direction, kDuration), kBlue), kWidth * kHeight);
        const std::vector<uint32_t> middle = frame(effect.type, effect.direction, kDuration / 2);
        // Neither picture may fill the middle frame. The two counts need not add up to 19200,
        // since a dissolve may have no pixel of either pure colour.
        EXPECT_LT(count(middle, kRed), kWidth * kHeight);
        EXPECT_LT(count(middle, kBlue), kWidth * kHeight);
    }
}

TEST_F(VisualEffectTest, ADissolveHalfwayLiesBetweenThePictures)
{
    const uint32_t pixel = at(frame(ZKEffectType::Dissolve, ZKEffectDirection::None, kDuration / 2), 0.5, 0.5);
    const uint32_t red = (pixel >> 16) & 0xFF;
    const uint32_t blue = pixel & 0xFF;
    EXPECT_NEAR(red, 128, 3);
    EXPECT_NEAR(blue, 128, 3);
    // Each channel may round by itself within the tolerance, but the two must still complement
    // each other: 127 and 128 pass, 128 and 128 do not.
    EXPECT_EQ(red + blue, 255u);
}

// Halfway, which picture shows at a point near the start edge of the movement and one near the far edge.
TEST_F(VisualEffectTest, EffectsMoveInTheirDirection)
{
    struct Case {
        ZKEffectType type;
        ZKEffectDirection direction;
        double x1, y1;
        uint32_t first;
        double x2, y2;
        uint32_t second;
    };
    // The points keep clear of the moving edge, so its rounding does not matter: a wipe to the
    // right has its edge near column 80, and the points are at columns 40 and 120. With plain
    // colours, a push and a wipe to the left expect the same result, so these rows check
    // direction, not whether the picture itself moves.
    const Case cases[] = {
        {ZKEffectType::Wipe, ZKEffectDirection::Right, 0.25, 0.5, kBlue, 0.75, 0.5, kRed},
        {ZKEffectType::Wipe, ZKEffectDirection::Left, 0.25, 0.5, kRed, 0.75, 0.5, kBlue},
        {ZKEffectType::Wipe, ZKEffectDirection::Down, 0.5, 0.25, kBlue, 0.5, 0.75, kRed},
        {ZKEffectType::Wipe, ZKEffectDirection::Up, 0.5, 0.25, kRed, 0.5, 0.75, kBlue},
        {ZKEffectType::Push, ZKEffectDirection::Left, 0.25, 0.5, kRed, 0.75, 0.5, kBlue},
        {ZKEffectType::Reveal, ZKEffectDirection::Right, 0.25, 0.5, kBlue, 0.75, 0.5, kRed},
        {ZKEffectType::Scroll, ZKEffectDirection::Up, 0.5, 0.25, kRed, 0.5, 0.75, kBlue},
        {ZKEffectType::Shrink, ZKEffectDirection::Top, 0.5, 0.25, kRed, 0.5, 0.75, kBlue},
        {ZKEffectType::Stretch, ZKEffectDirection::Bottom, 0.5, 0.25, kRed, 0.5, 0.75, kBlue},
        {ZKEffectType::Barn, ZKEffectDirection::Open, 0.5, 0.5, kBlue, 0.05, 0.5, kRed},
        {ZKEffectType::Iris, ZKEffectDirection::Close, 0.5, 0.5, kRed, 0.05, 0.05, kBlue},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << static_cast<int>(test.type) << " direction "
                                        << static_cast<int>(test.direction));
        const std::vector<uint32_t> pixels = frame(test.type, test.direction, kDuration / 2);
        EXPECT_EQ(at(pixels, test.x1, test.y1), test.first);
        EXPECT_EQ(at(pixels, test.x2, test.y2), test.second);
    }
}

// These leave the change to the redraw of the new card.
TEST_F(VisualEffectTest, EffectsWithoutFramesShowTheOldPicture)
{
    for (ZKEffectType type : {ZKEffectType::Plain, ZKEffectType::Door, ZKEffectType::Blinds, ZKEffectType::Curl,
                              ZKEffectType::Flip, ZKEffectType::Named}) {
        EXPECT_EQ(count(frame(type, ZKEffectDirection::None, kDuration / 2), kRed), kWidth * kHeight);
    }
}

// The rate is divided by 1 to 5, from very slow to very fast, and the fraction is dropped: 2000 /
// 3 gives 666. A dissolve lasts twice as long, doubled after the division: 666 * 2 is 1332, where
// 4000 / 3 would give 1333.
TEST(VisualEffectDuration, SpeedsDivideTheEffectRate)
{
    struct Case {
        ZKEffectSpeed speed;
        ZKEffectType type;
        uint32_t milliseconds;
    };
    const Case cases[] = {
        {ZKEffectSpeed::VerySlow, ZKEffectType::Wipe, 2000}, {ZKEffectSpeed::Slow, ZKEffectType::Wipe, 1000},
        {ZKEffectSpeed::Normal, ZKEffectType::Wipe, 666},    {ZKEffectSpeed::Fast, ZKEffectType::Wipe, 500},
        {ZKEffectSpeed::VeryFast, ZKEffectType::Wipe, 400},  {ZKEffectSpeed::Normal, ZKEffectType::Dissolve, 1332},
    };
    for (const Case& test : cases) {
        ZKQueuedEffect effect;
        effect.speed = test.speed;
        effect.type = test.type;
        EXPECT_EQ(effect.duration(2000), test.milliseconds);
    }
    // Dividing 1 by 5 in whole numbers gives 0, but the duration must not fall below 1
    // millisecond.
    ZKQueuedEffect fastest;
    fastest.speed = ZKEffectSpeed::VeryFast;
    EXPECT_EQ(fastest.duration(1), 1u);
}

} // namespace
