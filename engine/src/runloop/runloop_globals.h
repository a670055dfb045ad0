// The state of the main loop, and the work that is put off until it is safe.
#pragma once

#include "runloop/attention.h"
#include "support/global.h"

#include <atomic>
#include <cstdint>

class ZKDisplayConnection;

// The one display connection; null until the engine is open.
inline ZKDisplayConnection* gZKDisplay = nullptr;

constexpr uint32_t kZKDeferredRedraw = 1 << 0;
constexpr uint32_t kZKDeferredDeletion = 1 << 2;
constexpr uint32_t kZKDeferredAll = ~0u;

struct ZKRunLoopGlobals {
    bool quit = false;
    int32_t exitCode = 0;

    // Set when a run without a user interface has printed an uncaught script or parse error.
    bool reportedScriptError = false;

    bool allowInterrupts = true;

    // The abort key was pressed while interrupts were not allowed: the interrupt function.
    bool interrupted = false;
    // How many times the abort key has been taken to stop a script, so that one whose errors are held back, such as
    // a sort key, can still tell that it was stopped.
    uint32_t abortKeysTaken = 0;
    bool applicationActive = true;

    // kZKDeferred... bits.
    static constexpr uint32_t& deferredWork = gZKAttention.deferredWork;
    int32_t waitDepth = 0;

    // The longest single wait of the main loop, in seconds.
    double maxWait = 60;

    // Milliseconds, and pixels a second.
    uint32_t idleRate = 200;
    uint16_t syncRate = 20;
    uint16_t effectRate = 2000;
    uint16_t moveSpeed = 200;
};
ZK_GLOBAL ZKRunLoopGlobals gZKRunLoop;

// The abort flag: an interrupt signal, the abort key or low memory is stopping the running script. Reads refuse while
// it is set, and the main loop clears it. Signal handlers write these two.
inline constexpr std::atomic<bool>& gZKAbortRequested = gZKAttention.abortRequested;
inline constexpr std::atomic<bool>& gZKAlarm = gZKAttention.alarm;

// Does the pending work that the mask selects: deletions first, then the redraw.
void ZKProcessDeferredWork(uint32_t mask = kZKDeferredAll);
