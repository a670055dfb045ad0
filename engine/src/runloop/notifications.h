// The channel through which other threads hand work to the main thread, which runs it from inside the wait.
#pragma once

#include <functional>

struct ZKNotifyOptions {
    // The pusher sleeps until the callback has run.
    bool blocking = false;

    // The callback may run scripts, and so runs only in a wait that dispatches.
    bool unsafe = false;

    // At shutdown the callback is called with `cancelled` set, instead of being dropped.
    bool takesCancel = false;
};

using ZKNotifyCallback = std::function<void(bool cancelled)>;

// The display connection calls these; the thread that initialises is the main thread.
bool ZKNotifyInitialize();
void ZKNotifyFinalize();

// Safe from any thread. Fails once the queue is finalised, and for a blocking unsafe push from the main thread. A
// blocking safe push from the main thread runs the callback at once.
bool ZKNotifyPush(ZKNotifyCallback callback, ZKNotifyOptions options = {});

// Makes the running wait come round. Safe from any thread.
void ZKNotifyWake();

// Runs the safe notifications and then, when dispatching, the unsafe ones. Answers whether any ran.
bool ZKNotifyDispatch(bool dispatching);
