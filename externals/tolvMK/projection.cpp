// The spherical Mercator projection between coordinates and map points.
#include "externals/tolvMK/projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The sphere of the projection has the equatorial radius of WGS84.
constexpr double kEarthRadius = 6378137.0;

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

MapPoint MapPointForCoordinate(Coordinate coordinate)
{
    // Towards the poles the tangent and the secant grow without bound, so the clamp keeps y finite
    // and inside the world.
    const double latitude = radians(std::clamp(coordinate.latitude, -kMapEdgeLatitude, kMapEdgeLatitude));
    // Longitude runs evenly from the west edge: -180 gives 0, 0 gives 134217728 and 180 gives the
    // full 268435456.
    const double x = (coordinate.longitude + 180.0) / 360.0 * kMapWorldSize;
    // At the equator the logarithm is 0 and y is half the world; northern latitudes make it
    // positive and y smaller.
    const double y =
        (1.0 - std::log(std::tan(latitude) + 1.0 / std::cos(latitude)) / std::numbers::pi) / 2.0 * kMapWorldSize;
    return {x, y};
}

Coordinate CoordinateForMapPoint(MapPoint point)
{
    const double turns = point.x / kMapWorldSize;
    // Taking off the floor drops whole turns: an x of 1.25 worlds leaves 0.25, which is longitude
    // -90.
    double longitude = (turns - std::floor(turns)) * 360.0 - 180.0;
    // A point on the antimeridian reads as its eastern side, as it was written.
    if (longitude == -180.0 && point.x > 0)
        longitude = 180.0;
    const double latitude = degrees(std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * point.y / kMapWorldSize))));
    return {latitude, longitude};
}

double MapMetersBetweenMapPoints(MapPoint from, MapPoint to)
{
    return CoordinateDistance(CoordinateForMapPoint(from), CoordinateForMapPoint(to));
}

double MapPointsPerMeterAtLatitude(double latitude)
{
    const double circumference = 2.0 * std::numbers::pi * kEarthRadius * std::cos(radians(latitude));
    // The floor of one metre keeps the division finite at the poles, where the circle shrinks to
    // nothing. At the equator the result is about 6.7 points a metre.
    return kMapWorldSize / std::max(circumference, 1.0);
}

bool MapRectContainsPoint(const MapRect& rect, MapPoint point)
{
    // The left and top edges belong to the rect and the right and bottom ones do not, so a point
    // on a shared edge counts for one neighbour.
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

MapTile MapTileForCoordinate(Coordinate coordinate, int zoom)
{
    const MapPoint point = MapPointForCoordinate(coordinate);
    const double tilesPerSide = std::ldexp(1.0, zoom);
    const auto last = int64_t(tilesPerSide) - 1;
    // Longitude 180 lies on the far edge: at zoom 1 it works out as column 2 of columns 0 and 1,
    // and the clamp brings it back to 1.
    const auto column = std::clamp(int64_t(std::floor(point.x / kMapWorldSize * tilesPerSide)), int64_t(0), last);
    const auto row = std::clamp(int64_t(std::floor(point.y / kMapWorldSize * tilesPerSide)), int64_t(0), last);
    return {zoom, column, row};
}

MapRect MapRectForTile(const MapTile& tile)
{
    // The side halves with each zoom: 268435456 at zoom 0, 134217728 at zoom 1.
    const double side = kMapWorldSize / std::ldexp(1.0, tile.zoom);
    return {double(tile.x) * side, double(tile.y) * side, side, side};
}
