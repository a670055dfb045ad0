// The map's road map files: what a damaged file is told apart by, and the quickest way over a good one.
#include "externals/tolvMK/road_map.h"

#include <gtest/gtest.h>

namespace {

// Each damaged text goes through RoadMap::parse, which must fail and leave exactly the paired
// message in the error string. A small good map is then parsed and routed over, and the route is
// checked against steps, notices, distance and time that can be worked out from its text. The two
// tests share nothing but the file format.
struct Damaged {
    const char* text;
    const char* error;
};

// Line numbers in the messages count from 1 and name the line that failed, not the last one read.
// The empty text has no line to name, so its message ends without one. An empty entry in a road's
// list, as in 1,,2, counts as an unknown node.
constexpr Damaged kDamaged[] = {
    {"", "not a road map of version 1"},
    {"roadmap 2\n", "not a road map of version 1 at line 1"},
    {"node 1 0 0\n", "not a road map of version 1 at line 1"},
    {"roadmap 1\nnode 1 91 0\n", "bad node at line 2"},
    {"roadmap 1\nnode 1 0 nan\n", "bad node at line 2"},
    {"roadmap 1\nnode 1 0\n", "bad node at line 2"},
    {"roadmap 1\nnode 1 0 0\nnode 1 1 1\n", "node named twice, or too many nodes at line 3"},
    {"roadmap 1\nnode 1 0 0\nnode 2 1 1\nroad car 30 1,2 A\n", "bad road at line 4"},
    {"roadmap 1\nnode 1 0 0\nnode 2 1 1\nroad any 0 1,2 A\n", "bad road at line 4"},
    {"roadmap 1\nnode 1 0 0\nnode 2 1 1\nroad any 30 1,3 A\n", "road through an unknown node at line 4"},
    {"roadmap 1\nnode 1 0 0\nnode 2 1 1\nroad any 30 1,,2 A\n", "road through an unknown node at line 4"},
    {"roadmap 1\nnode 1 0 0\nroad any 30 1 A\n", "road of fewer than two nodes at line 3"},
    {"roadmap 1\nnotice Closed\n", "notice before any road at line 2"},
    {"roadmap 1\nbridge 1 2\n", "unknown line at line 2"},
};

TEST(RoadMap, RefusesDamagedFiles)
{
    for (const Damaged& damaged : kDamaged) {
        std::string error;
        EXPECT_FALSE(RoadMap::parse(damaged.text, error)) << damaged.text;
        EXPECT_EQ(error, damaged.error) << damaged.text;
    }
    // A file that can't be opened is told apart by its path, with no line number.
    std::string error;
    EXPECT_FALSE(RoadMap::read("/nonexistent/roads", error));
    EXPECT_EQ(error, "cannot open /nonexistent/roads");
}

// The direct lane is about 1.1 km at 5 km/h, some 13 minutes; the way round is about 2.5 km at 100
// km/h, some 1.5 minutes. So the longer way must win. A notice belongs to the road on the line
// before it, here North Road.
constexpr char kTriangle[] = "roadmap 1\n"
                             "# Two ways from 1 to 3: straight along a slow lane, or round by 2 on fast roads.\n"
                             "node 1 0 0\nnode 2 0.01 0.005\nnode 3 0 0.01\nnode 4 5 5\nnode 5 5.01 5\n"
                             "road walking 5 1,3 Lane\n"
                             "road automobile 100 1,2 North Road\nnotice Toll\n"
                             "road automobile 100 2,3 South Road\n"
                             "road any 30 4,5 Island\n";

TEST(RoadMap, TakesTheQuickestWay)
{
    std::string error;
    const std::optional<RoadMap> map = RoadMap::parse(kTriangle, error);
    ASSERT_TRUE(map) << error;
    // Both ends lie about 11 m off their nodes, so the route has to find the nearest nodes itself.
    const std::optional<Route> route = map->route({0.0001, 0}, {0, 0.0099});
    ASSERT_TRUE(route);
    // Two roads give three steps, because the arrival is a step of its own.
    ASSERT_EQ(route->steps.size(), 3u);
    EXPECT_EQ(route->steps[0].instructions, "Head along North Road");
    EXPECT_EQ(route->steps[0].notice, "Toll");
    EXPECT_EQ(route->steps[1].instructions, "Turn onto South Road");
    EXPECT_EQ(route->steps[2].instructions, "Arrive at the destination");
    EXPECT_EQ(route->transport, kTransportAutomobile);
    EXPECT_EQ(route->advisoryNotices, std::vector<std::string>{"Toll"});
    EXPECT_EQ(route->polyline.size(), 3u);
    EXPECT_NEAR(route->distance, route->steps[0].distance + route->steps[1].distance, 1e-6);
    // Speeds are in km/h, and dividing by 3.6 gives metres per second. One division serves the
    // whole route only because both roads have the same speed.
    EXPECT_NEAR(route->expectedTravelTime, route->distance / (100 / 3.6), 1e-6);
    // No road reaches the island, and a route to where one stands is none.
    EXPECT_FALSE(map->route({0, 0}, {5, 5}));
    // Both ends are nearest to node 1, so there is no road to take.
    EXPECT_FALSE(map->route({0, 0}, {0.0001, 0.0001}));
}

} // namespace
