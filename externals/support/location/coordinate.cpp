// Reading and writing coordinates as scripts write them, and the geodesic distance between two.
#include "externals/support/location/coordinate.h"
#include "externals/support/vx_gobject.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kCoordinateNumbers = 2;

} // namespace

std::optional<std::string> CoordinateNativeText(const std::string& text)
{
    return VXMacRomanText(text);
}

std::optional<Coordinate> CoordinateFromString(const std::string& text)
{
    const std::optional<std::string> native = CoordinateNativeText(text);
    if (!native)
        return std::nullopt;
    float latitude = 0;
    float longitude = 0;
    // sscanf answers how many numbers it stored: "51.5" gives 1 and is refused, while "51.5,-0.12
    // north" gives 2 and is accepted.
    if (sscanf(native->c_str(), "%f,%f", &latitude, &longitude) != kCoordinateNumbers)
        return std::nullopt;
    return Coordinate{latitude, longitude};
}

std::string CoordinateToString(Coordinate coordinate)
{
    char text[64];
    snprintf(text, sizeof text, "%f,%f", coordinate.latitude, coordinate.longitude);
    return text;
}

double CoordinateDistance(Coordinate from, Coordinate to)
{
    double distance = 0;
    // This overload takes degrees, latitude before longitude, and writes only the distance, in
    // metres.
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude, to.longitude, distance);
    return distance;
}

bool CoordinateWithin(Coordinate test, Coordinate centre, double radius)
{
    // A place exactly on the circle counts as within. A distance that is not a number compares
    // false, so it counts as outside.
    return CoordinateDistance(centre, test) <= radius;
}

double CoordinateLongestDistance()
{
    // With the WGS84 radius of 6378137 metres this comes to about 20037508 metres.
    return GeographicLib::Geodesic::WGS84().EquatorialRadius() * std::numbers::pi;
}
