// A route found on the road map, told as a driver or a walker reads it: one step for each stretch along one road.
#include "externals/tolvMK/road_map.h"

#include <algorithm>
#include <map>

namespace {

constexpr char kArrival[] = "Arrive at the destination";

TransportType transportOf(const std::vector<RouteStep>& steps)
{
    const TransportType first = steps.empty() ? kTransportAny : steps.front().transport;
    const bool same = std::all_of(steps.begin(), steps.end(), [&](const RouteStep& step) {
        return step.transport == first || step.transport == kTransportAny;
    });
    return same ? first : kTransportAny;
}

} // namespace

// The nodes of the route in order, and the road of each stretch between two of them.
Route RoadMap::describe(const std::vector<uint32_t>& nodes, const std::vector<uint32_t>& roads) const
{
    Route route;
    std::map<std::string, double> alongRoad;
    for (size_t stretch = 0; stretch < roads.size(); ++stretch) {
        const Road& road = m_roads[roads[stretch]];
        if (stretch == 0 || roads[stretch] != roads[stretch - 1]) {
            RouteStep step;
            step.instructions = (route.steps.empty() ? "Head along " : "Turn onto ") + road.name;
            step.notice = road.notice;
            step.transport = road.transport;
            step.polyline.push_back(m_nodes[nodes[stretch]]);
            route.steps.push_back(std::move(step));
            if (!road.notice.empty() && std::find(route.advisoryNotices.begin(), route.advisoryNotices.end(),
                                                  road.notice) == route.advisoryNotices.end())
                route.advisoryNotices.push_back(road.notice);
        }
        const double length = CoordinateDistance(m_nodes[nodes[stretch]], m_nodes[nodes[stretch + 1]]);
        RouteStep& step = route.steps.back();
        step.distance += length;
        step.polyline.push_back(m_nodes[nodes[stretch + 1]]);
        route.distance += length;
        route.expectedTravelTime += length / road.speed;
        alongRoad[road.name] += length;
    }
    route.transport = transportOf(route.steps);
    RouteStep arrival;
    arrival.instructions = kArrival;
    arrival.transport = route.transport;
    arrival.polyline.push_back(m_nodes[nodes.back()]);
    route.steps.push_back(std::move(arrival));
    // A route is named after the road it follows furthest.
    const auto longest = std::max_element(alongRoad.begin(), alongRoad.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    route.name = longest == alongRoad.end() ? std::string() : longest->first;
    for (uint32_t node : nodes)
        route.polyline.push_back(m_nodes[node]);
    return route;
}
