// The display connection of a program with a user interface.
#include "desktop/screen_device.h"

#include "controls/field/field.h"
#include "controls/image/paint_tool_images.h"
#include "desktop/backdrop.h"
#include "desktop/event_handlers.h"
#include "desktop/native_menus.h"
#include "desktop/screen_images.h"
#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "image/bitmap_transforms.h"
#include "lang/mode_hooks.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "platform/core/cursor.h"
#include "platform/core/desktop.h"
#include "platform/core/input.h"
#include "platform/core/menu.h"
#include "platform/core/wait.h"
#include "render/appearance_globals.h"
#include "render/device_geometry.h"
#include "render/font_list.h"
#include "runloop/display_connection.h"
#include "runloop/event_queue.h"
#include "runloop/input_globals.h"
#include "runloop/notifications.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/window_settings.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/launch_globals.h"
#include "system/services.h"
#include "system/wait_descriptor.h"

#include <algorithm>

namespace {

// While run-loop actions are registered they are called at least this often, in seconds.
constexpr double kActionPeriod = 0.01;

// What is kept free around a decorated window when it is fitted to a display.
constexpr int32_t kTitleBarHeight = 22;
constexpr int32_t kPaletteTitleBarHeight = 13;
constexpr int32_t kEdgeMargin = 10;
// These two are what a window that is too large gives up when it is shrunk to the work area. They
// exceed the edge margin, so the shrunk window also keeps a little room on its near side.
constexpr int32_t kWidthAllowance = 20;
constexpr int32_t kHeightAllowance = 12;

// Takes 96 points to the inch. The callers cut the result to a whole number, so 1000 points, or
// 264.58 mm, are reported as 264.
constexpr double kMillimetresPerPoint = 25.4 / 96;
constexpr uint16_t kDirectColorClass = 5;
constexpr uint16_t kDepth = 32;

ZKColor colorFrom(ZKPlatformColor color)
{
    return {color.red, color.green, color.blue};
}

// The platform's kind of cursor images: black and white only, two colours of any kind, colour, colour with alpha.
ZKCursorAbilities cursorAbilitiesFrom(const ZKPlatformSystemProperties& system)
{
    // The order has to match the platform's numbers, since the value is cast straight to this
    // type. Two colours of any kind sets none of the three flags below.
    enum class Kind : uint32_t { BlackAndWhite, TwoColors, Color, ColorWithAlpha };
    auto kind = Kind(system.cursorImageSupport);
    ZKCursorAbilities abilities;
    abilities.maximumSize = int32_t(system.maximumCursorSize);
    abilities.blackAndWhiteOnly = kind == Kind::BlackAndWhite;
    abilities.color = kind == Kind::Color || kind == Kind::ColorWithAlpha;
    abilities.alpha = kind == Kind::ColorWithAlpha;
    return abilities;
}

ZKPlatformStandardCursor platformCursorFor(ZKStandardCursor cursor)
{
    switch (cursor) {
    case ZKStandardCursor::None:
        return ZKPlatformStandardCursor::None;
    case ZKStandardCursor::IBeam:
        return ZKPlatformStandardCursor::IBeam;
    case ZKStandardCursor::Arrow:
    case ZKStandardCursor::Hand:
    case ZKStandardCursor::Help:
        return ZKPlatformStandardCursor::Arrow;
    case ZKStandardCursor::Busy:
    case ZKStandardCursor::Watch:
        return ZKPlatformStandardCursor::Watch;
    default:
        // Relies on the order of the enumerators: what comes after Help becomes the watch, and
        // what is left before it the cross.
        return cursor > ZKStandardCursor::Help ? ZKPlatformStandardCursor::Watch : ZKPlatformStandardCursor::Cross;
    }
}

struct Span {
    int32_t start;
    int32_t length;
};

// Fits one axis of a window into its bounds. With bounds of 0 to 1000, a margin of 10 and an
// allowance of 20, a span at 900 of length 200 moves to 790 and ends at 990. One of length 1200
// shrinks to 980 and starts at 10. If it may not shrink it starts at 0 and runs over the far end,
// so the near edge stays reachable.
Span fitted(Span span, Span bounds, int32_t margin, int32_t allowance, bool mayResize)
{
    span.start = std::max(span.start, bounds.start);
    const int32_t limit = bounds.start + bounds.length - margin;
    if (span.start + span.length <= limit)
        return span;
    if (mayResize)
        span.length = std::min(span.length, std::max(bounds.length - allowance, 1));
    return {std::max(limit - span.length, bounds.start), span.length};
}

// Dispatching takes precedence over input for other windows. With neither option, input stays
// queued for a later wait.
ZKPlatformWaitInput waitInputFor(ZKWaitOptions options)
{
    if (options.dispatch)
        return ZKPlatformWaitInput::Dispatch;
    return options.otherWindowsInput ? ZKPlatformWaitInput::OtherWindows : ZKPlatformWaitInput::KeepQueued;
}

ZKPlatformWindow* activeFieldWindow()
{
    return gZKInput.activeField ? gZKInput.activeField->getWindow() : nullptr;
}

// Connects the engine's display interface to the platform layer. Most window calls go through
// `apply`, which ignores a null window. The central part is `wait`, which alternates turns of the
// engine's own work with waits for platform events; the mouse queries run through it too. The
// backdrop exists from `open` to `close`, and its methods must not be called outside that time.
class ZKMacScreenDevice final : public ZKDisplayConnection {
public:
    bool open() override;
    bool close(bool force) override;
    // Depends on the order of the features: those up to and including PrintDialogs are supported.
    bool hasFeature(ZKDisplayFeature feature) override { return feature <= ZKDisplayFeature::PrintDialogs; }
    ZKNameRef getDisplayName() override { return ZKNAME("local Mac"); }
    ZKNameRef getSystemName() override { return ZKNAME("Mac OS"); }
    ZKNameRef getVendor() override { return m_vendor.getOr(kZKEmptyName); }
    void* getNativeDisplay() override { return ZKPlatformGetNativeDisplay(); }
    ZKCharset getFontCharset(ZKStringRef font) override { return ZKMacGetFontCharset(font); }
    void loadSystemSettings() override;
    void loadStandardCursors();

    bool wait(double seconds, ZKWaitOptions options) override;
    void pingWait() override { ZKPlatformBreakWait(); }
    bool abortKey() override;

    // The first display in the list stands for the screen as a whole, here and in the height.
    uint16_t getWidth() override { return getDisplays().front().viewport.width; }
    uint16_t getHeight() override { return getDisplays().front().viewport.height; }
    uint16_t getWidthMM() override { return getWidth() * kMillimetresPerPoint; }
    uint16_t getHeightMM() override { return getHeight() * kMillimetresPerPoint; }
    uint16_t getMaxPoints() override { return INT16_MAX; }
    uint16_t getVisualClass() override { return kDirectColorClass; }
    uint16_t getDepth() override { return kDepth; }

    void openWindow(ZKPlatformWindow* window, bool overrideRedirect) override;
    void closeWindow(ZKPlatformWindow* window) override { apply(ZKPlatformHideWindow, window); }
    void destroyWindow(ZKPlatformWindow*& window) override;
    void raiseWindow(ZKPlatformWindow* window) override { apply(ZKPlatformRaiseWindow, window); }
    void iconifyWindow(ZKPlatformWindow* window) override { apply(ZKPlatformIconifyWindow, window); }
    void uniconifyWindow(ZKPlatformWindow* window) override { apply(ZKPlatformUniconifyWindow, window); }
    void setInputFocus(ZKPlatformWindow* window) override { apply(ZKPlatformFocusWindow, window); }
    void setWindowTitle(ZKPlatformWindow* window, ZKStringRef title) override
    {
        apply(ZKPlatformSetWindowTitle, window, title);
    }
    bool getWindowGeometry(ZKPlatformWindow* window, ZKRectangle& rect) override;
    void constrainWindowRect(ZKRectangle& rect, bool decorated, ZKWindowMode mode, bool mayResize) override;
    uint32_t getWindowId(ZKPlatformWindow* window) override { return window ? ZKPlatformGetWindowId(window) : 0; }
    ZKPlatformWindow* windowFromId(uint32_t id) override { return ZKPlatformGetWindowWithId(id); }

    // Covers the whole viewport of the first screen, not just its work area.
    void enableBackdrop() override { m_backdrop->show(ZKPlatformGetScreens().front().viewport); }
    void disableBackdrop() override { m_backdrop->hide(); }
    void configureBackdrop(ZKColor color, ZKPattern* pattern) override { m_backdrop->configure(color, pattern); }
    ZKImageBitmap* snapshot(const ZKRectangle* area, uint32_t windowId, ZKStringRef display,
                            const ZKPoint* size) override;

    ZKPoint queryMouse() override { return ZKPointFromPlatform(ZKPlatformGetMousePosition()); }
    void setMouse(ZKPoint point) override { ZKPlatformSetMousePosition(ZKPointToPlatform(point)); }
    ZKStack* getStackAtPoint(ZKPoint point) override;
    void grabPointer(ZKPlatformWindow* window) override { ZKPlatformGrabPointer(window); }
    void ungrabPointer() override { ZKPlatformUngrabPointer(); }
    bool getMouse(uint16_t button, bool& aborted) override;
    bool getMouseClick(uint16_t button, bool& aborted) override;
    bool getMultiClick() override { return gZKInput.tripleClick; }
    uint16_t queryModifiers() override;
    bool getKeysDown(ZKStringRef& keys) override;
    void flushEvents(ZKFlushedEvents kind) override;

    // Text input is configured for the window of the active field. Without an active field that
    // window is null and nothing happens.
    void activateIME(bool active) override { apply(ZKPlatformConfigureTextInputInWindow, activeFieldWindow(), active); }
    // The window passed in is not used; the active field's window is the one that is reset.
    void clearIME(ZKPlatformWindow*) override { apply(ZKPlatformResetTextInputInWindow, activeFieldWindow()); }
    uint32_t startDrag(ZKPlatformWindow* window, uint32_t allowed, ZKImage* image, const ZKPoint* offset) override;

    ZKPlatformCursor* createCursor(ZKImageBitmap* bitmap, ZKPoint hotSpot) override
    {
        return ZKCursorFromBitmap(bitmap, hotSpot);
    }
    void freeCursor(ZKPlatformCursor* cursor) override { ZKPlatformReleaseCursor(cursor); }
    void setCursor(ZKPlatformWindow* window, ZKPlatformCursor* cursor) override;
    void hideCursorUntilMouseMoves() override { ZKPlatformHideCursorUntilMouseMoves(); }

    void updateMenuBar(bool) override { ZKNativeMenubarUpdate(); }
    // The work areas of the displays are read again once the bar has changed.
    void hideMenuBar() override
    {
        ZKPlatformHideMenubar();
        clearDisplayCache();
    }
    void showMenuBar() override
    {
        ZKPlatformShowMenubar();
        clearDisplayCache();
    }

    void beep() override { ZKPlatformBeep(); }
    int32_t getBeepProperty(ZKBeepProperty property) override;

private:
    // The outcome of one turn of engine work: nothing ran, something ran, or the wait has to end
    // because of a quit or the abort key.
    enum class Turn { Quiet, Eventful, Stopped };

    template <typename Operation, typename... Arguments>
    static void apply(Operation operation, ZKPlatformWindow* window, Arguments... arguments)
    {
        if (window)
            operation(window, arguments...);
    }

    bool displaysCacheable() override { return true; }
    std::vector<ZKDisplayInfo> fetchDisplays(bool effective) override;
    Turn runEngineWork(ZKWaitOptions options, double& wakeUp);
    void releaseStandardCursors();

    std::optional<ZKBackdrop> m_backdrop;
    ZKRef<ZKNameRef> m_vendor;
};

// On failure the platform's reason becomes the result, and nothing below has been set up. On
// success the system's colours, click interval, caret period and cursor abilities are copied into
// the engine's globals.
bool ZKMacScreenDevice::open()
{
    std::string failure;
    if (!ZKPlatformOpenDesktop(kZKPlatformHandlers, gZKLaunch.displayName, failure)) {
        ZKResultSetValue(ZKStringFromUTF8(failure));
        return false;
    }

    // Colour channels have 16 bits, so this is a little over half of the full level.
    constexpr uint16_t kGrayLevel = 0x8888;
    m_gray = {kGrayLevel, kGrayLevel, kGrayLevel};
    m_background = kZKColorWhite;

    const ZKPlatformSystemProperties system = ZKPlatformGetSystemProperties();
    gZKAppearance.hiliteColor.color = colorFrom(system.selectionColor);
    gZKAppearance.accentColor.color = colorFrom(system.accentColor);
    gZKInputSettings.doubleClickInterval = system.doubleClickInterval;
    gZKInputSettings.blinkRate = system.caretBlinkPeriod;
    gZKCursorAbilities = cursorAbilitiesFrom(system);
    m_vendor = ZKNameFromString(ZKStringFromUTF8(ZKPlatformGetServerVendor()));
    m_backdrop.emplace();
    // The tools' cursors and those that scripts choose by number.
    loadStandardCursors();
    ZKImageSetupPaintToolImages();
    return true;
}

bool ZKMacScreenDevice::close(bool)
{
    // The menus, cursors and backdrop are objects of the platform, so they are let go before the
    // desktop is closed.
    ZKNativeMenusFinalize();
    releaseStandardCursors();
    m_backdrop.reset();
    m_vendor = nullptr;
    ZKPlatformCloseDesktop();
    return true;
}

void ZKMacScreenDevice::releaseStandardCursors()
{
    // Each slot is cleared as its cursor is released, so that no slot is left pointing to a freed
    // one.
    for (ZKPlatformCursor*& cursor : gZKCursors.standard)
        ZKPlatformReleaseCursor(std::exchange(cursor, nullptr));
}

void ZKMacScreenDevice::loadSystemSettings()
{
    // The references come first, so that nothing still points to a standard cursor when it is
    // released.
    gZKDispatch->clearCursorReferences();
    releaseStandardCursors();
    loadStandardCursors();
    // The brush, eraser and spray can show their tips.
    ZKImageSetupPaintToolImages();
}

// Fills each slot from the image with the same number, and falls back on a platform cursor when
// there is none. The slots are overwritten without a release, so a reload has to call
// releaseStandardCursors first.
void ZKMacScreenDevice::loadStandardCursors()
{
    for (uint32_t id = 0; id < kZKStandardCursorCount; ++id) {
        ZKPlatformCursor*& cursor = gZKCursors.standard[id];
        cursor = ZKCursorFromImageId(id);
        if (!cursor)
            ZKPlatformCreateStandardCursor(platformCursorFor(static_cast<ZKStandardCursor>(id)), cursor);
    }
}

// At most one message or queued event, so that timers and the user take turns.
ZKMacScreenDevice::Turn ZKMacScreenDevice::runEngineWork(ZKWaitOptions options, double& wakeUp)
{
    runRunloopActions();
    ZKDeliverPendingSignals();
    if (abortKey())
        return Turn::Stopped;
    // A notification ends the turn just when the caller waits for any event. Otherwise the idle
    // work and the messages still get their chance.
    if (ZKNotifyDispatch(options.dispatch) && options.anyEvent)
        return Turn::Eventful;

    ZKModeIdleHook();
    // `wakeUp` comes in as the deadline of the wait and is moved forward to the next idle work
    // here. handlePendingMessages receives it too, together with the current time.
    wakeUp = std::min(wakeUp, ZKModeNextIdleWork());
    double now = ZKServicesGetCurrentTime();
    // The event queue is tried just when no message was handled and the caller allows dispatching.
    // That order puts messages before queued events.
    if (!handlePendingMessages(now, wakeUp, options) && !(options.dispatch && ZKEventQueueDispatchEvent()))
        return Turn::Quiet;
    return gZKRunLoop.quit ? Turn::Stopped : Turn::Eventful;
}

// Runs the engine until the time is up or, with `anyEvent`, until something has happened. The
// answer is true when the caller should give up, because of a quit or the abort key, and false
// otherwise. Even with zero seconds it does one turn and looks once for platform events, which is
// what the mouse queries count on.
bool ZKMacScreenDevice::wait(double seconds, ZKWaitOptions options)
{
    ZKDeletionPoolPush(options.dispatch);
    // Runs on every way out, the early return included: what is still to be drawn is drawn, and
    // then the pool is popped with the same argument as it was pushed. The depth, declared later,
    // has gone down again by then.
    ZKScopeGuard finish([&] {
        ZKProcessDeferredWork(kZKDeferredRedraw);
        ZKDeletionPoolPop(options.dispatch);
    });
    ZKScopedIncrement depth(gZKRunLoop.waitDepth);

    // A negative time counts as zero.
    const double deadline = ZKServicesGetCurrentTime() + std::max(seconds, 0.0);
    for (;;) {
        double wakeUp = deadline;
        const Turn turn = runEngineWork(options, wakeUp);
        if (turn == Turn::Stopped)
            return true;
        // Draws what the turn has changed before the thread goes to sleep, so the screen does not
        // lag behind for the length of the sleep.
        ZKProcessDeferredWork(kZKDeferredRedraw);

        const double now = ZKServicesGetCurrentTime();
        // The last turn is settled before the platform is asked, so the wait below still takes in
        // events that have arrived, with a sleep of zero.
        const bool isLastTurn = !(now < deadline) || (options.anyEvent && turn == Turn::Eventful);
        // What has just run may have queued more, which `wakeUp` does not know of.
        double sleep = isLastTurn || turn == Turn::Eventful || gZKRunLoop.quit ? 0 : std::min(wakeUp, deadline) - now;
        // The platform cannot announce when a run-loop action has work, so the sleep is cut to the
        // action period and the actions are called again. A sleep of zero stays zero.
        if (hasRunloopActions())
            sleep = std::min(sleep, kActionPeriod);

        const bool woken = ZKPlatformWaitForEvent(sleep, waitInputFor(options), ZKScopedWaitDescriptor::all());
        // Without `anyEvent` a wake-up just starts another turn, and the deadline stays where it
        // was. An event may have asked for a quit during the wait, hence the second look at the
        // flag.
        if (gZKRunLoop.quit || isLastTurn || (options.anyEvent && woken))
            return gZKRunLoop.quit;
    }
}

// Answers whether running work should stop. An abort that has already been requested counts at
// once. A key press counts when interrupts are allowed and the default stack does not forbid it;
// otherwise it is noted in `interrupted` and the work goes on.
bool ZKMacScreenDevice::abortKey()
{
    if (gZKAbortRequested)
        return true;
    if (!ZKAbortKeyWatcherCheck())
        return false;
    const ZKStack* stack = gZKStacks.defaultStack;
    if (gZKRunLoop.allowInterrupts && !(stack && stack->hasFlag(ZKStackFlag::CantAbort))) {
        ++gZKRunLoop.abortKeysTaken;
        return true;
    }
    gZKRunLoop.interrupted = true;
    return false;
}

// Both the viewport and the work area are in each entry, so the argument makes no difference.
// Displays are numbered from 0 in the platform's order, and the first one serves as the main
// display elsewhere in this class.
std::vector<ZKDisplayInfo> ZKMacScreenDevice::fetchDisplays(bool)
{
    std::vector<ZKDisplayInfo> displays;
    for (const ZKPlatformScreen& screen : ZKPlatformGetScreens()) {
        displays.push_back({static_cast<uint32_t>(displays.size()), ZKRectangleFromGIntegerRectangle(screen.viewport),
                            ZKRectangleFromGIntegerRectangle(screen.workarea), screen.backingScale});
    }
    return displays;
}

void ZKMacScreenDevice::openWindow(ZKPlatformWindow* window, bool)
{
    // The stack decides whether the window is shown as a sheet; for another mode, or a window
    // without a stack, the parent is null.
    const ZKStack* stack = window ? gZKDispatch->findStackOfWindow(window) : nullptr;
    const bool isSheet = stack && stack->getMode() == ZKWindowMode::Sheet;
    apply(ZKPlatformShowWindowAsSheet, window, isSheet ? stack->getParentWindow() : nullptr);
}

void ZKMacScreenDevice::destroyWindow(ZKPlatformWindow*& window)
{
    // Takes over the caller's reference and leaves the caller with null. The window is hidden
    // while it is still held, and let go at the end of the method.
    const auto owned = ZKPlatformOwnedWindow::adopt(std::exchange(window, nullptr));
    closeWindow(owned.get());
}

// Leaves `rect` as it was and answers false when there is no window.
bool ZKMacScreenDevice::getWindowGeometry(ZKPlatformWindow* window, ZKRectangle& rect)
{
    if (window)
        rect = ZKRectangleFromGIntegerRectangle(ZKPlatformGetWindowContentRect(window));
    return window != nullptr;
}

void ZKMacScreenDevice::constrainWindowRect(ZKRectangle& rect, bool decorated, ZKWindowMode mode, bool mayResize)
{
    // Modes that come before Modal are fitted to the first display; the others go to the display
    // chosen for their rectangle, or to the first one if there is none.
    const ZKDisplayInfo* display = mode < ZKWindowMode::Modal ? nullptr : getDisplayForRect(rect);
    const ZKRectangle bounds = (display ? *display : getDisplays().front()).workArea;

    // Just decorated document windows have a frame to allow for. For all others the title bar,
    // margin and allowances are zero, so they may fill the work area to its edges.
    const bool hasFrame = decorated && ZKWindowModeIsDocument(mode);
    const int32_t titleBar = !hasFrame ? 0 : mode == ZKWindowMode::Palette ? kPaletteTitleBarHeight : kTitleBarHeight;
    const int32_t margin = hasFrame ? kEdgeMargin : 0;
    const Span across =
        fitted({rect.x, rect.width}, {bounds.x, bounds.width}, margin, hasFrame ? kWidthAllowance : 0, mayResize);
    // The content starts below the title bar, so its height is taken off the top of the bounds. A
    // work area from 25 with a height of 775 leaves an ordinary window 47 and 753, and a palette
    // 38 and 762.
    const Span down = fitted({rect.y, rect.height}, {bounds.y + titleBar, bounds.height - titleBar}, margin,
                             hasFrame ? kHeightAllowance : 0, mayResize);
    rect = ZKRectangleMake(across.start, down.start, across.length, down.length);
}

ZKImageBitmap* ZKMacScreenDevice::snapshot(const ZKRectangle* area, uint32_t windowId, ZKStringRef, const ZKPoint* size)
{
    ZKPlatformSnapshotSize wanted;
    // Negative sizes become zero, as the cast would turn them into huge numbers.
    if (size)
        wanted = {uint32_t(std::max<int16_t>(size->x, 0)), uint32_t(std::max<int16_t>(size->y, 0))};
    // Drawing that is still put off would be missing from the picture.
    ZKProcessDeferredWork(kZKDeferredRedraw);

    ZKGOwnedImage picture;
    // Without an area the user picks one, inside the given window if there is an id and otherwise
    // anywhere on the screen. With an area the picture is taken at once.
    if (!area)
        picture = windowId ? ZKPlatformScreenSnapshotOfWindowArea(windowId, wanted)
                           : ZKPlatformScreenSnapshotOfUserArea(wanted);
    else if (windowId)
        picture = ZKPlatformScreenSnapshotOfWindow(windowId, ZKRectangleToGIntegerRectangle(*area), wanted);
    else
        picture = ZKPlatformScreenSnapshot(ZKRectangleToGIntegerRectangle(*area), wanted);
    return ZKBitmapFromSnapshot(picture.get());
}

ZKStack* ZKMacScreenDevice::getStackAtPoint(ZKPoint point)
{
    const ZKPlatformWindow* window = ZKPlatformGetWindowAtPoint(ZKPointToPlatform(point));
    return window ? gZKDispatch->findStackOfWindow(window) : nullptr;
}

// Scripts poll the mouse in tight loops, which have to show what they draw and must be open to the abort key.
bool ZKMacScreenDevice::getMouse(uint16_t button, bool& aborted)
{
    // Without the dispatch option the wait leaves input in the queue, so polling does not take
    // clicks away from the handlers that come later.
    aborted = wait(0, {});
    return ZKPlatformGetMouseButtonState(button);
}

bool ZKMacScreenDevice::getMouseClick(uint16_t button, bool& aborted)
{
    aborted = wait(0, {});
    const auto click = ZKPlatformGetMouseClick(button);
    ZKStack* stack = gZKStacks.mouseStack;
    // The click is reported in screen coordinates, while the click location belongs to a window.
    // It is recorded just when the mouse is over a stack that has a window, but the answer is true
    // for a click anywhere.
    if (click && stack && stack->getWindow())
        setClickLocation(stack, ZKPointFromPlatform(ZKPlatformMapPointFromScreenToWindow(stack->getWindow(), *click)));
    return click.has_value();
}

// While the modifiers are locked the stored ones count, not the keys that are really held down.
uint16_t ZKMacScreenDevice::queryModifiers()
{
    return areModifiersLocked() ? gZKInput.modifiers : ZKModifiersFromPlatform(ZKPlatformGetModifiersState());
}

bool ZKMacScreenDevice::getKeysDown(ZKStringRef& keys)
{
    ZKRef<ZKListRef> list;
    bool succeeded = ZKListCreateMutableWithCharDelimiter(',', list.out());
    // After one failure nothing more is appended and the answer is false. With the keys 97 and 98
    // down the result is "97,98", and with no key down it is an empty string.
    for (uint32_t symbol : ZKPlatformGetKeyState())
        succeeded = succeeded && ZKListAppendUnsigned(list, symbol);
    return succeeded && ZKListCopyAsString(list, keys);
}

void ZKMacScreenDevice::flushEvents(ZKFlushedEvents kind)
{
    constexpr ZKPlatformEventKinds kAllKinds =
        kZKPlatformEventMouseDown | kZKPlatformEventMouseUp | kZKPlatformEventKeyDown | kZKPlatformEventKeyUp;
    // Each kind that scripts can name, with the platform events that it throws away. A kind that
    // is not in the table flushes nothing.
    constexpr std::pair<ZKFlushedEvents, ZKPlatformEventKinds> kKinds[] = {
        {ZKFlushedEvents::All, kAllKinds},
        {ZKFlushedEvents::MouseDown, kZKPlatformEventMouseDown},
        {ZKFlushedEvents::MouseUp, kZKPlatformEventMouseUp},
        {ZKFlushedEvents::KeyDown, kZKPlatformEventKeyDown},
        {ZKFlushedEvents::KeyUp, kZKPlatformEventKeyUp},
    };
    for (const auto& [flushed, events] : kKinds) {
        if (flushed == kind)
            ZKPlatformFlushEvents(events);
    }
}

uint32_t ZKMacScreenDevice::startDrag(ZKPlatformWindow* window, uint32_t allowed, ZKImage* image, const ZKPoint* offset)
{
    // Blocks until the drag is over, and the answer is the action that was carried out, turned
    // back into the engine's terms. Without an offset the image is placed at zero.
    const auto done = ZKRunDragWithImage(window, ZKDragActionsToPlatform(allowed), image, offset ? *offset : ZKPoint{});
    return static_cast<uint32_t>(ZKDragActionFromPlatform(done));
}

void ZKMacScreenDevice::setCursor(ZKPlatformWindow* window, ZKPlatformCursor* cursor)
{
    // During a drag over one of the stacks the cursor is left alone, so that it does not replace
    // the one that shows the drag. The dispatcher may not exist yet when a cursor is set.
    if (!gZKDispatch || !gZKDispatch->isDropTarget())
        apply(ZKPlatformSetWindowCursor, window, cursor);
}

int32_t ZKMacScreenDevice::getBeepProperty(ZKBeepProperty property)
{
    constexpr int32_t kLoudness = 100;
    constexpr int32_t kPitch = 1440;
    constexpr int32_t kDuration = 500;
    // The values are fixed, and any property other than loudness and pitch is answered with the
    // duration.
    return property == ZKBeepProperty::Loudness ? kLoudness : property == ZKBeepProperty::Pitch ? kPitch : kDuration;
}

} // namespace

// The device comes back unopened; `open` has to succeed before the backdrop, cursors and vendor
// are there to use.
std::unique_ptr<ZKDisplayConnection> ZKMacScreenDeviceCreate()
{
    return std::make_unique<ZKMacScreenDevice>();
}
