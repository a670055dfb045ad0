// The periodic observer of a movie's time, which reports its markers. A start adds it, and it stays through pauses
// until another movie is loaded: every 30 milliseconds, and at once after the time jumped or playing started or
// stopped, it looks at the time. A look at a time other than the one it saw last finds the greatest marker not after
// that time, and reports it when it is not the marker reported last; that one is forgotten once the time goes below
// it, so that it is reported again when the time reaches it again. Markers closer together than the interval may go
// unreported, as the look skips from one to the next.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

class ZKGstMarkerObserver {
public:
    // The markers, in any order. The marker reported last is forgotten.
    void setMarkers(const std::vector<uint32_t>& times);
    // A start adds the observer afresh, and it looks at once.
    void add();
    // Another movie is loaded: the observer goes, and the marker reported last is forgotten; the markers stay.
    void remove();
    // The time jumped, or playing started or stopped: an added observer looks at its next turn, however soon.
    void noteJump() { m_jumped = true; }
    // Whether the observer is added and looks now: the interval has passed since its last look, or the time jumped.
    bool isDue() const;
    // The look at the time `now` of a movie of `duration`: true, with the marker to report.
    bool look(uint32_t now, uint32_t duration, uint32_t& marker);

private:
    static constexpr uint32_t kNoMarker = UINT32_MAX;
    using Clock = std::chrono::steady_clock;

    // The greatest marker not after `now`: false when every marker is after it.
    bool markerAtOrBefore(uint32_t now, uint32_t& marker) const;

    std::vector<uint32_t> m_markers;
    uint32_t m_lastMarker = kNoMarker;
    uint32_t m_lastObserved = 0;
    Clock::time_point m_lastLook;
    bool m_added = false;
    bool m_jumped = false;
};
