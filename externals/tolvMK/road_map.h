// The road map that the map's directions are found on: a small text file of our own, named by the environment
// variable TOLV_MK_ROAD_MAP. It is made of lines; blank lines and those that begin with "#" are skipped:
//
//     roadmap 1                                  the first line: the format and its version
//     node 7 51.501364 -0.141890                 a place where roads meet or bend: an id and a coordinate
//     road automobile 30 7,8,12 The Mall         a road: who may take it, its speed in km/h, the nodes it runs
//                                                through in order, and its name, the rest of the line
//     notice Closed on Sundays                   a notice about the road of the line before
//
// Who may take a road is "automobile", "walking" or "any". Roads run both ways. A node is named before the roads
// that use it. A route goes from the node nearest the start to the node nearest the end, by the quickest way.
#pragma once

#include "externals/support/location/coordinate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The platform's transport type numbers.
enum TransportType : uint32_t { kTransportAutomobile = 1, kTransportWalking = 2, kTransportAny = 0x0FFFFFFF };

struct Road {
    std::string name;
    TransportType transport = kTransportAny;
    // Metres a second.
    double speed = 0;
    std::vector<uint32_t> nodes;
    std::string notice;
};

struct RouteStep {
    std::string instructions;
    std::string notice;
    double distance = 0;
    TransportType transport = kTransportAny;
    std::vector<Coordinate> polyline;
};

struct Route {
    std::string name;
    double distance = 0;
    std::vector<RouteStep> steps;
    TransportType transport = kTransportAny;
    double expectedTravelTime = 0;
    std::vector<std::string> advisoryNotices;
    std::vector<Coordinate> polyline;
};

class RoadMap {
public:
    // The map of the file, or none with the reason in error.
    static std::optional<RoadMap> read(const std::string& path, std::string& error);
    static std::optional<RoadMap> parse(const std::string& text, std::string& error);

    // The quickest route between the nodes nearest the two places; none when no road joins them.
    std::optional<Route> route(Coordinate from, Coordinate to) const;

private:
    struct Edge {
        uint32_t to = 0;
        uint32_t road = 0;
        double length = 0;
    };
    void addRoad(Road road);
    uint32_t nearest(Coordinate place) const;
    Route describe(const std::vector<uint32_t>& nodes, const std::vector<uint32_t>& roads) const;

    std::vector<Coordinate> m_nodes;
    std::vector<Road> m_roads;
    std::vector<std::vector<Edge>> m_edges;
};
