// The login manager's side of background time: a delay inhibitor holds off sleep for a while, and the announcement
// that the machine is about to sleep is when that time starts to run out.
#pragma once

#include "externals/support/dbus/vx_dbus.h"

#include <chrono>
#include <functional>

// An inhibitor is a descriptor that holds off sleep until it is closed.
class SleepInhibitor {
public:
    SleepInhibitor() = default;
    explicit SleepInhibitor(int descriptor) : m_descriptor(descriptor) {}

    bool held() const { return bool(m_descriptor); }
    void release() { m_descriptor.reset(); }

private:
    VXDescriptor m_descriptor;
};

// Asks the login manager for a delay inhibitor of sleep; none when there is no login manager or it refuses. On the
// bus thread.
SleepInhibitor SleepInhibitorTake(GDBusConnection* connection);

// The longest the login manager waits for delay inhibitors once it has announced sleep. On the bus thread.
std::chrono::microseconds SleepInhibitDelayMaximum(GDBusConnection* connection);

// Calls the closure on the bus thread each time the login manager announces that the machine goes to sleep (true) or
// has woken (false). Answers the subscription, which SleepUnwatch ends; 0 without a connection.
guint SleepWatch(GDBusConnection* connection, std::function<void(bool sleeping)>* announced);
void SleepUnwatch(GDBusConnection* connection, guint subscription);
