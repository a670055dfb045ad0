// The colour picker's colours and their conversions: to whole channels, to whole degrees and percents, and to and
// from the six hexadecimal digits that scripts give and get.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Red, green and blue from 0 to 1; alpha is always full and so is not kept.
struct PickerColor {
    float red = 1;
    float green = 1;
    float blue = 1;
};

struct PickerRGBColor {
    int32_t redValue = 0;
    int32_t greenValue = 0;
    int32_t blueValue = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
};

// The floats always follow from the whole degrees and percents.
struct PickerHSVColor {
    int32_t hueValue = 0;
    int32_t saturationValue = 0;
    int32_t brightnessValue = 0;
    float hue = 0;
    float saturation = 0;
    float brightness = 0;
};

inline constexpr std::string_view kPickerHexadecimalCharacters = "0123456789ABCDEF";
inline constexpr std::string_view kPickerDecimalCharacters = "0123456789";

PickerColor colorFromHSV(float hue, float saturation, float brightness);
PickerRGBColor rgbColorFromColor(const PickerColor&);
PickerHSVColor hsvColorFromRgbColor(const PickerRGBColor&);
PickerHSVColor hsvColorFromColor(const PickerColor&);
std::string hexValueFromRgbColor(const PickerRGBColor&);
std::string hexValueFromColor(const PickerColor&);
// Three pairs from the start of the text; a pair without a leading digit, or missing, reads as 0.
PickerColor colorFromHexValue(std::string_view text);
bool isValidHexValue(std::string_view text);
bool stringIsValid(std::string_view text, std::string_view characters);
