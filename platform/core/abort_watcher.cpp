// While a script runs nobody reads events, so a thread asks the engine a few times a second to look for the abort key.
#include "platform/core/abort_watcher.h"

#include "platform/core/input.h"
#include "platform/core/session.h"
#include "platform/core/wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace {

// Samples for the abort key in two halves. A thread wakes every period, marks a sample as due and
// calls requestCheck; ZKAbortKeyWatcherCheck later uses up the mark, collects events and takes the
// key. While idle the thread parks instead of waking. Start comes first, as without a watcher the
// other calls do nothing, and Stop joins the thread.
constexpr std::chrono::milliseconds kSamplePeriod{250};

class Watcher {
public:
    explicit Watcher(void (*requestCheck)()) : m_requestCheck(requestCheck), m_thread([this] { run(); }) {}

    ~Watcher()
    {
        change(m_stopping, true);
        m_thread.join();
    }

    void setIdle(bool idle) { change(m_idle, idle); }
    // The plain load spares the costlier exchange when nothing is due.
    bool takeDueSample() { return m_sampleDue.load(std::memory_order_relaxed) && m_sampleDue.exchange(false); }

private:
    void change(bool& flag, bool value)
    {
        std::lock_guard lock(m_mutex);
        flag = value;
        if (m_parked || m_stopping)
            m_changed.notify_one();
    }

    void run()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);

        std::unique_lock lock(m_mutex);
        while (!m_changed.wait_for(lock, kSamplePeriod, [this] { return m_stopping; })) {
            if (m_idle) {
                m_parked = true;
                m_changed.wait(lock, [this] { return !m_idle || m_stopping; });
                m_parked = false;
            } else {
                m_sampleDue = true;
                // Runs on the watcher's thread with the mutex held, so the callback must not call
                // setIdle, which takes the same mutex.
                m_requestCheck();
            }
        }
    }

    void (*m_requestCheck)();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_idle = false;
    bool m_parked = false;
    bool m_stopping = false;
    std::atomic<bool> m_sampleDue = false;
    // Declared last so that the thread starts only once the members it uses are initialised.
    std::thread m_thread;
};

std::unique_ptr<Watcher> gWatcher;

} // namespace

void ZKAbortKeyWatcherStart(void (*requestCheck)())
{
    gWatcher = std::make_unique<Watcher>(requestCheck);
}

void ZKAbortKeyWatcherStop()
{
    gWatcher.reset();
}

void ZKAbortKeyWatcherSetIdle(bool idle)
{
    if (gWatcher)
        gWatcher->setIdle(idle);
}

bool ZKAbortKeyWatcherCheck()
{
    if (!gWatcher)
        return false;
    // When waiting is not allowed the mark is left for a later check.
    if (ZKPlatformIsWaitAllowed() && gWatcher->takeDueSample())
        ZKPlatformGetToolkit()->collectEvents(0, {});
    return ZKPlatformGetToolkit()->takeAbortKey();
}
