// The circular regions that scripts monitor, and whether the machine is in each: the location service knows no
// regions, so each new location is held against every circle here.
#pragma once

#include "externals/support/location/coordinate.h"

#include <optional>
#include <string>
#include <vector>

enum class RegionState { Unknown = 0, Inside = 1, Outside = 2 };

// "unknown", "inside" or "outside".
const char* RegionStateWord(RegionState state);

struct CircularRegion {
    std::string identifier;
    Coordinate centre;
    double radius = 0;
    RegionState state = RegionState::Unknown;
};

// A region whose state the last location changed, and what it was before.
struct RegionCrossing {
    CircularRegion region;
    RegionState before;
};

class RegionMonitor {
public:
    // A region of an identifier already monitored takes its place. Its state is that of the last location.
    void start(CircularRegion region);
    // False when no region has the identifier.
    bool stop(const std::string& identifier);
    const CircularRegion* find(const std::string& identifier) const;
    const std::vector<CircularRegion>& regions() const { return m_regions; }
    // One line per region, in the order they were started: identifier, tab, centre, tab, radius.
    std::string list() const;
    // The regions whose state the location changes, in order.
    std::vector<RegionCrossing> moved(Coordinate location);
    void clear();

private:
    RegionState stateAt(const CircularRegion& region) const;

    std::vector<CircularRegion> m_regions;
    std::optional<Coordinate> m_location;
};
