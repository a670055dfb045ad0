// The dialog windows that are on the screen, of which only the latest takes input.
#include "platform/core/modal_stack.h"

#include "platform/core/window_object.h"

#include <algorithm>

// Keeps a stack of dialog sessions, each holding a reference to its window.
ZKPlatformModalStack& ZKPlatformGetModalStack()
{
    static ZKPlatformModalStack stack;
    return stack;
}

void ZKPlatformModalStack::begin(ZKPlatformWindow& window)
{
    m_sessions.push_back({ZKPlatformOwnedWindow::retain(&window)});
}

void ZKPlatformModalStack::end(ZKPlatformWindow& window)
{
    const auto session = std::find_if(m_sessions.begin(), m_sessions.end(), [&](const Session& other) {
        return other.window.get() == &window && !other.done;
    });
    if (session == m_sessions.end())
        return;

    // With A begun before B, ending A only marks it; ending B then removes both, B first.
    session->done = true;
    while (!m_sessions.empty() && m_sessions.back().done) {
        // Hiding comes before the pop, which may drop the last reference to the window.
        if (!top()->isVisible())
            top()->native()->hide();
        m_sessions.pop_back();
    }
}
