// The shape an image gives for hit tests and intersections: its alpha where it has transparency.
#include "../button/button_fixture.h"

#include "controls/image/image.h"

namespace {

// Asks one image for its shape three times: while opaque, with alpha added, and with a border on
// top of that. The steps build on each other, so their order matters.
class ImageShapeTest : public ButtonTest {
protected:
    ZKImage* image(const char* name)
    {
        ZKRef<ZKNameRef> key = ZKNameFromString(ZKStringFromUTF8(name));
        return ZKAsImage(m_stack->currentCard()->findControlByName(key, ZKObjectType::Image, ZKObjectType::Undefined));
    }
};

TEST_F(ImageShapeTest, TransparencyGivesAMaskAndOpacityTheRectangle)
{
    run("create image \"A\"\n"
        "set the rect of image \"A\" to 10,10,14,12\n"
        "set the imageData of image \"A\" to numToByte(0) & \"ABC\"");
    ZKObjectShape shape;
    ASSERT_TRUE(image("A")->getShape(shape));
    EXPECT_EQ(shape.kind, ZKObjectShape::Kind::Rectangle);

    // The image is 4 by 2, so this is one byte for each pixel, row by row: the first is clear and
    // the second opaque, as the mask is checked to show.
    run("set the alphaData of image \"A\" to numToByte(0) & numToByte(255) & numToByte(0) & numToByte(255)"
        " & numToByte(255) & numToByte(255) & numToByte(255) & numToByte(255)");
    ASSERT_TRUE(image("A")->getShape(shape));
    ASSERT_EQ(shape.kind, ZKObjectShape::Kind::Mask);
    ASSERT_NE(shape.mask, nullptr);
    EXPECT_EQ(shape.origin.x, 10);
    EXPECT_EQ(shape.origin.y, 10);
    EXPECT_EQ(ZKPixelAlpha(ZKImageBitmapGetPixel(shape.mask, 0, 0)), 0);
    EXPECT_EQ(ZKPixelAlpha(ZKImageBitmapGetPixel(shape.mask, 1, 0)), 255);

    // The alpha is still there, but with a border the whole rectangle counts again.
    run("set the showBorder of image \"A\" to true");
    ASSERT_TRUE(image("A")->getShape(shape));
    EXPECT_EQ(shape.kind, ZKObjectShape::Kind::Rectangle);
}

} // namespace
