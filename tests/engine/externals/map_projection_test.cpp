// The map's projection against tiles that web maps number the same way, and coordinates through map points and back.
#include "externals/tolvMK/projection.h"

#include <gtest/gtest.h>

namespace {

struct KnownTile {
    double latitude;
    double longitude;
    int zoom;
    int64_t x;
    int64_t y;
};

// The tiles of web maps that hold these places.
constexpr KnownTile kKnownTiles[] = {
    {51.5007, -0.1246, 15, 16372, 10897},
    {40.6892, -74.0445, 12, 1205, 1540},
    {-33.8568, 151.2153, 10, 942, 614},
    {35.6586, 139.7454, 18, 232831, 103246},
    {0, 0, 1, 1, 1},
    {85.05, 179.99, 3, 7, 0},
    {-85.05, -179.99, 3, 0, 7},
    {64.1466, -21.9426, 7, 56, 34},
    {0, 0, 0, 0, 0},
    {89.9, 0, 4, 8, 0},
};

TEST(MapProjection, FindsTheTilesThatWebMapsNumber)
{
    for (const KnownTile& known : kKnownTiles) {
        const MapTile tile = MapTileForCoordinate({known.latitude, known.longitude}, known.zoom);
        EXPECT_EQ(tile.x, known.x) << known.latitude << "," << known.longitude << " at zoom " << known.zoom;
        EXPECT_EQ(tile.y, known.y) << known.latitude << "," << known.longitude << " at zoom " << known.zoom;
        const MapRect rect = MapRectForTile(tile);
        EXPECT_TRUE(MapRectContainsPoint(rect, MapPointForCoordinate({known.latitude, known.longitude})) ||
                    known.latitude > kMapEdgeLatitude);
    }
}

TEST(MapProjection, ComesBackToTheSameCoordinate)
{
    const Coordinate places[] = {{51.5, -0.12}, {-33.86882, 151.209295}, {84.9, -179.9}, {-60, 179.999}, {0, 0}};
    for (const Coordinate place : places) {
        const Coordinate back = CoordinateForMapPoint(MapPointForCoordinate(place));
        EXPECT_NEAR(back.latitude, place.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, place.longitude, 1e-9);
    }
    // A point a turn round the world east is the same place.
    const MapPoint london = MapPointForCoordinate({51.5, -0.12});
    EXPECT_NEAR(CoordinateForMapPoint({london.x + kMapWorldSize, london.y}).longitude, -0.12, 1e-9);
    EXPECT_DOUBLE_EQ(MapPointForCoordinate({0, -180}).x, 0);
    EXPECT_DOUBLE_EQ(MapPointForCoordinate({0, 0}).y, kMapWorldSize / 2);
}

TEST(MapProjection, MeasuresDistancesOverTheEarth)
{
    // A degree of longitude on the equator of WGS84, and the stretch of the projection at 60 degrees.
    const MapPoint west = MapPointForCoordinate({0, 0});
    const MapPoint east = MapPointForCoordinate({0, 1});
    EXPECT_NEAR(MapMetersBetweenMapPoints(west, east), 111319.49, 0.01);
    EXPECT_NEAR(MapPointsPerMeterAtLatitude(60) / MapPointsPerMeterAtLatitude(0), 2.0, 1e-9);
}

} // namespace
