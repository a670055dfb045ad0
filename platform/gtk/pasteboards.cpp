// The clipboard, the primary selection, and both ends of drag and drop.
#include "platform/gtk/pasteboards.h"

#include <algorithm>
#include <utility>

namespace {

using TargetList = ZKGtkPtr<GtkTargetList, gtk_target_list_unref>;
using SelectionData = ZKGtkPtr<GtkSelectionData, gtk_selection_data_free>;

constexpr int kBitsPerByte = 8;
// Bounds the wait in ZKGtkDropTarget::read, so a drag source that does not answer holds the
// program for five seconds at the longest stretch between its events.
constexpr guint kDataTimeout = 5000; // Milliseconds.

// Both directions of the mapping read this table, so an operation added here is understood by
// actionsOf and operationOf alike.
constexpr std::pair<ZKPlatformDragOperation, GdkDragAction> kActions[] = {
    {kZKPlatformDragCopy, GDK_ACTION_COPY},
    {kZKPlatformDragLink, GDK_ACTION_LINK},
    {kZKPlatformDragMove, GDK_ACTION_MOVE},
};

ZKGtkDropTarget* gCurrentTarget = nullptr;

// Translates a set of operations bit by bit: copy and move together give GDK_ACTION_COPY |
// GDK_ACTION_MOVE. No operation gives 0, which ZKGtkDropTarget::move sends to the source as a
// refusal.
GdkDragAction actionsOf(ZKPlatformDragOperation operations)
{
    int actions = 0;
    for (const auto& [operation, action] : kActions)
        actions |= operations & operation ? action : 0;
    return GdkDragAction(actions);
}

// Expects the single action a finished drag settled on. A combination, or an action outside the
// table such as GDK_ACTION_ASK, equals no entry and comes out as none.
ZKPlatformDragOperation operationOf(GdkDragAction chosen)
{
    for (const auto& [operation, action] : kActions) {
        if (action == chosen)
            return operation;
    }
    return kZKPlatformDragNone;
}

GdkAtom atomOf(const std::string& type)
{
    return gdk_atom_intern(type.c_str(), FALSE);
}

// A target's number is the index of its entry.
TargetList targetsOf(const ZKPlatformPasteboardContents& contents)
{
    TargetList targets(gtk_target_list_new(nullptr, 0));
    // Text is registered under GTK's whole family of text names, all with the same index, so a
    // request for any of them leads back to the one entry in contents.
    for (guint index = 0; index < contents.size(); ++index) {
        if (contents[index].type == kZKPlatformTypeText)
            gtk_target_list_add_text_targets(targets.get(), index);
        else
            gtk_target_list_add(targets.get(), atomOf(contents[index].type), 0, index);
    }
    return targets;
}

// Answers a request for one entry. Text goes through GTK, which converts it to the encoding the
// requester asked for; other types go out as they are, in units of 8 bits.
void supply(const ZKPlatformPasteboardEntry& entry, GtkSelectionData* data)
{
    if (entry.type == kZKPlatformTypeText)
        gtk_selection_data_set_text(data, entry.bytes.data(), entry.bytes.size());
    else
        gtk_selection_data_set(data, gtk_selection_data_get_target(data), kBitsPerByte,
                               reinterpret_cast<const guchar*>(entry.bytes.data()), entry.bytes.size());
}

std::optional<std::string> bytesOf(GtkSelectionData* data)
{
    // GTK marks a failed request with a negative length. A length of 0 is an answer, and gives an
    // empty string rather than nullopt.
    if (!data || gtk_selection_data_get_length(data) < 0)
        return std::nullopt;
    // Comes back null unless the data has a text target, and then the raw bytes below are used.
    // Text ends at its first null byte, while raw data keeps its null bytes because its length is
    // passed along.
    if (const ZKGtkPtr<guchar, g_free> text{gtk_selection_data_get_text(data)})
        return reinterpret_cast<const char*>(text.get());
    return std::string(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
                       gtk_selection_data_get_length(data));
}

// X11's several names for text become one, and what is no MIME type, such as TARGETS, is left out.
std::vector<std::string> typesOf(std::span<GdkAtom> targets)
{
    std::vector<std::string> types;
    // The first appearance of a type decides its place, so the order in which the owner offers its
    // types is kept.
    for (GdkAtom& target : targets) {
        const std::string type =
            gtk_targets_include_text(&target, 1) ? kZKPlatformTypeText : ZKGtkText(gdk_atom_name(target)).get();
        if (type.find('/') != std::string::npos && std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    }
    return types;
}

} // namespace

// GTK holds a raw pointer to this object for the callbacks set in write. Clearing makes it drop
// that pointer, and is done only while the contents are ours, so that another program's are left
// alone.
ZKGtkSelection::~ZKGtkSelection()
{
    if (m_owned)
        gtk_clipboard_clear(m_clipboard);
}

std::vector<std::string> ZKGtkSelection::types()
{
    GdkAtom* targets = nullptr;
    gint count = 0;
    // GTK waits for the answer by running the main loop, so other events and timers may be handled
    // before this returns. The same holds for the waits in read.
    if (!gtk_clipboard_wait_for_targets(m_clipboard, &targets, &count))
        return {};
    const ZKGtkPtr<GdkAtom, g_free> owner(targets);
    return typesOf({targets, size_t(count)});
}

std::optional<std::string> ZKGtkSelection::read(const std::string& type)
{
    // The temporary owner frees the selection data at the end of this statement, after bytesOf has
    // copied the bytes out. A failed request gives null, which bytesOf turns into nullopt.
    if (type != kZKPlatformTypeText)
        return bytesOf(SelectionData(gtk_clipboard_wait_for_contents(m_clipboard, atomOf(type))).get());
    const ZKGtkText text(gtk_clipboard_wait_for_text(m_clipboard));
    return text ? std::optional<std::string>(text.get()) : std::nullopt;
}

bool ZKGtkSelection::write(ZKPlatformPasteboardContents contents)
{
    // Emptying the clipboard means taking it from its owner, with nothing to offer but our own mark.
    if (contents.empty())
        contents.push_back({kZKPlatformTypePrivate, ""});

    gint count = 0;
    GtkTargetEntry* table = gtk_target_table_new_from_list(targetsOf(contents).get(), &count);
    // Nothing is handed over when the clipboard is claimed. GTK calls this later, for each
    // request, with the index that targetsOf gave the entry, so m_contents must keep its order for
    // as long as the clipboard is ours.
    GtkClipboardGetFunc get = [](GtkClipboard*, GtkSelectionData* data, guint index, gpointer self) {
        supply(static_cast<ZKGtkSelection*>(self)->m_contents[index], data);
    };
    GtkClipboardClearFunc lost = [](GtkClipboard*, gpointer self) {
        static_cast<ZKGtkSelection*>(self)->m_owned = false;
    };
    // If our earlier contents are being replaced, GTK calls lost for them during this call. Taking
    // m_owned from the result afterwards puts it right again.
    m_owned = gtk_clipboard_set_with_data(m_clipboard, table, count, get, lost, this);
    m_contents = std::move(contents);
    gtk_target_table_free(table, count);
    return m_owned;
}

void ZKGtkSelection::flush()
{
    if (!m_owned)
        return;
    // No list of targets means that all of them may be stored. The store then hands the contents
    // to the clipboard manager, if one runs, so that they outlive this program.
    gtk_clipboard_set_can_store(m_clipboard, nullptr, 0);
    gtk_clipboard_store(m_clipboard);
}

ZKGtkDropTarget::ZKGtkDropTarget(ZKGtkEventQueue& queue, ZKToolkitWindowListener& listener, GtkWidget* widget)
    : m_queue(queue), m_listener(listener), m_widget(widget)
{
    // Without defaults, targets or actions GTK does nothing by itself: the handlers below answer
    // each motion and finish each drop.
    gtk_drag_dest_set(widget, GtkDestDefaults{}, nullptr, 0, GdkDragAction{});
    // Asks for motion reports even though no target was registered that could match what the
    // source offers.
    gtk_drag_dest_set_track_motion(widget, TRUE);
    ZKGtkConnect(widget, "drag-motion", [this](GdkDragContext* drag, int x, int y, guint time) -> gboolean {
        if (m_listener.acceptsInput())
            move(drag, {x, y}, time);
        // True claims the drag for this widget. It stays false while the listener takes no input
        // and no drag has been entered.
        return m_drag != nullptr;
    });
    // GTK also reports a leave just before a drop, which then takes the task back.
    ZKGtkConnect(widget, "drag-leave", [this](GdkDragContext*, guint) { m_queue.post(this, [this] { leave(); }); });
    ZKGtkConnect(widget, "drag-drop", [this](GdkDragContext* drag, int, int, guint time) -> gboolean {
        drop(drag, time);
        return TRUE;
    });
    // Only stores the answer and lowers the flag; the loop in read, which is waiting for both,
    // then goes on.
    ZKGtkConnect(widget, "drag-data-received", [this](GdkDragContext*, int, int, GtkSelectionData* data, guint, guint) {
        m_data = bytesOf(data);
        m_awaitingData = false;
    });
}

// A posted leave and the static pointer both refer to this object, so neither may outlast it.
ZKGtkDropTarget::~ZKGtkDropTarget()
{
    m_queue.cancelTasksOf(this);
    if (gCurrentTarget == this)
        gCurrentTarget = nullptr;
}

ZKGtkDropTarget* ZKGtkDropTarget::current()
{
    return gCurrentTarget;
}

void ZKGtkDropTarget::move(GdkDragContext* drag, ZKPlatformPoint position, guint time)
{
    // Set before the listener is called, since its handlers may call read, which passes this time
    // to GTK.
    m_time = time;
    if (gCurrentTarget != this || m_drag.get() != drag) {
        // The former target's leave may still be waiting in the queue. Calling it here keeps the
        // order the listeners see: the old one is left before the new one is entered.
        if (gCurrentTarget)
            gCurrentTarget->leave();
        m_drag.reset(GDK_DRAG_CONTEXT(g_object_ref(drag)));
        // Set before the enter is reported, so that the listener can already reach the drag's
        // types and data through current().
        gCurrentTarget = this;
        // GTK knows the source widget only if it belongs to this program; null therefore means a
        // drag from outside.
        m_listener.handleDragEnter(gtk_drag_get_source_widget(drag) == nullptr);
    }
    // A motion proves that the drag is still here, so a leave posted earlier must not end it.
    m_queue.cancelTasksOf(this);
    m_operation = m_listener.handleDragMove(position);
    gdk_drag_status(drag, actionsOf(m_operation), time);
}

void ZKGtkDropTarget::leave()
{
    m_queue.cancelTasksOf(this);
    // Taking m_drag out makes a second call harmless, so the listener hears of one leave for one
    // enter, whether it comes from the queue or from another target's move.
    if (!std::exchange(m_drag, nullptr))
        return;
    gCurrentTarget = nullptr;
    m_listener.handleDragLeave();
}

void ZKGtkDropTarget::drop(GdkDragContext* drag, guint time)
{
    m_queue.cancelTasksOf(this);
    m_time = time;
    // The listener is asked while m_drag is still set, because it reads the dropped data from
    // there. It hears of the drop even if its last answer was none, but the source is then told
    // that the drop failed.
    const bool accepted = m_drag && m_listener.handleDragDrop() && m_operation != kZKPlatformDragNone;
    m_drag.reset();
    gCurrentTarget = nullptr;
    // The third argument asks the source to delete its original, which only an accepted move may
    // do.
    gtk_drag_finish(drag, accepted, accepted && m_operation == kZKPlatformDragMove, time);
}

// Needs a drag over this target, as current() provides. The list belongs to the drag context and
// is not freed here.
std::vector<std::string> ZKGtkDropTarget::types() const
{
    std::vector<GdkAtom> targets;
    for (GList* target = gdk_drag_context_list_targets(m_drag.get()); target; target = target->next)
        targets.push_back(GDK_POINTER_TO_ATOM(target->data));
    return typesOf(targets);
}

// Makes GTK's asynchronous request look like a plain call by running the main loop until the data
// or the timeout arrives. Other handlers can run in the meantime.
std::optional<std::string> ZKGtkDropTarget::read(const std::string& type)
{
    const GdkAtom target = gtk_drag_dest_find_target(m_widget, m_drag.get(), targetsOf({{type}}).get());
    if (target == GDK_NONE)
        return std::nullopt;

    m_data.reset();
    m_awaitingData = true;
    ZKGtkTimer timeout;
    // On a timeout m_data is still empty, so the caller gets nullopt, as for a type that is not
    // offered.
    timeout.start(kDataTimeout, [this] { m_awaitingData = false; });
    gtk_drag_get_data(m_widget, m_drag.get(), target, m_time);
    while (m_awaitingData)
        g_main_context_iteration(nullptr, TRUE);
    return std::move(m_data);
}

ZKPlatformDragOperation ZKGtkRunDrag(ZKGtkEventQueue& queue, GtkWidget* source, ZKPlatformDragOperation allowed,
                                     const ZKPlatformPasteboardContents& contents, const ZKGRaster* image,
                                     ZKPlatformPoint imageOffset)
{
    // GTK starts a drag from the button press that caused it; without one there is nothing to
    // begin.
    GdkEvent* press = queue.lastPress();
    if (!press)
        return kZKPlatformDragNone;

    // A widget of the drag's own takes the handlers, and with it they go.
    const ZKGtkToplevel sender(gtk_invisible_new_for_screen(gtk_widget_get_screen(source)));
    gtk_widget_show(sender.get());
    bool failed = false;
    std::optional<ZKPlatformDragOperation> outcome;
    ZKGtkConnect(sender.get(), "drag-data-get",
                 [&](GdkDragContext*, GtkSelectionData* data, guint index, guint) { supply(contents[index], data); });
    // Returning true tells GTK that the failure is dealt with, so it does not animate the icon's
    // way back. The flag is read in drag-end, which follows.
    ZKGtkConnect(sender.get(), "drag-failed",
                 [&](GdkDragContext*, GtkDragResult) -> gboolean { return failed = true; });
    ZKGtkConnect(sender.get(), "drag-end", [&](GdkDragContext* drag) {
        outcome = failed ? kZKPlatformDragNone : operationOf(gdk_drag_context_get_selected_action(drag));
    });
    ZKGtkConnect(sender.get(), "drag-begin", [&](GdkDragContext* drag) {
        // Without an image a single transparent pixel takes the place of GTK's default icon.
        uint32_t clearPixel = 0;
        const ZKGRaster nothing = {ZKGRasterFormat::Premultiplied, 1, 1, sizeof clearPixel, &clearPixel};
        gtk_drag_set_icon_pixbuf(drag, ZKGtkPixbufFromRaster(image ? *image : nothing).get(), imageOffset.x,
                                 imageOffset.y);
    });

    // GTK emits drag-begin within this call, so the handlers have to be connected before it. The
    // two -1 leave the starting point to the press event.
    if (!gtk_drag_begin_with_coordinates(sender.get(), targetsOf(contents).get(), actionsOf(allowed),
                                         press->button.button, press, -1, -1))
        return kZKPlatformDragNone;
    // The handlers hold references to contents and to the locals above, so this function has to
    // stay here until drag-end has set the outcome.
    queue.runUntil([&] { return outcome.has_value(); }, ZKGtkEventQueue::Tasks::Run);
    return *outcome;
}

std::optional<std::string> ZKGtkConvertImageToPNG(const std::string& bytes)
{
    // The stream reads from the caller's bytes without copying them, so they must stay unchanged
    // until the picture is decoded.
    const ZKGtkPtr<GInputStream> stream(g_memory_input_stream_new_from_data(bytes.data(), bytes.size(), nullptr));
    const ZKGtkPtr<GdkPixbuf> picture(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
    gchar* png = nullptr;
    gsize size = 0;
    if (!picture || !gdk_pixbuf_save_to_buffer(picture.get(), &png, &size, "png", nullptr, nullptr))
        return std::nullopt;
    // PNG data contains null bytes, so the string is made with its size instead of ending at the
    // first one.
    return std::string(ZKGtkText(png).get(), size);
}
