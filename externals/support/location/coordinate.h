// Coordinates as scripts write them, "latitude,longitude" in decimal degrees, and the geodesic distance between two.
#pragma once

#include <optional>
#include <string>

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
};

// Reads two single-precision numbers separated by a comma, as the location services always have: white space before
// each number is allowed and anything after the second is ignored, so 51.123456 reads as 51.123455. The UTF-8 text is
// read as Mac OS Roman, so a text with a character that has no byte there is no coordinate. None when two numbers
// cannot be read.
std::optional<Coordinate> CoordinateFromString(const std::string& text);

// The UTF-8 text in Mac OS Roman, the character set in which these externals have always read the numbers of a
// script's text; none when a character has no byte there, so that such a text reads as no value at all.
std::optional<std::string> CoordinateNativeText(const std::string& text);

// Six decimals each: "51.500000,-0.120000".
std::string CoordinateToString(Coordinate coordinate);

// The length of the shortest path over the WGS84 ellipsoid, in metres.
double CoordinateDistance(Coordinate from, Coordinate to);

// Whether the coordinate lies within the circle of that radius, in metres, around the centre.
bool CoordinateWithin(Coordinate test, Coordinate centre, double radius);

// The longest distance there is between two places: half the equator.
double CoordinateLongestDistance();
