// The channel through which other threads hand work to the main thread, which runs it from inside the wait.
#include "runloop/notifications.h"

#include "platform/core/wait.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

struct Notification {
    ZKNotifyCallback callback;
    bool takesCancel;

    // On the stack of a blocked pusher; guarded by the queue's mutex.
    bool* isDone;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Notification> safe;
    std::deque<Notification> unsafe;
    std::thread::id mainThread;
    bool isOpen = false;
};

// Detached threads may push until the very end of the process.
[[clang::no_destroy]] Queue queue;

std::optional<Notification> takeFirst(std::deque<Notification>& list)
{
    std::lock_guard lock(queue.mutex);
    if (list.empty())
        return std::nullopt;
    Notification first = std::move(list.front());
    list.pop_front();
    return first;
}

// Whether the notifications taken from a list run, or are told that the queue has closed under them.
enum class Delivery : bool { Run, Cancel };

bool ZKNotifyDispatchList(std::deque<Notification>& list, Delivery delivery)
{
    bool cancelled = delivery == Delivery::Cancel;
    bool anyRan = false;
    while (std::optional<Notification> notification = takeFirst(list)) {
        if (!cancelled || notification->takesCancel)
            notification->callback(cancelled);
        anyRan = true;
        if (!notification->isDone)
            continue;

        // What the callback holds may belong to the pusher.
        notification->callback = nullptr;
        std::lock_guard lock(queue.mutex);
        *notification->isDone = true;
        queue.finished.notify_all();
    }
    return anyRan;
}

} // namespace

bool ZKNotifyInitialize()
{
    std::lock_guard lock(queue.mutex);
    if (!queue.isOpen)
        queue.mainThread = std::this_thread::get_id();
    return queue.isOpen = true;
}

void ZKNotifyFinalize()
{
    {
        std::lock_guard lock(queue.mutex);
        queue.isOpen = false;
    }
    ZKNotifyDispatchList(queue.safe, Delivery::Cancel);
    ZKNotifyDispatchList(queue.unsafe, Delivery::Cancel);
}

bool ZKNotifyPush(ZKNotifyCallback callback, ZKNotifyOptions options)
{
    std::unique_lock lock(queue.mutex);
    if (options.blocking && std::this_thread::get_id() == queue.mainThread) {
        lock.unlock();
        if (!options.unsafe)
            callback(false);
        return !options.unsafe;
    }
    if (!queue.isOpen)
        return false;

    bool isDone = !options.blocking;
    (options.unsafe ? queue.unsafe : queue.safe)
        .push_back({std::move(callback), options.takesCancel, options.blocking ? &isDone : nullptr});
    ZKNotifyWake();
    queue.finished.wait(lock, [&] { return isDone; });
    return true;
}

void ZKNotifyWake()
{
    // The platform keeps at most one wake-up outstanding, with or without a desktop.
    ZKPlatformBreakWait();
}

bool ZKNotifyDispatch(bool dispatching)
{
    bool anyRan = ZKNotifyDispatchList(queue.safe, Delivery::Run);
    return (dispatching && ZKNotifyDispatchList(queue.unsafe, Delivery::Run)) || anyRan;
}
