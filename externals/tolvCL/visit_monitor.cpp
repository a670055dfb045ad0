// Posting the visits found in the location service's locations to the location manager's object.
#include "externals/tolvCL/visit_monitor.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kMillisecondsPerSecond = 1000;

std::string timeText(double seconds)
{
    char text[64];
    snprintf(text, sizeof text, "%f", seconds);
    return text;
}

double now()
{
    return double(g_get_real_time()) / G_USEC_PER_SEC;
}

} // namespace

VisitMonitor::~VisitMonitor()
{
    cancelArrival();
}

void VisitMonitor::post(const Visit& visit)
{
    // A visit still going on has no departure yet.
    VXPostMessage(m_me, "tolvCLVisit",
                  {VXMessageArgument::text(CoordinateToString(visit.place)),
                   VXMessageArgument::text(timeText(visit.arrival)),
                   VXMessageArgument::text(visit.departure ? timeText(*visit.departure) : std::string())});
}

void VisitMonitor::moved(Coordinate location, double time)
{
    for (const Visit& visit : m_tracker.moved(location, time))
        post(visit);
    scheduleArrival();
}

void VisitMonitor::cancelArrival()
{
    if (!m_arrival)
        return;
    g_source_destroy(m_arrival);
    g_source_unref(m_arrival);
    m_arrival = nullptr;
}

void VisitMonitor::scheduleArrival()
{
    cancelArrival();
    const std::optional<double> due = m_tracker.arrivalDue();
    if (!due)
        return;
    const double wait = std::max(0.0, *due - now()) * kMillisecondsPerSecond;
    m_arrival = g_timeout_source_new(guint(std::min<double>(wait, G_MAXUINT)));
    g_source_set_callback(m_arrival, onArrivalTime, this, nullptr);
    g_source_attach(m_arrival, m_context);
}

gboolean VisitMonitor::onArrivalTime(gpointer self)
{
    auto* monitor = static_cast<VisitMonitor*>(self);
    // This timer ends as it returns.
    g_source_unref(monitor->m_arrival);
    monitor->m_arrival = nullptr;
    if (std::optional<Visit> visit = monitor->m_tracker.arriveBy(now()))
        monitor->post(*visit);
    // Should the clock have been set back, the visit is looked for again when it is due by the new time.
    monitor->scheduleArrival();
    return G_SOURCE_REMOVE;
}
