// The periodic observer of a movie's time and the markers that it reports.
#include "platform/gstreamer/gst_marker_observer.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kObserverInterval{30};

} // namespace

void ZKGstMarkerObserver::setMarkers(const std::vector<uint32_t>& times)
{
    m_lastMarker = kNoMarker;
    // The look searches them by time, whatever the order of the lines that gave them.
    m_markers = times;
    std::sort(m_markers.begin(), m_markers.end());
}

void ZKGstMarkerObserver::add()
{
    m_added = true;
    m_jumped = true;
}

void ZKGstMarkerObserver::remove()
{
    m_added = false;
    m_jumped = false;
    m_lastMarker = kNoMarker;
}

bool ZKGstMarkerObserver::isDue() const
{
    return m_added && (m_jumped || Clock::now() - m_lastLook >= kObserverInterval);
}

bool ZKGstMarkerObserver::look(uint32_t now, uint32_t duration, uint32_t& marker)
{
    m_lastLook = Clock::now();
    m_jumped = false;
    if (now == m_lastObserved)
        return false;
    m_lastObserved = now;
    if (now < m_lastMarker)
        m_lastMarker = kNoMarker;
    // A time that reads as negative, or one past the end, is no place in the movie.
    if (int32_t(now) < 0 || now > duration)
        return false;
    uint32_t found = 0;
    if (!markerAtOrBefore(now, found) || found == m_lastMarker)
        return false;
    m_lastMarker = found;
    marker = found;
    return true;
}

bool ZKGstMarkerObserver::markerAtOrBefore(uint32_t now, uint32_t& marker) const
{
    auto after = std::upper_bound(m_markers.begin(), m_markers.end(), now);
    if (after == m_markers.begin())
        return false;
    marker = *std::prev(after);
    return true;
}
