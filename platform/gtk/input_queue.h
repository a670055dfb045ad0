// The user's input, taken from GDK as it arrives and handed to GTK one event at a time when the engine asks.
//
// So scripts run only inside dispatch(), never inside one of GLib's event sources, and may wait for further events.
// What GTK reports from its own sources is posted here as a task.
#pragma once

#include "platform/core/toolkit.h"
#include "platform/gtk/glib_support.h"

#include <deque>

class ZKGtkEventQueue {
public:
    explicit ZKGtkEventQueue(ZKToolkitListener&);
    ~ZKGtkEventQueue();

    // Marks a toplevel as one of the engine's windows, whose input waits while only other windows are served.
    static void markEngineWindow(GtkWidget* toplevel);

    void collect(double duration, std::span<const int> descriptors);
    bool hasEvent(ZKToolkitServed) const;
    void dispatch(ZKToolkitServed);

    void post(const void* owner, std::function<void()> task);
    // Runs the task before everything that waits, as the next thing after the event being delivered: for what that
    // event changed, which the events that came after it must see. A window's focus comes in before the keys typed
    // into it, and the engine reads those keys as meant for a window that has the focus.
    void postFirst(const void* owner, std::function<void()> task);
    void cancelTasksOf(const void* owner);

    // Dispatches until the condition holds. With the tasks held, only GTK's own widgets are served, as by a menu.
    enum class Tasks : bool { Held, Run };
    void runUntil(const std::function<bool()>& done, Tasks tasks);
    bool isHoldingTasks() const { return m_holdingTasks; }

    void flush(ZKPlatformEventKinds);
    std::optional<ZKPlatformPoint> takeClick(std::optional<uint32_t> button);
    bool takeAbortKey();

    uint32_t eventTime() const { return m_eventTime; }
    // The press that a menu or a drag starts from; null when no button is down.
    GdkEvent* lastPress() const { return m_lastPress.get(); }

private:
    struct Entry {
        ZKGtkEvent event; // Null for a task.
        const void* owner = nullptr;
        std::function<void()> task;
    };

    void receive(GdkEvent*);
    void deliver(GdkEvent*);
    bool servesTasks(ZKToolkitServed) const;
    std::deque<Entry>::const_iterator next(ZKToolkitServed) const;

    ZKToolkitListener& m_listener;
    std::deque<Entry> m_entries;
    std::deque<Entry> m_firstTasks; // Served before m_entries, unless tasks are held.
    ZKGtkEvent m_lastPress;
    uint32_t m_eventTime = 0;
    bool m_abortKeyPressed = false;
    bool m_holdingTasks = false;
};
