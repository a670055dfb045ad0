// The background task external: a script asks for time to finish its work before the machine sleeps, ends that time
// again, and reads how much of it is left. A task holds a delay inhibitor of the login manager; when the machine is
// about to sleep, the object that started each task still running hears "tolvBgTaskExpired" with its identifier, and
// has until the login manager's delay runs out to stop it.
#include "externals/support/vx_async.h"
#include "externals/support/vx_glue.h"
#include "externals/tolvBgTask/sleep_watch.h"

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// The identifier of a task that the system granted no time, or that has ended.
constexpr int32_t kBackgroundTaskInvalid = 0;

class Task {
public:
    Task(std::shared_ptr<VXSharedObject> me, int32_t identifier, SleepInhibitor inhibitor)
        : m_me(std::move(me)), m_identifier(identifier), m_inhibitor(std::move(inhibitor))
    {}
    ~Task() { end(); }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    int32_t backgroundTaskIdentifier() const { return m_identifier; }
    const std::shared_ptr<VXSharedObject>& me() const { return m_me; }

    void end()
    {
        if (m_identifier == kBackgroundTaskInvalid)
            return;
        m_inhibitor.release();
        m_identifier = kBackgroundTaskInvalid;
    }

private:
    std::shared_ptr<VXSharedObject> m_me;
    int32_t m_identifier;
    SleepInhibitor m_inhibitor;
};

// When sleep was announced, and how long the login manager then waits for us.
struct Announcement {
    Clock::time_point at;
    std::chrono::microseconds delay;
};

// On the main thread, but for the watch's closure, which the bus thread calls.
struct BackgroundTasks {
    VXDBusThread bus{G_BUS_TYPE_SYSTEM};
    std::map<int32_t, std::unique_ptr<Task>> tasks;
    std::optional<Announcement> sleep;
    std::function<void(bool)> announced;
    guint subscription = 0;
};

std::unique_ptr<BackgroundTasks> gTasks;
// Identifiers are not used twice while the library stays loaded.
int32_t gNextIdentifier = 1;

void expireTasks(bool sleeping, std::chrono::microseconds delay)
{
    if (!gTasks)
        return;
    if (!sleeping) {
        gTasks->sleep.reset();
        return;
    }
    gTasks->sleep = Announcement{Clock::now(), delay};
    for (const auto& [key, task] : gTasks->tasks) {
        if (task->backgroundTaskIdentifier() != kBackgroundTaskInvalid && task->me())
            VXPostMessage(task->me(), "tolvBgTaskExpired",
                          {VXMessageArgument::integer(task->backgroundTaskIdentifier())});
    }
}

bool tolvBgTaskStartup()
{
    gTasks = std::make_unique<BackgroundTasks>();
    if (!gTasks->bus.start())
        return false;
    gTasks->announced = [](bool sleeping) {
        const std::chrono::microseconds delay = SleepInhibitDelayMaximum(gTasks->bus.connection());
        VXPostBlockOnMainThread([sleeping, delay] { expireTasks(sleeping, delay); });
    };
    gTasks->bus.call([] { gTasks->subscription = SleepWatch(gTasks->bus.connection(), &gTasks->announced); });
    return true;
}

void tolvBgTaskShutdown()
{
    gTasks->bus.call([] { SleepUnwatch(gTasks->bus.connection(), gTasks->subscription); });
    gTasks->bus.stop();
    gTasks.reset();
}

int32_t tolvBgTaskStart()
{
    SleepInhibitor inhibitor;
    gTasks->bus.call([&] { inhibitor = SleepInhibitorTake(gTasks->bus.connection()); });
    const int32_t identifier = inhibitor.held() ? gNextIdentifier++ : kBackgroundTaskInvalid;
    // A task already under the key is replaced, and so ended.
    gTasks->tasks[identifier] = std::make_unique<Task>(VXShareContextMe(), identifier, std::move(inhibitor));
    return identifier;
}

void tolvBgTaskStop(int32_t pBackgroundTaskIdentifier)
{
    gTasks->tasks.erase(pBackgroundTaskIdentifier);
}

VXString textOf(const char* text)
{
    return {VXAutoreleased(VXNativeStringCreateWithCString(text))};
}

// Without an announcement there is no limit, which reads as the largest double.
VXString tolvBgTaskTimeRemaining()
{
    double seconds = std::numeric_limits<double>::max();
    if (gTasks->sleep) {
        const auto elapsed = Clock::now() - gTasks->sleep->at;
        seconds = std::max(0.0, std::chrono::duration<double>(gTasks->sleep->delay - elapsed).count());
    }
    char text[std::numeric_limits<double>::max_exponent10 + 16];
    snprintf(text, sizeof text, "%f", seconds);
    return textOf(text);
}

// The program is in front until the machine is about to sleep.
VXString tolvBgTaskCurrentState()
{
    return textOf(gTasks->sleep ? "background" : "active");
}

constexpr VXParameter kStopParameters[] = {{"pBackgroundTaskIdentifier"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvBgTaskStart, kVXNoParameters, VXThread::System>("tolvBgTaskStart"),
    VXCommand<tolvBgTaskStop, kStopParameters, VXThread::System>("tolvBgTaskStop"),
    VXFunction<tolvBgTaskTimeRemaining, kVXNoParameters, VXThread::System>("tolvBgTaskTimeRemaining"),
    VXFunction<tolvBgTaskCurrentState, kVXNoParameters, VXThread::System>("tolvBgTaskCurrentState"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvBgTask", kZKExternalHandlers, tolvBgTaskStartup, tolvBgTaskShutdown)
