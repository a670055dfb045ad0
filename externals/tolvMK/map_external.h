// What the parts of the map external share: the one map, the texts of the script border, the enumerations of its
// handlers and the handlers that live beside the parts they work on.
#pragma once

#include "externals/support/vx_glue.h"
#include "externals/tolvMK/map_controller.h"

#include <string>

// Binds the words a script passes to the numbers the handlers switch on, and declares the handlers
// themselves. A VXEnum parameter is tied to one word table, so a handler works with its value and
// not with the text. Handlers that need a map ask MapNeeded first and reach the one map through
// MapCurrent. The add handlers for annotations hand out ids that the later set, get and delete
// calls take back.
inline constexpr VXEnumWord kBoolWords[] = {{"false", 0}, {"true", 1}};
using MapBool = VXEnum<kBoolWords>;

// These numbers stand for the words of the script border only. pinColorOf turns them into the
// map's own pin colours before an annotation stores one.
enum PinColorWord : int32_t { kPinWordRed = 1, kPinWordPurple = 2, kPinWordGreen = 3 };
inline constexpr VXEnumWord kPinColorWords[] = {
    {"red", kPinWordRed}, {"purple", kPinWordPurple}, {"green", kPinWordGreen}};

// A value here needs a row in kAnnotationProperties to be reachable by its word, and a case in
// both setProperty and property. A value without a case falls to their default: setting changes
// nothing and getting gives empty text.
enum AnnotationProperty : int32_t {
    kAnnotationCoordinate,
    kAnnotationTitle,
    kAnnotationImage,
    kAnnotationPinColor,
    kAnnotationSubtitle,
    kAnnotationShowCallout,
    kAnnotationDraggable,
    kAnnotationCenterOffset,
    kAnnotationCalloutImage,
    kAnnotationShowCalloutButton,
    kAnnotationSelected,
};
// The selected row is the odd one out: tolvMKAnnotationSet handles it before setProperty is
// reached, because selection belongs to the view and not to the annotation.
inline constexpr VXEnumWord kAnnotationProperties[] = {
    {"coordinate", kAnnotationCoordinate},
    {"title", kAnnotationTitle},
    {"image", kAnnotationImage},
    {"pin color", kAnnotationPinColor},
    {"subtitle", kAnnotationSubtitle},
    {"show callout", kAnnotationShowCallout},
    {"draggable", kAnnotationDraggable},
    {"center offset", kAnnotationCenterOffset},
    {"callout image", kAnnotationCalloutImage},
    {"show callout button", kAnnotationShowCalloutButton},
    {"selected", kAnnotationSelected},
};

enum RouteProperty : int32_t {
    kRouteName,
    kRouteDistance,
    kRouteSteps,
    kRouteTransportType,
    kRouteExpectedTravelTime,
    kRouteAdvisoryNotices,
};
// The words may contain blanks, as "expected travel time" does, so they have to match the script's
// spelling exactly as written here.
inline constexpr VXEnumWord kRouteProperties[] = {
    {"name", kRouteName},
    {"distance", kRouteDistance},
    {"steps", kRouteSteps},
    {"transport type", kRouteTransportType},
    {"expected travel time", kRouteExpectedTravelTime},
    {"advisory notices", kRouteAdvisoryNotices},
};

enum RouteStepProperty : int32_t { kStepInstructions, kStepNotice, kStepDistance, kStepTransportType };
inline constexpr VXEnumWord kRouteStepProperties[] = {
    {"instructions", kStepInstructions},
    {"notice", kStepNotice},
    {"distance", kStepDistance},
    {"transport type", kStepTransportType},
};

// The map, or none.
MapViewController* MapCurrent();
// Whether there is a map; raises "map not created yet" when there is none.
bool MapNeeded();
// Annotation ids start again from 1.
void MapResetAnnotationCounter();

// Data made of bytes, autoreleased.

// Annotations.
int32_t tolvMKAddAnnotation(VXString pCoordinate, VXString pTitle, VXString pSubtitle, MapBool pShowCallout,
                            MapBool pAnimateDrop, VXEnum<kPinColorWords> pPinColor, MapBool pDraggable,
                            VXData pCalloutImage, MapBool pShowCalloutButton);
// Unlike tolvMKAddAnnotation, this one also fails when the center offset is not a point, so a
// script has to give one even for no offset, as "0,0".
int32_t tolvMKAddAnnotationWithImage(VXString pCoordinate, VXString pTitle, VXData pImage, VXString pSubtitle,
                                     MapBool pShowCallout, MapBool pAnimateDrop, MapBool pDraggable,
                                     VXString pImageCenterOffset, VXData pCalloutImage, MapBool pShowCalloutButton);
void tolvMKDeleteAnnotation(int32_t pAnnotationID);
void tolvMKAnnotationSet(int32_t pAnnotationID, VXEnum<kAnnotationProperties> pProperty, VXData pValue);
// Texts come back as native text and the two images as PNG bytes, which is why the result is data
// and not a string.
VXData tolvMKAnnotationGet(int32_t pAnnotationID, VXEnum<kAnnotationProperties> pProperty);

// Overlays.
int32_t tolvMKAddPolylineOverlay(VXString pCoordinates, double pLineWidth, VXString pLineColor);
int32_t tolvMKAddPolygonOverlay(VXString pCoordinates, double pLineWidth, VXString pLineColor, VXString pFillColor);
int32_t tolvMKAddCircleOverlay(VXString pCoordinate, double pRadius, double pLineWidth, VXString pLineColor,
                               VXString pFillColor);
void tolvMKDeleteOverlay(int32_t pOverlayID);

// Directions.
void tolvMKGetDirections(VXString pFromCoordinate, VXString pToCoordinate);
void tolvMKDirectionsDelete(VXNumber pDirectionID);
int32_t tolvMKDirectionsAddPolylineOverlay(VXNumber pDirectionID, int32_t pRouteNumber, int32_t pStepNumber,
                                           double pLineWidth, VXString pLineColor);
VXString tolvMKDirectionsRouteGet(VXNumber pDirectionID, int32_t pRouteNumber, VXEnum<kRouteProperties> pProperty);
VXString tolvMKDirectionsRouteStepGet(VXNumber pDirectionID, int32_t pRouteNumber, int32_t pStepNumber,
                                      VXEnum<kRouteStepProperties> pProperty);
