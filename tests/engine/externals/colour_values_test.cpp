// The colour picker's conversions: the text a script gives read pair by pair, whole degrees and percents from the
// channels, and the six digits the picker answers.
#include "externals/tolvAnswerColor/colour_values.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Checks the colour conversions against tables of known answers. A row of HexCase carries one text
// through the whole chain: it is read into channels, the channels are written back as six digits,
// and the same channels give hue, saturation and brightness. The other tests take single stages:
// all 256 channel values there and back, the truncation to whole channel values, channels made
// from hue, saturation and brightness, and the check of typed text.
struct HexCase {
    const char* text;
    const char* answer;
    int hue;
    int saturation;
    int brightness;
};

// Pairs are read from characters 0, 2 and 4; a pair that starts with no digit is 0, and the rest is ignored.
TEST(ColourValuesTest, TextReadsAsTheColoursThePickerShows)
{
    // With "#FF8800" the pairs are "#F", "F8" and "80", so red is 0 and the answer 00F880. A lone
    // "F" reads as 15, and 15 / 255 is 5.9 percent, shown as 6: percents and degrees are rounded
    // to the nearest whole.
    const HexCase cases[] = {
        {"FFFFFF", "FFFFFF", 0, 0, 100},
        {"FF0000", "FF0000", 0, 100, 100},
        {"00FF00", "00FF00", 120, 100, 100},
        {"0000FF", "0000FF", 240, 100, 100},
        {"FF00FF", "FF00FF", 300, 100, 100},
        {"ff8800", "FF8800", 32, 100, 100},
        {"FF8800AA", "FF8800", 32, 100, 100},
        {"#FF8800", "00F880", 151, 100, 97},
        {"000000", "000000", 0, 0, 0},
        {"F", "0F0000", 0, 100, 6},
        {"", "000000", 0, 0, 0},
        {" 1zz10", "010010", 244, 100, 6},
    };
    for (const HexCase& test : cases) {
        const PickerColor color = colorFromHexValue(test.text);
        EXPECT_EQ(hexValueFromColor(color), test.answer) << test.text;
        const PickerHSVColor hsv = hsvColorFromColor(color);
        EXPECT_EQ(hsv.hueValue, test.hue) << test.text;
        EXPECT_EQ(hsv.saturationValue, test.saturation) << test.text;
        EXPECT_EQ(hsv.brightnessValue, test.brightness) << test.text;
        // The fractional hue comes from the whole degrees, not from the exact angle: the last case
        // has 243.75 degrees, shown as 244, and expects 244 / 360.
        EXPECT_FLOAT_EQ(hsv.hue, float(test.hue) / 360) << test.text;
    }
}

TEST(ColourValuesTest, EveryChannelSurvivesTheRoundTrip)
{
    for (unsigned value = 0; value <= 0xFF; ++value) {
        char text[8];
        // Blue runs down while red and green run up. value and 0xFF - value are never equal,
        // because their sum is odd, so blue exchanged with another channel would show.
        std::snprintf(text, sizeof text, "%02x%02X%02x", value, value, 0xFF - value);
        char upper[8];
        std::snprintf(upper, sizeof upper, "%02X%02X%02X", value, value, 0xFF - value);
        EXPECT_EQ(hexValueFromColor(colorFromHexValue(text)), upper);
    }
}

TEST(ColourValuesTest, ChannelsAreTruncatedNotRounded)
{
    // 0.999 * 255 is 254.7 and gives 254, 0.5 gives 127 from 127.5, and 0.0039 gives 0 from 0.99.
    const PickerRGBColor rgb = rgbColorFromColor({0.999f, 0.5f, 0.0039f});
    EXPECT_EQ(rgb.redValue, 254);
    EXPECT_EQ(rgb.greenValue, 127);
    EXPECT_EQ(rgb.blueValue, 0);
}

TEST(ColourValuesTest, HueSaturationAndBrightnessMakeTheChannels)
{
    // Hue 0.5 is 180 degrees, cyan. Half saturation leaves red at 0.5, and 127.5 is cut to 7F.
    // Brightness 0.75 scales the channels to 95.6 and 191.25, which gives 5F and BF.
    EXPECT_EQ(hexValueFromColor(colorFromHSV(0.5f, 0.5f, 1)), "7FFFFF");
    EXPECT_EQ(hexValueFromColor(colorFromHSV(0.5f, 0.5f, 0.75f)), "5FBFBF");
    // Hue 1 is the full circle and gives the same red as hue 0.
    EXPECT_EQ(hexValueFromColor(colorFromHSV(1, 1, 1)), "FF0000");
    EXPECT_EQ(hexValueFromColor(colorFromHSV(0, 0, 0)), "000000");
}

TEST(ColourValuesTest, OnlySixUpperCaseDigitsAreValid)
{
    EXPECT_TRUE(isValidHexValue("FF8800"));
    EXPECT_TRUE(isValidHexValue(" FF8800\n"));
    // Validity is stricter than reading: colorFromHexValue takes lower case digits, but here they
    // are refused. White space around the six digits is accepted.
    EXPECT_FALSE(isValidHexValue("ff8800"));
    EXPECT_FALSE(isValidHexValue("FF880"));
    EXPECT_FALSE(isValidHexValue("FF8800A"));
    // Empty text has no character outside the set, so it passes.
    EXPECT_TRUE(stringIsValid("", kPickerDecimalCharacters));
    EXPECT_FALSE(stringIsValid("12a", kPickerDecimalCharacters));
}

} // namespace
