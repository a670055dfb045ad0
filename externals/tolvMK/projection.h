// The map's flat world: the spherical Mercator projection of web maps, in map points. The world is a square of 2^28
// map points a side, x growing east from the antimeridian and y growing south from the top edge, about 85.05 degrees
// north. A tile of 256 pixels at zoom z is 2^(20 - z) map points a pixel, so the world at zoom z is 2^z tiles a side.
#pragma once

#include "externals/support/location/coordinate.h"

#include <cstdint>

constexpr double kMapWorldSize = 268435456.0;
constexpr int kMapTilePixels = 256;
constexpr int kMapDeepestZoom = 20;
// The deepest zoom of the tile servers, and so of the map.
constexpr int kMapDeepestTileZoom = 19;
// The latitude at which the square world ends.
constexpr double kMapEdgeLatitude = 85.0511287798066;

struct MapPoint {
    double x = 0;
    double y = 0;
};

struct MapRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct MapTile {
    int zoom = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// Latitudes beyond the edge are taken at the edge.
MapPoint MapPointForCoordinate(Coordinate coordinate);
// Longitudes come back between -180 and 180, whatever the number of turns x makes round the world.
Coordinate CoordinateForMapPoint(MapPoint point);
// The length of the shortest path over the earth between the places of the two points.
double MapMetersBetweenMapPoints(MapPoint from, MapPoint to);
// How many map points a metre is at the latitude: the projection stretches away from the equator.
double MapPointsPerMeterAtLatitude(double latitude);
bool MapRectContainsPoint(const MapRect& rect, MapPoint point);

// The tile that holds the coordinate at a zoom.
MapTile MapTileForCoordinate(Coordinate coordinate, int zoom);
// The map rect that a tile covers.
MapRect MapRectForTile(const MapTile& tile);
