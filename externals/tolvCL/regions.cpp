// Holding each location against the circular regions that scripts monitor.
#include "externals/tolvCL/regions.h"

#include <algorithm>
#include <cstdio>

// Keeps a list of circles and the last location, and reports which circles a new location enters
// or leaves. Both starting a region and moving judge its state through the same test, which
// answers Unknown until a first location has come. The state stored in each region is what the
// next move is compared with.
const char* RegionStateWord(RegionState state)
{
    switch (state) {
    case RegionState::Inside:
        return "inside";
    case RegionState::Outside:
        return "outside";
    case RegionState::Unknown:
        break;
    }
    return "unknown";
}

RegionState RegionMonitor::stateAt(const CircularRegion& region) const
{
    if (!m_location)
        return RegionState::Unknown;
    return CoordinateWithin(*m_location, region.centre, region.radius) ? RegionState::Inside : RegionState::Outside;
}

void RegionMonitor::start(CircularRegion region)
{
    region.state = stateAt(region);
    // Removing the old entry first keeps identifiers unique; a restarted region goes to the end of
    // the order.
    stop(region.identifier);
    m_regions.push_back(std::move(region));
}

bool RegionMonitor::stop(const std::string& identifier)
{
    return std::erase_if(m_regions, [&](const CircularRegion& region) { return region.identifier == identifier; }) > 0;
}

// The pointer leads into the vector, so starting, stopping or clearing regions can invalidate it.
const CircularRegion* RegionMonitor::find(const std::string& identifier) const
{
    const auto found = std::find_if(m_regions.begin(), m_regions.end(),
                                    [&](const CircularRegion& region) { return region.identifier == identifier; });
    return found == m_regions.end() ? nullptr : &*found;
}

std::string RegionMonitor::list() const
{
    std::string lines;
    for (const CircularRegion& region : m_regions) {
        char numbers[96];
        snprintf(numbers, sizeof numbers, "\t%f,%f\t%f", region.centre.latitude, region.centre.longitude,
                 region.radius);
        lines += (lines.empty() ? "" : "\n") + region.identifier + numbers;
    }
    return lines;
}

std::vector<RegionCrossing> RegionMonitor::moved(Coordinate location)
{
    // Must be set before the loop, since stateAt reads it.
    m_location = location;
    std::vector<RegionCrossing> crossings;
    for (CircularRegion& region : m_regions) {
        const RegionState before = region.state;
        region.state = stateAt(region);
        // The first location also counts as a change, from Unknown to Inside or Outside.
        if (region.state != before)
            crossings.push_back({region, before});
    }
    return crossings;
}

void RegionMonitor::clear()
{
    m_regions.clear();
    // Forgetting the location makes regions started afterwards Unknown until the next move.
    m_location.reset();
}
