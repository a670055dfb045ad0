// The program's one blocking wait, and the ways in which other threads end it.
#include "platform/core/wait.h"

#include "foundation/scope_guard.h"
#include "platform/core/abort_watcher.h"
#include "platform/core/session.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

// Longer waits are cut to this, which keeps the arithmetic on times in range. Callers wait again.
constexpr double kLongestWait = 24 * 60 * 60;

using Seconds = std::chrono::duration<double>;
using Clock = std::chrono::steady_clock;

// `data` is handed back untouched and not freed here, so whoever schedules the call keeps it valid
// until it has run.
struct ScheduledCallback {
    void (*function)(void*);
    void* data;
};

// Made before main runs, so that a signal handler never has to.
const int gWakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

std::mutex gCallbacksMutex;
std::vector<ScheduledCallback> gCallbacks;
// Has no lock of its own, so suspensions belong on the thread that waits.
int gSuspensions = 0;

bool runScheduledCallbacks()
{
    std::vector<ScheduledCallback> callbacks;
    {
        std::lock_guard lock(gCallbacksMutex);
        // Taking the whole list leaves the lock free while callbacks run, so one of them may
        // schedule another. That one lands in the emptied list and runs at the next wait.
        callbacks.swap(gCallbacks);
    }
    for (const ScheduledCallback& callback : callbacks)
        callback.function(callback.data);
    return !callbacks.empty();
}

bool anyReadable(std::span<const int> descriptors, double duration)
{
    std::vector<pollfd> requests;
    for (int descriptor : descriptors)
        requests.push_back({descriptor, POLLIN, 0});

    // Rounding up keeps a tiny positive wait from becoming a mere poll. 1.5 seconds gives
    // 1500000000 ns, split into 1 s and 500000000 ns, as timespec wants its second field below one
    // billion.
    const auto nanoseconds = std::chrono::ceil<std::chrono::nanoseconds>(Seconds(duration));
    const auto seconds = std::chrono::floor<std::chrono::seconds>(nanoseconds);
    const timespec timeout = {seconds.count(), (nanoseconds - seconds).count()};
    // A signal counts as a reason to wake: its handler has left something for the caller to do.
    return ppoll(requests.data(), requests.size(), &timeout, nullptr) != 0;
}

void drainWakeDescriptor()
{
    // Reading resets the counter, so three breaks before a wait cause one wake. At zero the
    // non-blocking read returns at once, which matters when only a caller's descriptor was ready.
    eventfd_t count;
    eventfd_read(gWakeDescriptor, &count);
}

void collectEvents(ZKToolkit& toolkit, double duration, std::span<const int> descriptors)
{
    if (duration <= 0)
        return toolkit.collectEvents(0, descriptors);
    ZKAbortKeyWatcherSetIdle(true);
    toolkit.collectEvents(duration, descriptors);
    ZKAbortKeyWatcherSetIdle(false);
}

bool waitOnDesktop(ZKToolkit& toolkit, double duration, ZKPlatformWaitInput input, std::span<const int> descriptors)
{
    const auto deadline = Clock::now() + Seconds(duration);
    const ZKToolkitServed served =
        input == ZKPlatformWaitInput::Dispatch ? ZKToolkitServed::All : ZKToolkitServed::OtherWindows;
    auto canDispatch = [&] { return input != ZKPlatformWaitInput::KeepQueued && toolkit.hasEvent(served); };

    ZKPlatformWindow::updateExposedWindows();
    do {
        // The body runs even for a zero duration, so a poll still collects events. A remainder
        // that has gone negative counts as zero in collectEvents.
        collectEvents(toolkit, canDispatch() ? 0 : Seconds(deadline - Clock::now()).count(), descriptors);
        // At most one event is handled per wait. The wake descriptor is not drained on this path,
        // so a break that came meanwhile ends the next wait.
        if (canDispatch()) {
            toolkit.dispatchEvent(served);
            return true;
        }
        if (anyReadable(descriptors, 0)) {
            drainWakeDescriptor();
            return true;
        }
    } while (Clock::now() < deadline);
    return false;
}

} // namespace

bool ZKPlatformWaitForEvent(double duration, ZKPlatformWaitInput input, std::span<const int> descriptors)
{
    // Scheduled callbacks and a pending break stay as they are for the first wait after the
    // suspension.
    if (!ZKPlatformIsWaitAllowed())
        return false;

    ZKPlatformHoldPool pool;
    // The callbacks run first, even for a zero duration, and having run any turns the wait into a
    // poll. The negated test also sends NaN to 0; 100000 seconds becomes 86400.
    duration = runScheduledCallbacks() || !(duration > 0) ? 0 : std::min(duration, kLongestWait);

    std::vector<int> watched(descriptors.begin(), descriptors.end());
    watched.push_back(gWakeDescriptor);
    if (ZKToolkit* toolkit = ZKPlatformGetToolkit())
        return waitOnDesktop(*toolkit, duration, input, watched);

    if (!anyReadable(watched, duration))
        return false;
    drainWakeDescriptor();
    return true;
}

void ZKPlatformBreakWait()
{
    ZKScopedValue keepError(errno);
    eventfd_write(gWakeDescriptor, 1);
}

void ZKPlatformScheduleCallback(void (*function)(void*), void* data)
{
    {
        std::lock_guard lock(gCallbacksMutex);
        // Queued before the break: the other way round, the waiting thread could wake, find
        // nothing and sleep again with the callback still queued.
        gCallbacks.push_back({function, data});
    }
    ZKPlatformBreakWait();
}

bool ZKPlatformIsWaitAllowed()
{
    return gSuspensions == 0;
}

void ZKPlatformFlushEvents(ZKPlatformEventKinds kinds)
{
    if (ZKToolkit* toolkit = ZKPlatformGetToolkit())
        toolkit->flushEvents(kinds);
}

ZKPlatformScopedWaitSuspension::ZKPlatformScopedWaitSuspension()
{
    // A count rather than a flag, so that suspensions nest: after two, ending the inner one leaves
    // 1 and waits stay off.
    ++gSuspensions;
}

ZKPlatformScopedWaitSuspension::~ZKPlatformScopedWaitSuspension()
{
    --gSuspensions;
}
