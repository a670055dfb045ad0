// The texts that the map external reads and writes: points, rectangles and colours as scripts write them, read as
// single-precision numbers the way the map's scripts always have been. Coordinates are the location support's.
#pragma once

#include "externals/support/location/coordinate.h"

#include <optional>
#include <string>
#include <vector>

struct MapPointText {
    double x = 0;
    double y = 0;
};

// Left, top, width and height.
struct MapFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Two distances in metres, in the order that the text gives them.
struct MapExtents {
    float first = 0;
    float second = 0;
};

// Components from 0 to 1, as a script's 0 to 255 divided by 255; values outside that range pass as they come.
struct MapColor {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
};

// The numbers of these texts are read as C reads them, which takes "nan" and "inf" too; a map has no place for those,
// so a text with one reads as no value at all. The texts are read as Mac OS Roman, and one with a character that has
// no byte there is no value either.

// "%f,%f", latitude and longitude: no blank before the comma.
std::optional<Coordinate> MapCoordinateFromString(const std::string& text);
// " %f , %f ": blanks allowed around the comma.
std::optional<MapPointText> MapPointFromString(const std::string& text);
// Left, top, right, bottom, blanks allowed around the commas; the frame's size is right - left by bottom - top.
std::optional<MapFrame> MapFrameFromString(const std::string& text);
// "r,g,b,a" or "r,g,b" (opaque); none for any other text.
std::optional<MapColor> MapColorFromString(const std::string& text);
// "%f,%f", two distances: no blank before the comma.
std::optional<MapExtents> MapExtentsFromString(const std::string& text);
// Coordinates one a line; none when any line, the last included, is not one.
std::optional<std::vector<Coordinate>> MapCoordinatesFromString(const std::string& text);

// "%f,%f".
std::string MapPointToString(MapPointText point);
// Whole numbers: left, top, right, bottom.
std::string MapFrameToString(const MapFrame& frame);
// "%.0f,%.0f".
std::string MapDistancesToString(double first, double second);
// "%f".
std::string MapRealToString(double value);
