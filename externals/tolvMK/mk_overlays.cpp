// The overlay handlers: lines, polygons and circles drawn over the map, named by the ids the map gives them.
#include "externals/tolvMK/map_external.h"

namespace {

using vx_values::textOf;

constexpr char kNotACoordinate[] = "not a coordinate";

// Builds the style that the line, polygon and circle handlers share.
OverlayStyle styleOf(double lineWidth, VXString lineColor, VXString fillColor)
{
    OverlayStyle style;
    style.strokeColor = MapColorFromString(textOf(lineColor));
    // A line passes no fill colour, so the fill stays unset instead of going through the colour
    // reader.
    if (fillColor.object)
        style.fillColor = MapColorFromString(textOf(fillColor));
    style.lineWidth = lineWidth;
    return style;
}

// The common path of lines and polygons. It returns the id that the map gives the overlay, or 0
// after an exception, and the points are read in full before anything is added, so a bad list
// leaves the map as it was.
int32_t addShape(OverlayKind kind, VXString coordinates, double lineWidth, VXString lineColor, VXString fillColor)
{
    if (!MapNeeded())
        return 0;
    std::optional<std::vector<Coordinate>> points = MapCoordinatesFromString(textOf(coordinates));
    if (!points)
        return VXExceptionRaise(kNotACoordinate);
    return MapCurrent()->addOverlay({kind, std::move(*points), 0, styleOf(lineWidth, lineColor, fillColor)});
}

} // namespace

int32_t tolvMKAddPolylineOverlay(VXString pCoordinates, double pLineWidth, VXString pLineColor)
{
    // The empty last argument is the missing fill colour that styleOf looks for.
    return addShape(OverlayKind::Polyline, pCoordinates, pLineWidth, pLineColor, {});
}

int32_t tolvMKAddPolygonOverlay(VXString pCoordinates, double pLineWidth, VXString pLineColor, VXString pFillColor)
{
    return addShape(OverlayKind::Polygon, pCoordinates, pLineWidth, pLineColor, pFillColor);
}

// Circles do not go through addShape, because they take a single coordinate and a radius.
int32_t tolvMKAddCircleOverlay(VXString pCoordinate, double pRadius, double pLineWidth, VXString pLineColor,
                               VXString pFillColor)
{
    if (!MapNeeded())
        return 0;
    const std::optional<Coordinate> centre = MapCoordinateFromString(textOf(pCoordinate));
    if (!centre)
        return VXExceptionRaise(kNotACoordinate);
    // The centre is stored as a list of one point, as Overlay expects of a circle.
    return MapCurrent()->addOverlay(
        {OverlayKind::Circle, {*centre}, pRadius, styleOf(pLineWidth, pLineColor, pFillColor)});
}

void tolvMKDeleteOverlay(int32_t pOverlayID)
{
    if (MapNeeded())
        MapCurrent()->deleteOverlay(pOverlayID);
}
