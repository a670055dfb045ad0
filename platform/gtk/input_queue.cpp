// The user's input, taken from GDK as it arrives and handed to GTK one event at a time when the engine asks.
#include "platform/gtk/input_queue.h"

#include "platform/gtk/keyboard.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Enough turns of GLib's loop to read a burst of events, without being held up by a source that is always ready.
constexpr int kMostTurns = 256;

// Set on the toplevel widgets of the engine's windows.
constexpr char kEngineWindowKey[] = "vexel-engine-window";

bool isInput(const GdkEvent* event)
{
    switch (event->type) {
    case GDK_DELETE:
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
    case GDK_FOCUS_CHANGE:
    case GDK_SCROLL:
    case GDK_GRAB_BROKEN:
    case GDK_DRAG_ENTER:
    case GDK_DRAG_LEAVE:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
        return true;
    default:
        return false;
    }
}

bool isAbortKey(const GdkEvent* event)
{
    return event->type == GDK_KEY_PRESS && event->key.keyval == GDK_KEY_period && (event->key.state & GDK_CONTROL_MASK);
}

// An event that names no window is taken for the engine's, so that it waits rather than reaches a script early.
bool isForEngineWindow(const GdkEvent* event)
{
    if (!event->any.window)
        return true;
    gpointer widget = nullptr;
    gdk_window_get_user_data(gdk_window_get_toplevel(event->any.window), &widget);
    return widget && g_object_get_data(G_OBJECT(widget), kEngineWindowKey);
}

bool isDrag(const GdkEvent* event)
{
    switch (event->type) {
    case GDK_DRAG_ENTER:
    case GDK_DRAG_LEAVE:
    case GDK_DRAG_MOTION:
    case GDK_DROP_START:
        return true;
    default:
        return false;
    }
}

// While a widget of the toolkit's own holds the grab, as a menu or a modal dialog does, the toolkit hands it the
// input meant for the engine's windows, and a click outside a menu closes it. Drags still go to the window under
// them.
bool isServed(const GdkEvent* event, ZKToolkitServed served)
{
    if (served == ZKToolkitServed::All || !isForEngineWindow(event))
        return true;
    return gtk_grab_get_current() && !isDrag(event);
}

ZKPlatformEventKinds kindOf(const GdkEvent* event)
{
    switch (event->type) {
    case GDK_BUTTON_PRESS:
        return kZKPlatformEventMouseDown;
    case GDK_BUTTON_RELEASE:
        return kZKPlatformEventMouseUp;
    case GDK_KEY_PRESS:
        return kZKPlatformEventKeyDown;
    case GDK_KEY_RELEASE:
        return kZKPlatformEventKeyUp;
    default:
        return 0;
    }
}

// One turn of GLib's loop that also ends when one of the descriptors can be read or the time is up. It polls by
// itself rather than through a source of its own, since adding or removing a source's descriptors wakes the loop at
// once, which would make every sleep a busy loop.
void sleepOnce(double duration, std::span<const int> descriptors)
{
    GMainContext* context = g_main_context_default();
    gint priority = 0;
    g_main_context_prepare(context, &priority);

    std::vector<GPollFD> polled(8);
    gint timeout = -1;
    gint count;
    while ((count = g_main_context_query(context, priority, &timeout, polled.data(), gint(polled.size()))) >
           gint(polled.size()))
        polled.resize(count);
    polled.resize(count);
    for (int descriptor : descriptors)
        polled.push_back({descriptor, G_IO_IN, 0});

    const auto wanted = static_cast<gint>(std::min(std::ceil(duration * 1000), double(INT_MAX)));
    timeout = timeout < 0 ? wanted : std::min(timeout, wanted);
    g_poll(polled.data(), polled.size(), timeout);
    g_main_context_check(context, priority, polled.data(), count);
    g_main_context_dispatch(context);
}

} // namespace

ZKGtkEventQueue::ZKGtkEventQueue(ZKToolkitListener& listener) : m_listener(listener)
{
    // Owned by this thread, the context does not wake itself each time that an alarm is attached to it, which would
    // turn every sleep into a busy loop.
    g_main_context_acquire(nullptr);
    gdk_event_handler_set([](GdkEvent* event, gpointer self) { static_cast<ZKGtkEventQueue*>(self)->receive(event); },
                          this, nullptr);
}

ZKGtkEventQueue::~ZKGtkEventQueue()
{
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
    g_main_context_release(nullptr);
}

void ZKGtkEventQueue::receive(GdkEvent* event)
{
    // Clicks are counted by the pointer model, and by GTK's own gestures.
    if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS)
        return;
    if (!isInput(event))
        return gtk_main_do_event(event);
    // A dialog of the toolkit's that runs a loop of its own from a callback, as the file chooser does to ask whether
    // to replace a file, waits for its input there: queued, it would never come back to it.
    if (g_main_depth() > 1 && !isForEngineWindow(event))
        return deliver(event);

    m_abortKeyPressed |= isAbortKey(event);
    const GdkEvent* last = m_entries.empty() ? nullptr : m_entries.back().event.get();
    if (last && event->type == GDK_MOTION_NOTIFY && last->type == event->type && last->any.window == event->any.window)
        m_entries.pop_back();
    m_entries.push_back({ZKGtkEvent(gdk_event_copy(event))});
}

void ZKGtkEventQueue::collect(double duration, std::span<const int> descriptors)
{
    if (duration > 0)
        sleepOnce(duration, descriptors);
    for (int turn = 0; turn < kMostTurns && g_main_context_iteration(nullptr, FALSE); ++turn) {
    }
}

void ZKGtkEventQueue::markEngineWindow(GtkWidget* toplevel)
{
    g_object_set_data(G_OBJECT(toplevel), kEngineWindowKey, toplevel);
}

// The tasks report to the engine, and so may run scripts.
bool ZKGtkEventQueue::servesTasks(ZKToolkitServed served) const
{
    return !m_holdingTasks && served == ZKToolkitServed::All;
}

std::deque<ZKGtkEventQueue::Entry>::const_iterator ZKGtkEventQueue::next(ZKToolkitServed served) const
{
    return std::find_if(m_entries.begin(), m_entries.end(), [this, served](const Entry& entry) {
        return entry.event ? isServed(entry.event.get(), served) : servesTasks(served);
    });
}

bool ZKGtkEventQueue::hasEvent(ZKToolkitServed served) const
{
    return (servesTasks(served) && !m_firstTasks.empty()) || next(served) != m_entries.end();
}

void ZKGtkEventQueue::dispatch(ZKToolkitServed served)
{
    if (servesTasks(served) && !m_firstTasks.empty()) {
        const Entry entry = std::move(m_firstTasks.front());
        m_firstTasks.pop_front();
        return entry.task();
    }
    const auto position = m_entries.begin() + (next(served) - m_entries.cbegin());
    const Entry entry = std::move(*position);
    m_entries.erase(position);
    entry.event ? deliver(entry.event.get()) : entry.task();
}

void ZKGtkEventQueue::deliver(GdkEvent* event)
{
    if (event->any.window && gdk_window_is_destroyed(event->any.window))
        return;
    if (const guint32 time = gdk_event_get_time(event); time != GDK_CURRENT_TIME)
        m_eventTime = time;
    if (event->type == GDK_BUTTON_PRESS)
        m_lastPress.reset(gdk_event_copy(event));
    else if (event->type == GDK_BUTTON_RELEASE)
        m_lastPress.reset();

    if (const auto modifiers = ZKGtkModifiersAfter(event))
        m_listener.handleModifiers(*modifiers);
    gtk_main_do_event(event);
}

void ZKGtkEventQueue::post(const void* owner, std::function<void()> task)
{
    m_entries.push_back({nullptr, owner, std::move(task)});
}

void ZKGtkEventQueue::postFirst(const void* owner, std::function<void()> task)
{
    m_firstTasks.push_back({nullptr, owner, std::move(task)});
}

void ZKGtkEventQueue::cancelTasksOf(const void* owner)
{
    const auto isOwned = [&](const Entry& entry) { return entry.owner == owner; };
    std::erase_if(m_entries, isOwned);
    std::erase_if(m_firstTasks, isOwned);
}

void ZKGtkEventQueue::runUntil(const std::function<bool()>& done, Tasks tasks)
{
    const bool wasHoldingTasks = std::exchange(m_holdingTasks, tasks == Tasks::Held);
    while (!done()) {
        if (hasEvent(ZKToolkitServed::All))
            dispatch(ZKToolkitServed::All);
        else
            g_main_context_iteration(nullptr, TRUE);
    }
    m_holdingTasks = wasHoldingTasks;
}

void ZKGtkEventQueue::flush(ZKPlatformEventKinds kinds)
{
    collect(0, {});
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.event && (kindOf(entry.event.get()) & kinds); });
}

std::optional<ZKPlatformPoint> ZKGtkEventQueue::takeClick(std::optional<uint32_t> button)
{
    auto matching = [&button](GdkEventType type) {
        return [&button, type](const Entry& entry) {
            return entry.event && entry.event->type == type &&
                   (!button || ZKGtkMapButton(entry.event->button.button) == *button);
        };
    };

    collect(0, {});
    const auto press = std::find_if(m_entries.begin(), m_entries.end(), matching(GDK_BUTTON_PRESS));
    if (press == m_entries.end())
        return std::nullopt;
    button = ZKGtkMapButton(press->event->button.button);
    const auto release = std::find_if(press, m_entries.end(), matching(GDK_BUTTON_RELEASE));
    if (release == m_entries.end())
        return std::nullopt;

    const ZKPlatformPoint location = {int32_t(release->event->button.x_root), int32_t(release->event->button.y_root)};
    const GdkEvent* taken[] = {press->event.get(), release->event.get()};
    const auto end = std::next(release);
    m_entries.erase(std::remove_if(m_entries.begin(), end,
                                   [&](const Entry& entry) {
                                       const GdkEvent* event = entry.event.get();
                                       return event && (event == taken[0] || event == taken[1] ||
                                                        event->type == GDK_MOTION_NOTIFY);
                                   }),
                    end);
    return location;
}

bool ZKGtkEventQueue::takeAbortKey()
{
    return std::exchange(m_abortKeyPressed, false);
}
