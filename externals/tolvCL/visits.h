// Visits: the places where the machine stays a while. The location service knows none, so they are found here from
// the locations it reports, each with the time it was measured: a place becomes a visit once the machine has stayed
// within a short distance of it for some minutes, and the visit ends with the first location farther away.
#pragma once

#include "externals/support/location/coordinate.h"

#include <optional>
#include <vector>

// A visit, its times in seconds since 1970; no departure while it goes on.
struct Visit {
    Coordinate place;
    double arrival = 0;
    std::optional<double> departure;
};

class VisitTracker {
public:
    // The visits that the location measured at that time begins or ends: at most the end of one.
    std::vector<Visit> moved(Coordinate location, double time);
    // When the machine will have stayed long enough at the place of the last location for a visit to begin; none
    // when there is no place or its visit has begun.
    std::optional<double> arrivalDue() const;
    // The visit that has begun by that time, once.
    std::optional<Visit> arriveBy(double now);

private:
    std::optional<Coordinate> m_place;
    double m_since = 0;
    bool m_visiting = false;
};
