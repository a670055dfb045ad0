// The directions handlers: routes between two places found on the configured road map, on a thread of their own,
// kept under the ids handed to scripts for as long as the external is loaded, whether or not there is a map.
#include "externals/tolvMK/map_external.h"

#include "externals/tolvMK/map_services.h"
#include "externals/tolvMK/road_map.h"

#include <cmath>
#include <limits>
#include <map>
#include <variant>

namespace {

using vx_values::stringOf;
using vx_values::textOf;

// Names the environment variable that holds the path of the road map file; findRoutes reads it
// again for each request, so a changed path counts from the next request on.
constexpr char kRoadMapSetting[] = "TOLV_MK_ROAD_MAP";
constexpr char kNotACoordinate[] = "not a coordinate";
constexpr char kNoRoadMap[] = "Directions are not available: no road map is configured.";
constexpr char kNoRoute[] = "Directions Not Available";
constexpr char kUnreadable[] = "The road map cannot be read: ";

// What a directions id stands for. findRoutes puts exactly one route here, so 1 is the route
// number that scripts can use, though the lookups and the posted count work for a longer list.
struct Directions {
    std::vector<Route> routes;
};

// On the main thread.
std::map<int32_t, Directions> s_directions;
// The next id to hand out. It counts up and is not set back when directions are deleted, so a
// deleted id does not come to mean a newer result.
int32_t s_directions_counter = 1;

// On the route thread: the road map last read, kept while its file is the same.
struct LoadedRoadMap {
    // The path that the last read was tried with, whether or not it gave a map.
    std::string path;
    std::optional<RoadMap> map;
};

// The routes, or the error's description.
std::variant<Directions, std::string> findRoutes(Coordinate from, Coordinate to, LoadedRoadMap& loaded)
{
    const char* path = getenv(kRoadMapSetting);
    if (!path || !*path)
        return std::string(kNoRoadMap);
    // The file is read when nothing is held or the path has changed. A failed read leaves the map
    // empty, so the next request tries again rather than repeating the old error.
    if (!loaded.map || loaded.path != path) {
        std::string error;
        loaded.map = RoadMap::read(path, error);
        loaded.path = path;
        if (!loaded.map)
            return kUnreadable + error;
    }
    std::optional<Route> route = loaded.map->route(from, to);
    if (!route)
        return std::string(kNoRoute);
    // The route is moved into a list of one, which complete counts and stores under a new id.
    return Directions{{std::move(*route)}};
}

const char* transportWord(TransportType type)
{
    switch (type) {
    case kTransportAutomobile:
        return "automobile";
    case kTransportWalking:
        return "walking";
    case kTransportAny:
        return "any";
    }
    return "";
}

std::string joined(const std::vector<std::string>& lines)
{
    // The line break goes in front of a line once there is text before it, so "a" and "b" give
    // "a", a break and "b", with no break at the end.
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Finds a route by directions id and a route number counted from 1, or raises an exception and
// returns null. The pointer leads into s_directions, so it must not be kept past a deletion of
// that id.
const Route* foundRoute(VXNumber id, int32_t routeNumber)
{
    // An id that was not given becomes NaN. NaN equals nothing, itself included, so the
    // whole-number test below fails and the id counts as unknown.
    const double value = id.object ? VXNativeNumberRealValue(id.object) : std::nan("");
    // The range is checked before the cast, because casting a double that does not fit an int32_t
    // is undefined. 2.0 looks up id 2, while 2.5 and 1e12 go straight to the end iterator.
    const auto found = value == std::floor(value) && std::fabs(value) <= std::numeric_limits<int32_t>::max()
                           ? s_directions.find(int32_t(value))
                           : s_directions.end();
    if (found == s_directions.end()) {
        VXExceptionRaise("not a directions id");
        return nullptr;
    }
    const std::vector<Route>& routes = found->second.routes;
    // The test for less than 1 comes first, so a negative number is not turned into a huge size_t.
    if (routeNumber < 1 || size_t(routeNumber) > routes.size()) {
        VXExceptionRaise("not a route number");
        return nullptr;
    }
    return &routes[size_t(routeNumber) - 1];
}

// The same rule as for routes: steps count from 1, and a number out of range raises an exception
// and gives null.
const RouteStep* foundStep(const Route& route, int32_t stepNumber)
{
    if (stepNumber < 1 || size_t(stepNumber) > route.steps.size()) {
        VXExceptionRaise("not a step number");
        return nullptr;
    }
    return &route.steps[size_t(stepNumber) - 1];
}

// Runs on the main thread with what the route thread found, and tells the script object by a
// message: the error's text, or a new id with the number of routes. Both messages begin with the
// coordinate texts as the script gave them, so it can match an answer to its request.
void complete(const std::shared_ptr<VXSharedObject>& target, const std::string& from, const std::string& to,
              std::variant<Directions, std::string> outcome)
{
    if (const std::string* error = std::get_if<std::string>(&outcome)) {
        VXPostMessage(target, "tolvMKDirectionsError",
                      {VXMessageArgument::text(from), VXMessageArgument::text(to), VXMessageArgument::text(*error)});
        return;
    }
    const int32_t id = s_directions_counter++;
    // Counted before the next line moves the routes away. The result is stored before the message
    // is posted, so the id is already good when a script receives it.
    const auto routes = int32_t(std::get<Directions>(outcome).routes.size());
    s_directions[id] = std::move(std::get<Directions>(outcome));
    VXPostMessage(target, "tolvMKDirections",
                  {VXMessageArgument::text(from), VXMessageArgument::text(to), VXMessageArgument::integer(id),
                   VXMessageArgument::integer(routes)});
}

} // namespace

// Checks the coordinates at once, so a bad one raises an exception in the calling script. Later
// failures, such as no road map or no route, arrive as a tolvMKDirectionsError message instead. It
// needs no map.
void tolvMKGetDirections(VXString pFromCoordinate, VXString pToCoordinate)
{
    std::string from = textOf(pFromCoordinate);
    std::string to = textOf(pToCoordinate);
    const std::optional<Coordinate> start = MapCoordinateFromString(from);
    const std::optional<Coordinate> end = MapCoordinateFromString(to);
    if (!start || !end) {
        VXExceptionRaise(kNotACoordinate);
        return;
    }
    VXPollLoop* routes = MapRouteThread();
    if (!routes) {
        VXExceptionRaise("out of memory");
        return;
    }
    // The target object is taken here, while the calling script's context is current, and
    // everything is captured by value because this handler returns before the search runs.
    routes->post([target = VXShareContextMe(), from = std::move(from), to = std::move(to), start = *start, end = *end] {
        // Kept between requests and touched by this block alone, which runs on the route thread,
        // so it needs no lock.
        static LoadedRoadMap loaded;
        // The shared pointer lets the main thread's block move the routes out, although the
        // block's own captures are const, and saves copying them along with the block.
        auto outcome = std::make_shared<std::variant<Directions, std::string>>(findRoutes(start, end, loaded));
        VXPostBlockOnMainThread([target, from, to, outcome] { complete(target, from, to, std::move(*outcome)); });
    });
}

void tolvMKDirectionsDelete(VXNumber pDirectionID)
{
    if (!pDirectionID.object)
        return;
    const double value = VXNativeNumberRealValue(pDirectionID.object);
    // The same test for a whole number in range as in foundRoute, but an id that fails it or is
    // unknown is passed over without an exception.
    if (value == std::floor(value) && std::fabs(value) <= std::numeric_limits<int32_t>::max())
        s_directions.erase(int32_t(value));
}

// Draws a route, or one step of it, on the map and returns the overlay's id, or 0 after an
// exception. Unlike the other directions handlers it needs a map.
int32_t tolvMKDirectionsAddPolylineOverlay(VXNumber pDirectionID, int32_t pRouteNumber, int32_t pStepNumber,
                                           double pLineWidth, VXString pLineColor)
{
    if (!MapNeeded())
        return 0;
    const Route* route = foundRoute(pDirectionID, pRouteNumber);
    if (!route)
        return 0;
    // Step 0, the default, means the whole route, so foundStep must not see it: it would raise an
    // exception.
    const RouteStep* step = pStepNumber == 0 ? nullptr : foundStep(*route, pStepNumber);
    if (pStepNumber != 0 && !step)
        return 0;
    // The overlay gets its own copy of the points, so the line stays on the map when the
    // directions are deleted.
    Overlay line{OverlayKind::Polyline, step ? step->polyline : route->polyline, 0, {}};
    line.style.strokeColor = MapColorFromString(textOf(pLineColor));
    line.style.lineWidth = pLineWidth;
    return MapCurrent()->addOverlay(std::move(line));
}

VXString tolvMKDirectionsRouteGet(VXNumber pDirectionID, int32_t pRouteNumber, VXEnum<kRouteProperties> pProperty)
{
    const Route* route = foundRoute(pDirectionID, pRouteNumber);
    if (!route)
        return {};
    switch (pProperty.value) {
    case kRouteName:
        return stringOf(route->name);
    case kRouteDistance:
        return stringOf(MapRealToString(route->distance));
    case kRouteSteps:
        // The count is also the highest step number that tolvMKDirectionsRouteStepGet accepts.
        return stringOf(std::to_string(route->steps.size()));
    case kRouteTransportType:
        return stringOf(transportWord(route->transport));
    case kRouteExpectedTravelTime:
        return stringOf(MapRealToString(route->expectedTravelTime));
    case kRouteAdvisoryNotices:
        return stringOf(joined(route->advisoryNotices));
    default:
        return {};
    }
}

VXString tolvMKDirectionsRouteStepGet(VXNumber pDirectionID, int32_t pRouteNumber, int32_t pStepNumber,
                                      VXEnum<kRouteStepProperties> pProperty)
{
    const Route* route = foundRoute(pDirectionID, pRouteNumber);
    // The step is looked up when there is a route, so a bad id or route number raises one
    // exception, not two.
    const RouteStep* step = route ? foundStep(*route, pStepNumber) : nullptr;
    if (!step)
        return {};
    switch (pProperty.value) {
    case kStepInstructions:
        return stringOf(step->instructions);
    case kStepNotice:
        return stringOf(step->notice);
    case kStepDistance:
        return stringOf(MapRealToString(step->distance));
    case kStepTransportType:
        return stringOf(transportWord(step->transport));
    default:
        return {};
    }
}
