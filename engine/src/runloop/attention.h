// Everything that a running script has to notice between two statements, packed so that one test covers it all.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

struct alignas(uint64_t) ZKAttention {
    uint32_t deferredWork = 0;

    // "exit to top" is winding every running handler down. No message is delivered until the flag is cleared.
    bool exitToTop = false;

    // Tracing is on or there is a breakpoint. The debugger keeps this up to date.
    bool debugging = false;

    // Signal handlers and other threads write these two.
    std::atomic<bool> abortRequested = false;
    std::atomic<bool> alarm = false;

    bool isNeeded() const
    {
        uint64_t word;
        std::memcpy(&word, static_cast<const void*>(this), sizeof word);
        return word != 0;
    }
};
static_assert(sizeof(ZKAttention) == sizeof(uint64_t));

inline ZKAttention gZKAttention;
