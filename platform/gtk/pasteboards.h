// The clipboard, the primary selection, and both ends of drag and drop.
#pragma once

#include "platform/gtk/input_queue.h"

// Contents that this program offers on one of X11's selections, and reading what others offer there.
class ZKGtkSelection {
public:
    explicit ZKGtkSelection(GdkAtom selection) : m_clipboard(gtk_clipboard_get(selection)) {}
    ~ZKGtkSelection();

    std::vector<std::string> types();
    std::optional<std::string> read(const std::string& type);
    bool write(ZKPlatformPasteboardContents);
    bool isOwned() const { return m_owned; }
    void flush();

private:
    GtkClipboard* m_clipboard;
    ZKPlatformPasteboardContents m_contents;
    bool m_owned = false;
};

// Turns the drags over a widget into reports, and reads their data on demand.
class ZKGtkDropTarget {
public:
    ZKGtkDropTarget(ZKGtkEventQueue&, ZKToolkitWindowListener&, GtkWidget*);
    ~ZKGtkDropTarget();

    // The target that a drag is over; null when there is none.
    static ZKGtkDropTarget* current();
    std::vector<std::string> types() const;
    std::optional<std::string> read(const std::string& type);

private:
    void move(GdkDragContext*, ZKPlatformPoint, guint time);
    void leave();
    void drop(GdkDragContext*, guint time);

    ZKGtkEventQueue& m_queue;
    ZKToolkitWindowListener& m_listener;
    GtkWidget* m_widget;
    ZKGtkPtr<GdkDragContext> m_drag;
    guint m_time = 0;
    ZKPlatformDragOperation m_operation = kZKPlatformDragNone;
    bool m_awaitingData = false;
    std::optional<std::string> m_data;
};

// Returns when the drag has ended.
ZKPlatformDragOperation ZKGtkRunDrag(ZKGtkEventQueue&, GtkWidget* source, ZKPlatformDragOperation allowed,
                                     const ZKPlatformPasteboardContents&, const ZKGRaster* image,
                                     ZKPlatformPoint imageOffset);

std::optional<std::string> ZKGtkConvertImageToPNG(const std::string& bytes);
