// The colour picker's colours and their conversions.
#include "externals/tolvAnswerColor/colour_values.h"

#include "externals/support/vx_hex.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts the picker's colours between channel fractions, whole channels, hue with saturation and
// brightness, and hexadecimal text. PickerColor is the form the others start from:
// rgbColorFromColor adds whole channels to its fractions, and the hue and hexadecimal conversions
// work from that pair, the first from the fractions and the second from the whole numbers. The
// functions share no state and can be called in any order.
constexpr float kChannelMaximum = 255;
constexpr float kFullTurn = 360;
constexpr float kHundred = 100;
constexpr int kSextants = 6;

// To the nearest whole number, halves away from zero, in single precision.
int32_t nearest(float value)
{
    return int32_t(std::round(value));
}

// Cuts the fraction off instead of rounding: 0.5 gives 127.5 and so 127, and 255 is reached only
// from a full channel.
int32_t channelValue(float channel)
{
    return int32_t(channel * kChannelMaximum);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// As a scanner reads a hexadecimal number: blanks skipped, then digits up to the first that is not one.
int scanHex(std::string_view piece)
{
    size_t at = 0;
    while (at < piece.size() && isBlank(piece[at]))
        ++at;
    int value = 0;
    // A piece has at most two characters, so the value stays within 255. "7G" stops at the G and
    // gives 7; "G7" stops at once and gives 0.
    for (; at < piece.size() && VXHexDigitValue(piece[at]) >= 0; ++at)
        value = value * 16 + VXHexDigitValue(piece[at]);
    return value;
}

std::string_view pieceAt(std::string_view text, size_t start)
{
    constexpr size_t kPieceLength = 2;
    // The check is needed because substr throws when the start lies past the end. "ABC" gives the
    // pieces "AB", "C" and an empty one.
    return start < text.size() ? text.substr(start, kPieceLength) : std::string_view();
}

} // namespace

PickerColor colorFromHSV(float hue, float saturation, float brightness)
{
    hue = std::clamp(hue, 0.0f, 1.0f);
    saturation = std::clamp(saturation, 0.0f, 1.0f);
    brightness = std::clamp(brightness, 0.0f, 1.0f);
    // A full turn is the same red as 0; left at 6 it would fall into the last case below.
    const float h = hue >= 1.0f ? 0.0f : hue * kSextants;
    // The whole part picks the sextant and the fraction places the hue inside it. Hue 0.25 at full
    // saturation and brightness gives 1.5, so sextant 1 with f 0.5, p 0 and q 0.5: red 0.5, green
    // 1, blue 0.
    const int sextant = int(h);
    const float f = h - float(sextant);
    const float p = brightness * (1 - saturation);
    const float q = brightness * (1 - saturation * f);
    const float t = brightness * (1 - saturation * (1 - f));
    const float v = brightness;
    switch (sextant) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

PickerRGBColor rgbColorFromColor(const PickerColor& color)
{
    return {channelValue(color.red),
            channelValue(color.green),
            channelValue(color.blue),
            color.red,
            color.green,
            color.blue};
}

PickerHSVColor hsvColorFromRgbColor(const PickerRGBColor& rgb)
{
    const float r = rgb.red;
    const float g = rgb.green;
    const float b = rgb.blue;
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    PickerHSVColor hsv;
    // For a grey the spread is 0 and would be divided by; the hue then stays 0.
    if (max != min) {
        const float d = max - min;
        // Red 1, green 0.5, blue 0 gives 30 degrees. With green 0 and blue 0.5 it is -30, which
        // the added turn makes 330.
        if (r == max) {
            hsv.hueValue = nearest(60 * (g - b) / d);
            if (hsv.hueValue < 0)
                hsv.hueValue += int32_t(kFullTurn);
        } else if (g == max) {
            hsv.hueValue = nearest(60 * (b - r) / d + 120);
        } else {
            hsv.hueValue = nearest(60 * (r - g) / d + 240);
        }
    }
    // Black has no largest channel to divide by, so its saturation stays 0.
    if (max != 0)
        hsv.saturationValue = nearest((1 - min / max) * kHundred);
    hsv.brightnessValue = nearest(max * kHundred);
    // Taken from the rounded numbers, so the fractions agree with what the fields show.
    hsv.hue = float(hsv.hueValue) / kFullTurn;
    hsv.saturation = float(hsv.saturationValue) / kHundred;
    hsv.brightness = float(hsv.brightnessValue) / kHundred;
    return hsv;
}

PickerHSVColor hsvColorFromColor(const PickerColor& color)
{
    return hsvColorFromRgbColor(rgbColorFromColor(color));
}

std::string hexValueFromRgbColor(const PickerRGBColor& rgb)
{
    std::string text;
    // The cast to a byte relies on channels from 0 to 255. 255, 127 and 0 give "FF7F00".
    for (const auto channel : {rgb.redValue, rgb.greenValue, rgb.blueValue})
        VXAppendHexByte(text, static_cast<unsigned char>(channel), VXHexCase::Upper);
    return text;
}

std::string hexValueFromColor(const PickerColor& color)
{
    return hexValueFromRgbColor(rgbColorFromColor(color));
}

PickerColor colorFromHexValue(std::string_view text)
{
    constexpr size_t kGreenStart = 2;
    constexpr size_t kBlueStart = 4;
    return {float(scanHex(pieceAt(text, 0))) / kChannelMaximum,
            float(scanHex(pieceAt(text, kGreenStart))) / kChannelMaximum,
            float(scanHex(pieceAt(text, kBlueStart))) / kChannelMaximum};
}

// An empty text passes, which lets a field of the picker be emptied while it is edited.
bool stringIsValid(std::string_view text, std::string_view characters)
{
    return std::all_of(text.begin(), text.end(), [&](char c) { return characters.find(c) != std::string_view::npos; });
}

// Blanks around the digits are allowed, but lower-case digits are not: " FF8000 " passes, "ff8000"
// does not.
bool isValidHexValue(std::string_view text)
{
    constexpr size_t kDigits = 6;
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text.size() == kDigits && stringIsValid(text, kPickerHexadecimalCharacters);
}
