// Visit monitoring: the visits found in the locations of the location service, posted to the object of the location
// manager as they begin and end. Everything here runs on the external's bus thread.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvCL/visits.h"

#include <gio/gio.h>

#include <memory>

class VisitMonitor {
public:
    VisitMonitor(GMainContext* context, std::shared_ptr<VXSharedObject> me) : m_context(context), m_me(std::move(me)) {}
    ~VisitMonitor();
    VisitMonitor(const VisitMonitor&) = delete;
    VisitMonitor& operator=(const VisitMonitor&) = delete;

    // A location, measured at that time in seconds since 1970.
    void moved(Coordinate location, double time);

private:
    void post(const Visit& visit);
    void scheduleArrival();
    void cancelArrival();
    static gboolean onArrivalTime(gpointer self);

    GMainContext* m_context;
    std::shared_ptr<VXSharedObject> m_me;
    VisitTracker m_tracker;
    GSource* m_arrival = nullptr;
};
