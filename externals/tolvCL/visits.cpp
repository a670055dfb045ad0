// Finding visits in the locations reported: where the machine stayed, from when until when.
#include "externals/tolvCL/visits.h"

namespace {

// The machine is still at a place while it stays within this many metres of where it came to it.
constexpr double kPlaceRadius = 250;
// And it has visited the place once it has stayed this many seconds.
constexpr double kStaySeconds = 5 * 60;

} // namespace

std::vector<Visit> VisitTracker::moved(Coordinate location, double time)
{
    if (m_place && CoordinateWithin(location, *m_place, kPlaceRadius))
        return {};
    std::vector<Visit> ended;
    // A stay long enough is a visit even when nothing said so while it lasted.
    if (m_place && (m_visiting || time - m_since >= kStaySeconds))
        ended.push_back({*m_place, m_since, time});
    m_place = location;
    m_since = time;
    m_visiting = false;
    return ended;
}

std::optional<double> VisitTracker::arrivalDue() const
{
    if (!m_place || m_visiting)
        return std::nullopt;
    return m_since + kStaySeconds;
}

std::optional<Visit> VisitTracker::arriveBy(double now)
{
    const std::optional<double> due = arrivalDue();
    if (!due || now < *due)
        return std::nullopt;
    m_visiting = true;
    return Visit{*m_place, m_since, std::nullopt};
}
