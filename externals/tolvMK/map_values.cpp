// Reading and writing the points, rectangles and colours of the map's scripts.
#include "externals/tolvMK/map_values.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// The counts are what sscanf has to return for a text to be accepted; each has to agree with the
// number of %f in the patterns it is used with.
constexpr int kPointNumbers = 2;
constexpr int kRectNumbers = 4;
constexpr int kColorNumbers = 4;
constexpr int kOpaqueColorNumbers = 3;
constexpr float kComponentMost = 255;

// The format has to take exactly two doubles. A result longer than the buffer is cut off, not
// overrun.
std::string printed(const char* format, double first, double second)
{
    char text[128];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

// Needed because %f accepts "nan" and "inf" as numbers, so a matching count alone does not prove
// usable values.
bool finite(std::initializer_list<float> numbers)
{
    for (const float number : numbers) {
        if (!std::isfinite(number))
            return false;
    }
    return true;
}

// Reads the numbers of the pattern from the text as Mac OS Roman; false for a text with a character that it lacks.
template <typename... Numbers>
bool scanned(const std::string& text, const char* pattern, int expected, Numbers*... numbers)
{
    const std::optional<std::string> native = CoordinateNativeText(text);
    // Fewer numbers than expected give a smaller count and an empty text gives EOF, and both fail
    // the comparison. The outputs may already be partly written then, so callers must not use them
    // after false.
    return native && std::sscanf(native->c_str(), pattern, numbers...) == expected;
}

} // namespace

std::optional<Coordinate> MapCoordinateFromString(const std::string& text)
{
    const std::optional<Coordinate> coordinate = CoordinateFromString(text);
    if (!coordinate || !std::isfinite(coordinate->latitude) || !std::isfinite(coordinate->longitude))
        return std::nullopt;
    return coordinate;
}

std::optional<MapPointText> MapPointFromString(const std::string& text)
{
    float x = 0;
    float y = 0;
    // A blank in the pattern matches any run of white space, or none, so "12,7" and " 12 , 7 "
    // both read as 12 and 7.
    if (!scanned(text, " %f , %f ", kPointNumbers, &x, &y) || !finite({x, y}))
        return std::nullopt;
    return MapPointText{x, y};
}

std::optional<MapFrame> MapFrameFromString(const std::string& text)
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    if (!scanned(text, " %f , %f , %f , %f ", kRectNumbers, &left, &top, &right, &bottom) ||
        !finite({left, top, right, bottom}))
        return std::nullopt;
    // Subtracted as doubles, so two large floats of opposite sign cannot overflow. "10,20,110,70"
    // gives a frame at 10,20 that is 100 wide and 50 high; a right edge left of the left one gives
    // a negative width.
    return MapFrame{left, top, double(right) - double(left), double(bottom) - double(top)};
}

std::optional<MapColor> MapColorFromString(const std::string& text)
{
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = kComponentMost;
    // Four numbers are tried first, because the pattern for three would also accept a text of four
    // and lose its alpha.
    if (!scanned(text, "%f,%f,%f,%f", kColorNumbers, &red, &green, &blue, &alpha)) {
        alpha = kComponentMost;
        if (!scanned(text, "%f,%f,%f", kOpaqueColorNumbers, &red, &green, &blue))
            return std::nullopt;
    }
    if (!finite({red, green, blue, alpha}))
        return std::nullopt;
    // "255,51,0" gives 1, 0.2, 0 and an alpha of 1. Nothing is clamped, so 510 becomes 2.
    return MapColor{red / kComponentMost, green / kComponentMost, blue / kComponentMost, alpha / kComponentMost};
}

std::optional<MapExtents> MapExtentsFromString(const std::string& text)
{
    float first = 0;
    float second = 0;
    if (!scanned(text, "%f,%f", kPointNumbers, &first, &second))
        return std::nullopt;
    return MapExtents{first, second};
}

std::optional<std::vector<Coordinate>> MapCoordinatesFromString(const std::string& text)
{
    std::vector<Coordinate> points;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        // The last piece runs to the end of the text. A text that ends with a line break has an
        // empty last piece, and an empty text is one empty line, so neither gives a list.
        const std::optional<Coordinate> point =
            MapCoordinateFromString(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!point)
            return std::nullopt;
        points.push_back(*point);
        if (end == std::string::npos)
            return points;
        start = end + 1;
    }
}

std::string MapPointToString(MapPointText point)
{
    // Six decimals whatever the value: 1.5 and -2 give "1.500000,-2.000000".
    return printed("%f,%f", point.x, point.y);
}

std::string MapFrameToString(const MapFrame& frame)
{
    char text[160];
    // The edges are written, not the size, which is the form MapFrameFromString reads: 10,20 with
    // a size of 100 by 50 gives "10,20,110,70". Each edge is rounded by itself, so the width read
    // back can differ by one from the rounded width.
    std::snprintf(text, sizeof text, "%1.0f,%1.0f,%1.0f,%1.0f", frame.x, frame.y, frame.x + frame.width,
                  frame.y + frame.height);
    return text;
}

std::string MapDistancesToString(double first, double second)
{
    // Rounded to whole numbers: 1234.6 and 80.2 give "1235,80".
    return printed("%.0f,%.0f", first, second);
}

std::string MapRealToString(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}
