// The map external: one map over the stack's window that scripts place, move and zoom, mark with annotations, draw
// overlays on and ask for directions across. Every handler but the directions ones works on the one map, and fails
// with "map not created yet" while there is none.
#include "externals/tolvMK/map_external.h"

#include "externals/tolvMK/map_services.h"

#include <syslog.h>

namespace {

using vx_values::stringOf;
using vx_values::textOf;

// Numbers for the property words in kMapProperties. A new property needs a value here, a word in
// that table, and a case in both tolvMKSet and property.
enum MapProperty : int32_t {
    kPropertyRect = 1,
    kPropertyVisible,
    kPropertyCenterCoordinate,
    kPropertyRegion,
    kPropertyShowsUserLocation,
    kPropertyScrollEnabled,
    kPropertyUserTrackingMode,
    kPropertyZoomEnabled,
    kPropertyMapType,
};

constexpr VXEnumWord kMapProperties[] = {
    {"rect", kPropertyRect},
    {"visible", kPropertyVisible},
    {"center coordinate", kPropertyCenterCoordinate},
    {"region", kPropertyRegion},
    {"shows user location", kPropertyShowsUserLocation},
    {"scroll enabled", kPropertyScrollEnabled},
    {"user tracking mode", kPropertyUserTrackingMode},
    {"zoom enabled", kPropertyZoomEnabled},
    {"map type", kPropertyMapType},
};

// Read in both directions: setMapType goes from word to type and mapTypeWord from type to word, so
// a script gets back the word it set.
constexpr VXEnumWord kMapTypeWords[] = {
    {"standard", kMapStandard},
    {"satellite", kMapSatellite},
    {"hybrid", kMapHybrid},
};

// The one map, owned here; null means that none has been created. Other code reaches it through
// MapCurrent.
std::unique_ptr<MapViewController> gMap;

Animated animatedIf(MapBool animated)
{
    return animated.value ? Animated::Yes : Animated::No;
}

// Takes the rectangle in the script's units and divides by the view scale to get the window's: at
// a scale of 2, a width of 640 becomes 320. Text that does not read as a rectangle changes nothing
// and raises no exception.
void setFrame(const std::string& text)
{
    const std::optional<MapFrame> rect = MapFrameFromString(text);
    if (!rect)
        return;
    const double scale = VXInterfaceViewScale();
    gMap->setFrame({rect->x / scale, rect->y / scale, rect->width / scale, rect->height / scale});
}

// Undoes the division in setFrame, so a script reads its own units: at a scale of 2, a stored
// width of 320 is given as 640. The scale is asked for anew, so the text follows a change of
// scale.
std::string frameText()
{
    const double scale = VXInterfaceViewScale();
    const MapFrame& frame = gMap->frame();
    return MapFrameToString({frame.x * scale, frame.y * scale, frame.width * scale, frame.height * scale});
}

// North to south first, then east to west.
void setRegion(const std::string& text, Animated animated)
{
    // The map keeps its centre and changes its extents alone. Text that does not read leaves the
    // region as it was.
    if (const std::optional<MapExtents> extents = MapExtentsFromString(text))
        gMap->setRegion(gMap->centerCoordinate(), extents->first, extents->second, animated);
}

void setMapType(const std::string& text)
{
    syslog(LOG_INFO, "map type: %s", text.c_str());
    // A word that is not in the table matches nothing, and the map keeps its type.
    for (const VXEnumWord& word : kMapTypeWords) {
        if (text == word.word)
            gMap->setMapType(MapType(word.value));
    }
}

// The words are compared exactly, and other text turns tracking off rather than being refused.
UserTrackingMode trackingModeOf(const std::string& text)
{
    if (text == "follow")
        return kTrackingFollow;
    if (text == "follow with heading")
        return kTrackingFollowWithHeading;
    return kTrackingNone;
}

const char* mapTypeWord(MapType type)
{
    for (const VXEnumWord& word : kMapTypeWords) {
        if (word.value == type)
            return word.word;
    }
    return "";
}

// Writes the same "true" that tolvMKSet tests for, so a value read from one property can be set
// again.
const char* truth(bool flag)
{
    return flag ? "true" : "false";
}

// Handlers.

void tolvMKCreate()
{
    // A second map is refused rather than put in place of the first, which would drop its
    // annotations and overlays.
    if (gMap) {
        VXExceptionRaise("map already created");
        return;
    }
    gMap = std::make_unique<MapViewController>();
}

void tolvMKDelete()
{
    if (!MapNeeded())
        return;
    // The map is hidden while it still exists, then destroyed. The annotation counter is not part
    // of the map object, so it takes a call of its own here and in tolvMKShutdown.
    gMap->showMap(false);
    gMap.reset();
    MapResetAnnotationCounter();
}

// Sets one property from its text. Texts that cannot be read are dropped quietly; the one
// exception raised here is for a missing map. The animated flag matters for the centre, the region
// and the tracking mode, and the other properties ignore it.
void tolvMKSet(VXEnum<kMapProperties> pProperty, VXString pValue, MapBool pAnimated)
{
    if (!MapNeeded())
        return;
    const std::string value = textOf(pValue);
    const Animated animated = animatedIf(pAnimated);
    switch (pProperty.value) {
    case kPropertyRect:
        setFrame(value);
        break;
    case kPropertyVisible:
        // Just the exact text "true" shows the map; anything else hides it. The other true or
        // false properties below read their text the same way.
        gMap->showMap(value == "true");
        break;
    case kPropertyCenterCoordinate:
        // The map moves when the text reads as a coordinate, and otherwise stays where it is.
        if (const std::optional<Coordinate> centre = MapCoordinateFromString(value))
            gMap->setCenterCoordinate(*centre, animated);
        break;
    case kPropertyRegion:
        setRegion(value, animated);
        break;
    case kPropertyShowsUserLocation:
        gMap->setShowsUserLocation(value == "true");
        break;
    case kPropertyScrollEnabled:
        gMap->scrollEnabled = value == "true";
        break;
    case kPropertyUserTrackingMode:
        gMap->setUserTrackingMode(trackingModeOf(value), animated);
        break;
    case kPropertyZoomEnabled:
        gMap->zoomEnabled = value == "true";
        break;
    case kPropertyMapType:
        setMapType(value);
        break;
    default:
        break;
    }
}

// Gives a property's text for tolvMKGet. It uses gMap without a test, so the caller must have
// passed MapNeeded first.
std::string property(int32_t property)
{
    switch (property) {
    case kPropertyRect:
        return frameText();
    case kPropertyVisible:
        return truth(gMap->mapVisible());
    case kPropertyCenterCoordinate:
        return CoordinateToString(gMap->centerCoordinate());
    case kPropertyRegion:
        return gMap->spanText();
    case kPropertyShowsUserLocation:
        return truth(gMap->showsUserLocation());
    case kPropertyScrollEnabled:
        return truth(gMap->scrollEnabled);
    case kPropertyUserTrackingMode:
        return MapTrackingModeWord(gMap->userTrackingMode());
    case kPropertyZoomEnabled:
        return truth(gMap->zoomEnabled);
    case kPropertyMapType:
        return mapTypeWord(gMap->mapType());
    default:
        return {};
    }
}

VXString tolvMKGet(VXEnum<kMapProperties> pProperty)
{
    if (!MapNeeded())
        return {};
    // Reached with a map in place, as property requires; without one the handler has already
    // returned an empty value with the exception raised.
    return stringOf(property(pProperty.value));
}

// The parameter tables give the names in the order of the handler's C++ parameters, so a change to
// a handler's signature must be made in its table too. VXOptional marks a parameter that may be
// left out, with the text that then stands for it where one is given.
constexpr VXParameter kSetParameters[] = {{"pProperty"}, {"pValue"}, VXOptional("pAnimated", "false")};
constexpr VXParameter kGetParameters[] = {{"pProperty"}};
constexpr VXParameter kAddAnnotationParameters[] = {
    {"pCoordinate"},
    {"pTitle"},
    VXOptional("pSubtitle", ""),
    VXOptional("pShowCallout", "true"),
    VXOptional("pAnimateDrop", "true"),
    VXOptional("pPinColor", "red"),
    VXOptional("pDraggable", "false"),
    VXOptional("pCalloutImage"),
    VXOptional("pShowCalloutButton", "true"),
};
constexpr VXParameter kAddImageAnnotationParameters[] = {
    {"pCoordinate"},
    {"pTitle"},
    {"pImage"},
    VXOptional("pSubtitle", ""),
    VXOptional("pShowCallout", "true"),
    VXOptional("pAnimateDrop", "true"),
    VXOptional("pDraggable", "false"),
    VXOptional("pImageCenterOffset", "0,0"),
    VXOptional("pCalloutImage"),
    VXOptional("pShowCalloutButton", "true"),
};
constexpr VXParameter kAnnotationIDParameters[] = {{"pAnnotationID"}};
constexpr VXParameter kAnnotationSetParameters[] = {{"pAnnotationID"}, {"pProperty"}, {"pValue"}};
constexpr VXParameter kAnnotationGetParameters[] = {{"pAnnotationID"}, {"pProperty"}};
// Shared defaults of the overlay handlers: a width of 3 and the same line colour also stand in the
// polygon, circle and route line tables, so they are best changed together.
constexpr VXParameter kPolylineParameters[] = {
    {"pCoordinates"}, VXOptional("pLineWidth", "3"), VXOptional("pLineColor", "0,0,0,0")};
constexpr VXParameter kPolygonParameters[] = {{"pCoordinates"},
                                              VXOptional("pLineWidth", "3"),
                                              VXOptional("pLineColor", "0,0,0,0"),
                                              VXOptional("pFillColor", "0,0,0,255")};
constexpr VXParameter kCircleParameters[] = {{"pCoordinate"},
                                             {"pRadius"},
                                             VXOptional("pLineWidth", "3"),
                                             VXOptional("pLineColor", "0,0,0,0"),
                                             VXOptional("pFillColor", "0,0,0,255")};
constexpr VXParameter kOverlayIDParameters[] = {{"pOverlayID"}};
constexpr VXParameter kGetDirectionsParameters[] = {{"pFromCoordinate"}, {"pToCoordinate"}};
constexpr VXParameter kDirectionIDParameters[] = {{"pDirectionID"}};
// A step number left out becomes 0, which tolvMKDirectionsAddPolylineOverlay takes as the whole
// route.
constexpr VXParameter kRouteLineParameters[] = {{"pDirectionID"},
                                                {"pRouteNumber"},
                                                VXOptional("pStepNumber", "0"),
                                                VXOptional("pLineWidth", "3"),
                                                VXOptional("pLineColor", "0,0,0,0")};
constexpr VXParameter kRouteGetParameters[] = {{"pDirectionID"}, {"pRouteNumber"}, {"pProperty"}};
constexpr VXParameter kStepGetParameters[] = {{"pDirectionID"}, {"pRouteNumber"}, {"pStepNumber"}, {"pProperty"}};

using vx_system_thread::command;
using vx_system_thread::function;

// The names that scripts call, each tied to its C++ handler and parameter table at compile time. A
// handler becomes callable by its entry here, and VXHandlersEnd must stay last because it closes
// the list.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    command<tolvMKCreate, kVXNoParameters>("tolvMKCreate"),
    command<tolvMKDelete, kVXNoParameters>("tolvMKDelete"),
    command<tolvMKSet, kSetParameters>("tolvMKSet"),
    function<tolvMKGet, kGetParameters>("tolvMKGet"),
    function<tolvMKAddAnnotation, kAddAnnotationParameters>("tolvMKAddAnnotation"),
    function<tolvMKAddAnnotationWithImage, kAddImageAnnotationParameters>("tolvMKAddAnnotationWithImage"),
    command<tolvMKDeleteAnnotation, kAnnotationIDParameters>("tolvMKDeleteAnnotation"),
    command<tolvMKAnnotationSet, kAnnotationSetParameters>("tolvMKAnnotationSet"),
    function<tolvMKAnnotationGet, kAnnotationGetParameters>("tolvMKAnnotationGet"),
    function<tolvMKAddPolylineOverlay, kPolylineParameters>("tolvMKAddPolylineOverlay"),
    function<tolvMKAddPolygonOverlay, kPolygonParameters>("tolvMKAddPolygonOverlay"),
    function<tolvMKAddCircleOverlay, kCircleParameters>("tolvMKAddCircleOverlay"),
    command<tolvMKDeleteOverlay, kOverlayIDParameters>("tolvMKDeleteOverlay"),
    command<tolvMKGetDirections, kGetDirectionsParameters>("tolvMKGetDirections"),
    command<tolvMKDirectionsDelete, kDirectionIDParameters>("tolvMKDirectionsDelete"),
    command<tolvMKDirectionsAddPolylineOverlay, kRouteLineParameters>("tolvMKDirectionsAddPolylineOverlay"),
    function<tolvMKDirectionsRouteGet, kRouteGetParameters>("tolvMKDirectionsRouteGet"),
    function<tolvMKDirectionsRouteStepGet, kStepGetParameters>("tolvMKDirectionsRouteStepGet"),
    VXHandlersEnd(),
};

// Letting the external go takes the map away with its window and stops the external's threads; the directions found
// stay for the next load.
void tolvMKShutdown()
{
    // Nothing is asked of MapNeeded here: resetting an empty pointer does nothing, so unloading
    // without a map raises no exception.
    gMap.reset();
    MapResetAnnotationCounter();
    MapServicesStop();
}

} // namespace

// Lends the map without giving it away. The pointer is null when there is no map, and goes bad
// with tolvMKDelete or tolvMKShutdown, so fetch it anew in each handler rather than keep it.
MapViewController* MapCurrent()
{
    return gMap.get();
}

// The gate that handlers pass before touching the map: true when there is one, otherwise the
// exception is raised and its result returned, which callers take as false. A handler must return
// at once on false, since MapCurrent is then null.
bool MapNeeded()
{
    return gMap || VXExceptionRaise("map not created yet");
}

// Registers the external under its name with the handler table and tolvMKShutdown as the function
// to run when it is let go.
VX_EXTERNAL("tolvMK", kZKExternalHandlers, nullptr, tolvMKShutdown)
