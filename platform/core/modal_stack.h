// The dialog windows that are on the screen, of which only the latest takes input.
#pragma once

#include "platform/core/window.h"

#include <vector>

class ZKPlatformModalStack {
public:
    void begin(ZKPlatformWindow&);
    // Sessions end in the reverse of the order in which they began, so a dialog stays on the screen until those
    // above it have ended too.
    void end(ZKPlatformWindow&);

    ZKPlatformWindow* top() const { return m_sessions.empty() ? nullptr : m_sessions.back().window.get(); }

private:
    struct Session {
        ZKPlatformOwnedWindow window;
        bool done = false;
    };

    std::vector<Session> m_sessions;
};

ZKPlatformModalStack& ZKPlatformGetModalStack();
