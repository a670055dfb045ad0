// Everything that a running script has to notice between two statements, packed so that one test covers it all.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct alignas(uint64_t) ZKAttention {
    // Asking the display whether the abort key is down is a virtual call, which also delivers a termination request; a
    // key held down is seen just as well on every so many calls of handlers.
    static constexpr uint32_t kAbortKeyPollInterval = 64;

    uint32_t deferredWork = 0;

    // "exit to top" is winding every running handler down. No message is delivered until the flag is cleared.
    bool exitToTop = false;

    // Tracing is on or there is a breakpoint. The debugger keeps this up to date.
    bool debugging = false;

    // Signal handlers and other threads write these two.
    std::atomic<bool> abortRequested = false;
    std::atomic<bool> alarm = false;

    // The calls of handlers left until the abort key is asked for again; apart from the word that isNeeded() tests.
    uint32_t callsUntilAbortKeyPoll = kAbortKeyPollInterval;

    // The first word, which holds all of the above but the count of calls.
    bool isNeeded() const
    {
        uint64_t word;
        std::memcpy(&word, static_cast<const void*>(this), sizeof word);
        return word != 0;
    }

    // Whether this call of a handler is one on which the abort key is asked for.
    bool abortKeyPollIsDue()
    {
        if (--callsUntilAbortKeyPoll != 0) [[likely]]
            return false;
        return restartAbortKeyPoll();
    }

    [[gnu::cold, gnu::noinline]] bool restartAbortKeyPoll()
    {
        callsUntilAbortKeyPoll = kAbortKeyPollInterval;
        return true;
    }
};
static_assert(offsetof(ZKAttention, callsUntilAbortKeyPoll) == sizeof(uint64_t));

inline ZKAttention gZKAttention;
