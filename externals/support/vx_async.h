// Work off the engine's main thread, for externals that talk to the network. A poll loop runs on a thread of the
// external's own and calls back when a descriptor is ready or a time comes; what it learns reaches scripts through
// closures posted to the main thread, which never wait for it, so that neither thread can hold up the other.
//
//     VXPollLoop loop;                     // started by the external's start-up, stopped by its shutdown
//     loop.start();
//     loop.call([&] { ... });              // runs on the loop's thread; the caller waits
//     loop.watch(fd, kVXPollRead, [](short events) { ... });
//     VXPostBlockOnMainThread([target] { VXObjectPost(target->get(), "done", ""); });
#pragma once

#include "externals/support/vx_owned.h"
#include "externals/support/vx_support.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Runs the closure on the engine's main thread later, unless the engine shuts down first; the closure is destroyed
// on the main thread in either case.
VXError VXPostBlockOnMainThread(std::function<void()> block);
// The same, but the closure runs in any wait of the engine's, also a modal one that runs no script: only for a closure
// that runs no script itself.
VXError VXPostSafeBlockOnMainThread(std::function<void()> block);

// An engine object that any thread may keep: the last owner to let go has it released on the main thread.
class VXSharedObject {
public:
    // Takes over the caller's reference, on the main thread.
    static std::shared_ptr<VXSharedObject> adopt(VXObjectRef object);
    ~VXSharedObject();
    VXSharedObject(const VXSharedObject&) = delete;
    VXSharedObject& operator=(const VXSharedObject&) = delete;

    // Only on the main thread.
    VXObjectRef get() const { return m_object; }

private:
    explicit VXSharedObject(VXObjectRef object) : m_object(object) {}
    VXObjectRef m_object;
};

// The object of the running handler's "me", shared; null when there is none.
std::shared_ptr<VXSharedObject> VXShareContextMe();

// One argument of a message posted from any thread: text goes as UTF-8, data as its bytes.
struct VXMessageArgument {
    enum class Kind { Text, Data, Integer, Real };
    Kind kind;
    std::string bytes;
    double number = 0;

    static VXMessageArgument text(std::string value) { return {Kind::Text, std::move(value)}; }
    static VXMessageArgument data(std::string value) { return {Kind::Data, std::move(value)}; }
    static VXMessageArgument integer(int32_t value) { return {Kind::Integer, {}, double(value)}; }
    static VXMessageArgument real(double value) { return {Kind::Real, {}, value}; }
};

// Sends the message to the object as a command later, on the main thread, in the order of the posts; dropped at
// shutdown. Any thread may post.
VXError VXPostMessage(std::shared_ptr<VXSharedObject> target, std::string message,
                      std::vector<VXMessageArgument> arguments = {});

// An answer that a handler waits for while the engine goes on. The answer may come from any thread, and at once: it
// reaches the main thread as a posted closure, which runs only inside the wait, so none is lost before the wait
// begins.
class VXCompletion {
public:
    // The options of the wait (kVXWaitDispatch lets the engine dispatch events meanwhile).
    explicit VXCompletion(uint32_t options = kVXWaitDispatch);
    ~VXCompletion();
    VXCompletion(const VXCompletion&) = delete;
    VXCompletion& operator=(const VXCompletion&) = delete;

    // From any thread, once.
    void finish();
    // On the main thread: returns once finish has been called, at once if it was already.
    void wait();

private:
    VXWaitRef m_wait = nullptr;
    std::shared_ptr<bool> m_done = std::make_shared<bool>(false);
};

// Whether the calling thread is the engine's main thread, where handlers run.
bool VXIsMainThread();

enum : short {
    kVXPollRead = 0x001,  // POLLIN
    kVXPollWrite = 0x004, // POLLOUT
};

// A thread that waits on descriptors and timers and runs what is posted to it. Every callback runs on that thread.
class VXPollLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Ready = std::function<void(short events)>;
    using TimerId = uint64_t;

    VXPollLoop() = default;
    ~VXPollLoop();
    VXPollLoop(const VXPollLoop&) = delete;
    VXPollLoop& operator=(const VXPollLoop&) = delete;

    // False when the thread or its wake-up pipe cannot be made. Starting a running loop does nothing.
    bool start();
    // Runs the closures still posted, then ends the thread; watches and timers are dropped.
    void stop();
    bool running() const { return m_thread.joinable(); }

    // From any thread. Posted closures run in order.
    void post(std::function<void()> work);
    // From any thread but the loop's own: runs the closure there and returns when it has run.
    void call(const std::function<void()>& work);
    bool onLoopThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // On the loop's thread only. The events are those of poll(2); a watch of a descriptor replaces its last one.
    void watch(int descriptor, short events, Ready ready);
    void unwatch(int descriptor);
    TimerId addTimer(Clock::time_point when, std::function<void()> fire);
    void cancelTimer(TimerId timer);

private:
    void run();
    void wake();
    void runPosted();
    void fireTimers();
    int timeoutMilliseconds() const;

    std::thread m_thread;
    VXDescriptor m_wakeRead;
    VXDescriptor m_wakeWrite;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_posted;
    bool m_stopping = false;
    // Loop thread only.
    std::map<int, std::pair<short, std::shared_ptr<Ready>>> m_watches;
    std::map<std::pair<Clock::time_point, TimerId>, std::function<void()>> m_timers;
    TimerId m_nextTimer = 1;
};

// A descriptor that a poll loop may watch, and that stops being watched as it closes: resetting it or letting it go
// ends its watch and closes it. It is reset and let go on the loop's thread, or once the loop has stopped.
class VXWatchedDescriptor {
public:
    explicit VXWatchedDescriptor(VXPollLoop& loop) : m_loop(loop) {}
    VXWatchedDescriptor(const VXWatchedDescriptor&) = delete;
    VXWatchedDescriptor& operator=(const VXWatchedDescriptor&) = delete;
    ~VXWatchedDescriptor() { reset(); }

    int get() const { return m_descriptor.get(); }
    explicit operator bool() const { return bool(m_descriptor); }
    // Ends the watch of the descriptor held and closes it, and takes the new one over, unwatched.
    void reset(int descriptor = -1);
    void watch(short events, VXPollLoop::Ready ready) { m_loop.watch(get(), events, std::move(ready)); }
    void unwatch() { m_loop.unwatch(get()); }

private:
    VXPollLoop& m_loop;
    VXDescriptor m_descriptor;
};
