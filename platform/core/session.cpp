// The open desktop, as the sources of this folder share it: the toolkit, and the engine's callbacks.
#include "platform/core/session.h"

#include "foundation/system/plug_ins.h"
#include "platform/core/abort_watcher.h"
#include "platform/core/desktop.h"
#include "platform/core/menu.h"
#include "platform/core/modal_stack.h"
#include "platform/core/pointer.h"
#include "platform/core/window_object.h"

#include <algorithm>

namespace {

// The one state behind the functions below, and the listener that the toolkit is created with. It
// passes the toolkit's reports on to the pointer, the menu bar and the engine.
struct Session final : ZKToolkitListener {
    void handleActivation(bool nowActive) override
    {
        // The new state is stored before anyone is told, so windows that ask during
        // followActivation get the current answer. Repeats are dropped.
        if (std::exchange(active, nowActive) == nowActive)
            return;
        for (const ZKPlatformOwnedWindow& window : ZKPlatformWindow::all())
            window->followActivation();
        active ? callbacks->applicationResume() : callbacks->applicationSuspend();
    }

    void handleScreensChange() override { callbacks->screenParametersChanged(); }
    void handleModifiers(ZKPlatformModifiers modifiers) override { ZKPlatformGetPointer().setModifiers(modifiers); }
    ZKToolkitMenu handleMenubarOpen(uint32_t index) override { return ZKPlatformOpenMenubarMenu(index); }
    void handleMenubarChoice(const ZKToolkitMenuPath& path) override { ZKPlatformChooseMenubarItem(path); }

    std::unique_ptr<ZKToolkit> toolkit;
    const ZKPlatformCallbacks* callbacks = nullptr;
    std::vector<ZKPlatformOwnedWindow> heldWindows;
    // Starts as true, so a first report of being active changes nothing and sends no resume.
    bool active = true;
};

Session gSession;

} // namespace

bool ZKPlatformOpenDesktop(const ZKPlatformCallbacks& callbacks, const std::string& displayName, std::string& failure)
{
    // The toolkit links far more than a run calls, so its references are bound as they are first called. It is never
    // closed, since toolkits leave threads and handlers behind.
    auto* create = reinterpret_cast<ZKToolkitCreateFunction*>(
        ZKSPlugInOpen(kZKToolkitFileName, kZKToolkitCreateName, failure, ZKSPlugInBinding::AtFirstCall));
    if (!create)
        return false;
    // An empty name is passed as null, which leaves the choice of display to the toolkit.
    std::unique_ptr<ZKToolkit> toolkit(create(gSession, displayName.empty() ? nullptr : displayName.c_str()));
    if (!toolkit) {
        failure = "can't open the display (-ui runs without one)";
        return false;
    }
    // Comes before the watcher starts, so that the toolkit and callbacks are in place by the time
    // it can ask for an abort check.
    ZKPlatformAdoptToolkit(std::move(toolkit), callbacks);
    ZKAbortKeyWatcherStart(callbacks.requestAbortCheck);
    return true;
}

// The callbacks are kept by address, so the caller's object must outlive every report. The toolkit
// becomes the session's own.
void ZKPlatformAdoptToolkit(std::unique_ptr<ZKToolkit> toolkit, const ZKPlatformCallbacks& callbacks)
{
    gSession.toolkit = std::move(toolkit);
    gSession.callbacks = &callbacks;
}

// Takes things down in order of dependence: the watcher, the menu bar, the pointer and the modal
// stack let go first, then each window gives up its toolkit side, and the toolkit goes last.
// Without an open toolkit it does nothing.
void ZKPlatformCloseDesktop()
{
    if (!gSession.toolkit)
        return;
    ZKAbortKeyWatcherStop();
    ZKPlatformSetMenubar(nullptr);
    // A fresh value drops the pointer's hold on its windows without sending a leave or a release.
    ZKPlatformGetPointer() = {};
    ZKPlatformGetModalStack() = {};
    for (const ZKPlatformOwnedWindow& window : ZKPlatformWindow::all())
        window->unrealize();
    gSession.toolkit.reset();
}

bool ZKPlatformIsDesktopOpen()
{
    return gSession.toolkit != nullptr;
}

ZKToolkit* ZKPlatformGetToolkit()
{
    return gSession.toolkit.get();
}

// Valid only once a toolkit has been adopted. The callbacks stay set after the desktop closes.
const ZKPlatformCallbacks& ZKPlatformGetCallbacks()
{
    return *gSession.callbacks;
}

bool ZKPlatformIsApplicationActive()
{
    return gSession.active;
}

// A window is listed once over all pools. If an outer pool already holds it, it stays until that
// one ends, not the inner one.
void ZKPlatformHoldWindow(ZKPlatformWindow* window)
{
    auto& held = gSession.heldWindows;
    if (std::none_of(held.begin(), held.end(), [&](const auto& other) { return other.get() == window; }))
        held.push_back(ZKPlatformOwnedWindow::retain(window));
}

ZKPlatformHoldPool::ZKPlatformHoldPool() : m_start(gSession.heldWindows.size()) {}

// Pools must nest, since each cuts the list back to its length at the start: with 2 windows then
// and 5 now, the last 3 go, newest first.
ZKPlatformHoldPool::~ZKPlatformHoldPool()
{
    while (gSession.heldWindows.size() > m_start) {
        // Taken off the list before it is let go, because deleting a window may itself hold others
        // and change the list. The loop reads the size again and releases those too.
        const ZKPlatformOwnedWindow last = std::move(gSession.heldWindows.back());
        gSession.heldWindows.pop_back();
    }
}
