// Puts a display of a test's own in the engine's place for as long as it lives, and the one before back after.
#pragma once

#include <utility>

#include "runloop/display_connection.h"

class ZKTestDisplaySwap {
public:
    explicit ZKTestDisplaySwap(ZKDisplayConnection& display) : m_previous(std::exchange(gZKDisplay, &display)) {}
    ~ZKTestDisplaySwap() { gZKDisplay = m_previous; }
    ZKTestDisplaySwap(const ZKTestDisplaySwap&) = delete;
    ZKTestDisplaySwap& operator=(const ZKTestDisplaySwap&) = delete;

private:
    ZKDisplayConnection* m_previous;
};
