// Gradients: their ramps, their text and their stored form.
#include "../lang/language_fixture.h"
#include "foundation/array.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "render/gradient_fill.h"

#include <string>

namespace {

// Both helpers are static and check success themselves, so a test can nest them in an expectation
// and still see a failed call reported.
class GradientFill : public LanguageTest {
protected:
    static ZKGradientRamp parse(const char* text)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function and this one must hand back the ramp.
        ZKGradientRamp ramp;
        // The parameter hides the inherited text function, so the call has to name the base class.
        EXPECT_TRUE(ZKGradientRampParse(LanguageTest::text(text), ramp));
        return ramp;
    }

    static std::string format(const ZKGradientRamp& ramp)
    {
        ZKRef<ZKStringRef> text;
        EXPECT_TRUE(ZKGradientRampFormat(ramp, text.out()));
        return ZKStringToStdUTF8(text);
    }
};

TEST_F(GradientFill, RampsReadAndWriteTheirText)
{
    // Offsets from 0 to 1 are stored as 0 to 65535 and colours with alpha in the top byte. A stop
    // with three channels gets alpha 255; the fourth channel, 128 here, becomes the leading 0x80.
    ZKGradientRamp ramp = parse("0,255,0,0\n1,0,0,255,128");
    ASSERT_EQ(ramp.size(), 2u);
    EXPECT_EQ(ramp[0], (ZKGradientStop{0, 0xFFFF0000}));
    EXPECT_EQ(ramp[1], (ZKGradientStop{65535, 0x800000FF}));
    // Writing gives five decimals and leaves out an alpha of 255, so the text does not come back
    // letter for letter.
    EXPECT_EQ(format(ramp), "0.00000,255,0,0\n1.00000,0,0,255,128");

    // 0.5 of 65535 is 32767.5 and is expected to go down to 32767. One step higher, 32768 / 65535
    // is 0.5000076, which five decimals show as 0.50001.
    EXPECT_EQ(parse("0.5,1,2,3")[0].offset, 32767);
    EXPECT_EQ(format({{32768, 0xFF000000}}), "0.50001,0,0,0");
    EXPECT_TRUE(parse("").empty());
}

TEST_F(GradientFill, RampsAreSortedLimitedAndKeptWhenTheTextIsBad)
{
    // The stops are given out of order and must come back by rising offset. 0.25 of 65535 is
    // 16383.75 and becomes 16384, so the conversion does not simply cut off the fraction.
    ZKGradientRamp ramp = parse("1,0,0,0\n0.25,9,9,9\n0.5,300,-4,7");
    ASSERT_EQ(ramp.size(), 3u);
    EXPECT_EQ(ramp[0].offset, 16384);
    EXPECT_EQ(ramp[2].offset, 65535);
    // 300 is held to 255 and -4 to 0, while 7 passes unchanged, giving FF, 00 and 07 after the
    // full alpha.
    EXPECT_EQ(ramp[1].color, 0xFFFF0007u) << "channels are held to 0..255";

    std::string many;
    for (int i = 0; i < 300; i++)
        many += "0.5,1,2,3\n";
    // Too many stops are no error: parse also expects success, and the ramp ends at the limit.
    EXPECT_EQ(parse(many.c_str()).size(), kZKGradientMaxStops);

    ZKGradientRamp kept = ramp;
    // The bad word comes after two good fields, so a parser that wrote into the ramp as it went
    // would spoil the copy.
    EXPECT_FALSE(ZKGradientRampParse(text("0.5,1,two,3"), kept));
    EXPECT_EQ(kept, ramp);
}

TEST_F(GradientFill, TheStoredFormPacksFlagsPointsAndStops)
{
    // The centre of the 80 by 40 rectangle is (40, 20). The second point lies 30 to its right and
    // the third 15 below it, three eighths of the width and of the height.
    ZKGradientFillPtr gradient = ZKGradientFillCreateDefault(ZKRectangleMake(0, 0, 80, 40));
    EXPECT_EQ(gradient->from, (ZKPoint{40, 20}));
    EXPECT_EQ(gradient->to, (ZKPoint{70, 20}));
    EXPECT_EQ(gradient->via, (ZKPoint{40, 35}));
    gradient->kind = ZKGradientFillKind::Spiral;
    gradient->quality = ZKGradientFillQuality::Good;
    gradient->mirror = true;
    gradient->repeat = 3;
    gradient->from = {-5, 7};

    std::vector<uint8_t> bytes = ZKGradientFillPack(*gradient);
    ASSERT_EQ(bytes.size(), ZKGradientFillGetPackedSize(*gradient));
    // Fifteen bytes are fixed and each stop adds six, so the default ramp's two stops make 27.
    ASSERT_EQ(bytes.size(), 15u + 6 * 2);
    // Shifts bind tighter than the bitwise or, so the value is 0x70 | 0x04 | 0x02, or 0x76.
    EXPECT_EQ(bytes[0], 7 << 4 | 1 << 2 | 1 << 1);
    // The x of -5 is stored as a signed 16-bit number with the high byte first: 0xFFFB.
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(bytes[4], 0xFB);

    ZKGradientFill unpacked;
    ASSERT_TRUE(ZKGradientFillUnpack(unpacked, bytes));
    EXPECT_EQ(unpacked.kind, ZKGradientFillKind::Spiral);
    EXPECT_TRUE(unpacked.mirror && !unpacked.wrap);
    EXPECT_EQ(unpacked.from, gradient->from);
    EXPECT_EQ(unpacked.ramp, gradient->ramp);
    // One byte short of the last stop must be refused, so the length check has to count the stops
    // as well as the fixed part.
    bytes.pop_back();
    EXPECT_FALSE(ZKGradientFillUnpack(unpacked, bytes));
}

TEST_F(GradientFill, KeysMakeTheGradientAndAnEmptyValueRemovesIt)
{
    ZKExecutionContext context;
    ZKGradientFillPtr gradient;
    ZKRectangle owner = ZKRectangleMake(0, 0, 100, 100);
    ZKExecValue value;
    value.set(uint32_t(1000));
    // The pointer is still null here: setting a key creates the gradient, then applies the value.
    // 1000 is held to 255, and below 0 is raised to 1.
    EXPECT_TRUE(ZKGradientFillSetProperty(context, gradient, owner, name("repeat"), value));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->repeat, 255);
    value.set(uint32_t(0));
    // The capital letter is deliberate, since keys match without regard to case.
    EXPECT_TRUE(ZKGradientFillSetProperty(context, gradient, owner, name("Repeat"), value));
    EXPECT_EQ(gradient->repeat, 1);

    value.set(text("radial"));
    EXPECT_TRUE(ZKGradientFillSetProperty(context, gradient, owner, name("type"), value));
    EXPECT_EQ(gradient->kind, ZKGradientFillKind::Radial);
    ZKExecValue read;
    ZKGradientFillGetProperty(context, gradient.get(), name("type"), read);
    // The value read may be of another type, so it is converted before its string is taken.
    ASSERT_TRUE(context.convertExecValue(read, ZKExecValueType::String));
    EXPECT_EQ(ZKStringToStdUTF8(read.string()), "radial");

    value.set(text("nonsense"));
    EXPECT_FALSE(ZKGradientFillSetProperty(context, gradient, owner, name("colour"), value));
    EXPECT_TRUE(context.hasFailed());
    // The failure stays in the context until it is cleared, and the steps below need a context
    // without one.
    context.clearFailure();

    value.clear();
    // A null key stands for the gradient as a whole, and an empty value then releases it.
    EXPECT_TRUE(ZKGradientFillSetProperty(context, gradient, owner, nullptr, value));
    EXPECT_FALSE(gradient);
    // The getter is now given a null gradient. The value still holds "radial" from before, so it
    // must be emptied and not just left alone.
    ZKGradientFillGetProperty(context, gradient.get(), name("ramp"), read);
    EXPECT_TRUE(read.isEmpty());
}

} // namespace
