// The plug-in's entry point, and the toolkit as a whole.
#include "platform/core/toolkit.h"

#include "platform/gtk/child_views.h"
#include "platform/gtk/gtk_geometry.h"
#include "platform/gtk/gtk_window.h"
#include "platform/gtk/keyboard.h"
#include "platform/gtk/modal_views.h"
#include "platform/gtk/panels.h"
#include "platform/gtk/screen_capture.h"
#include "platform/gtk/x11.h"

#include <X11/Xproto.h>
#include <X11/extensions/shmproto.h>
#include <clocale>
#include <set>

namespace {

// What the X error handler needs to know. Xlib passes a handler no data of its own, so this is
// kept in a global, filled by ZKGtkPassErrorsOfDestroyedWindows and ZKGtkNoteWindowDestroyed.
struct PassedErrors {
    // The handler that ours displaced, which gets the errors that ours does not pass over.
    XErrorHandler gdkHandler = nullptr;
    std::set<XID> destroyedWindows;
    // The major opcode of the shared-memory extension, or 0 without it.
    int sharedMemoryOpcode = 0;
    // Pixmaps that were to be made for a window that had gone, and so were not: freeing one fails in its turn.
    uint32_t unmadePixmaps = 0;
};
PassedErrors gPassed;

// Tells whether an error merely says that a window has gone while requests for it were still under
// way. Such errors arrive late, as Xlib sends requests without waiting for their result.
bool isAboutDestroyedWindow(Display* display, const XErrorEvent& error)
{
    const bool aboutWindow = error.error_code == BadWindow || error.error_code == BadDrawable;
    // Until GDK has read of the end, the window is still known to it.
    const bool wasDestroyed =
        gPassed.destroyedWindows.contains(error.resourceid) ||
        gdk_x11_window_lookup_for_display(gdk_x11_lookup_xdisplay(display), error.resourceid) != nullptr;
    return aboutWindow && wasDestroyed;
}

// Cairo puts pictures on a window through a pixmap that it makes for the window, in shared memory where it can.
bool makesPixmap(const XErrorEvent& error)
{
    // An extension shares one major opcode among its requests, and the minor code tells them
    // apart. The opcode is given out by the server, so it has to be looked up at run time.
    return error.request_code == X_CreatePixmap ||
           (gPassed.sharedMemoryOpcode != 0 && error.request_code == gPassed.sharedMemoryOpcode &&
            error.minor_code == X_ShmCreatePixmap);
}

// Runs inside Xlib, where no request may be sent, so it works from lookups on this side alone. A
// pixmap refused for a lost window raises the count from 0 to 1; the failure to free it lowers it
// to 0 again; a further BadPixmap then goes to GDK.
int passErrorOfDestroyedWindow(Display* display, XErrorEvent* error)
{
    if (isAboutDestroyedWindow(display, *error)) {
        if (makesPixmap(*error))
            ++gPassed.unmadePixmaps;
        // Xlib ignores the value; returning at all is what lets the program go on.
        return 0;
    }
    if (error->error_code == BadPixmap && error->request_code == X_FreePixmap && gPassed.unmadePixmaps > 0) {
        --gPassed.unmadePixmaps;
        return 0;
    }
    // Outside an error trap GDK's handler ends the program, so real mistakes still show.
    return gPassed.gdkHandler(display, error);
}

// When the focus goes from one of our windows to another, none has it for a moment.
constexpr guint kFocusGap = 150; // Milliseconds.

// Looks through all of GTK's toplevels, including its dialogs. Null means that none of the
// program's windows is active, and the panels then open without a parent.
GtkWindow* activeWindow()
{
    const ZKGtkPtr<GList, g_list_free> windows(gtk_window_list_toplevels());
    for (GList* window = windows.get(); window; window = window->next) {
        if (gtk_window_is_active(GTK_WINDOW(window->data)))
            return GTK_WINDOW(window->data);
    }
    return nullptr;
}

// These are CSS cursor names, as gdk_cursor_new_from_name takes them. Cursors without a case of
// their own get the arrow.
const char* cursorName(ZKPlatformStandardCursor cursor)
{
    switch (cursor) {
    case ZKPlatformStandardCursor::None:
        return "none";
    case ZKPlatformStandardCursor::Cross:
        return "crosshair";
    case ZKPlatformStandardCursor::IBeam:
        return "text";
    default:
        return "default";
    }
}

// Joins the engine's toolkit interface to GTK. Most methods hand their work to the event queue,
// the selections or the functions of the other headers. News from GTK is posted to m_queue instead
// of being told to the listener at once, since GTK's callbacks run in the midst of its own work.
class Toolkit final : public ZKToolkit {
public:
    explicit Toolkit(ZKToolkitListener& listener);
    ~Toolkit() override;

    void collectEvents(double duration, std::span<const int> descriptors) override
    {
        m_queue.collect(duration, descriptors);
    }
    bool hasEvent(ZKToolkitServed served) const override { return m_queue.hasEvent(served); }
    void dispatchEvent(ZKToolkitServed served) override { m_queue.dispatch(served); }
    void flushEvents(ZKPlatformEventKinds kinds) override { m_queue.flush(kinds); }
    std::optional<ZKPlatformPoint> takeClick(std::optional<uint32_t> button) override
    {
        return m_queue.takeClick(button);
    }
    bool takeAbortKey() override { return m_queue.takeAbortKey(); }
    uint32_t eventTime() const override { return m_queue.eventTime(); }

    ZKToolkitPointerState pointerState() override;
    void warpPointer(ZKPlatformPoint point) override
    {
        gdk_device_warp(pointer(), gdk_screen_get_default(), point.x, point.y);
    }
    std::vector<uint32_t> keysDown() override { return ZKGtkGetKeysDown(); }

    std::vector<ZKPlatformScreen> screens() override;
    ZKPlatformSystemProperties systemProperties() override;
    std::string serverVendor() override { return XServerVendor(gdk_x11_display_get_xdisplay(m_display)); }
    void* nativeDisplay() override { return m_display; }
    uint32_t windowIdAt(ZKPlatformPoint) override;
    void beep() override { gdk_display_beep(m_display); }
    std::optional<ZKToolkitPicture> captureScreen(const ZKPlatformRectangle& area) override
    {
        return ZKGtkCaptureScreen(area);
    }
    std::optional<ZKPlatformRectangle> selectScreenArea() override { return ZKGtkSelectScreenArea(m_queue); }

    std::unique_ptr<ZKToolkitWindow> createWindow(const ZKToolkitWindowKind& kind,
                                                  ZKToolkitWindowListener& listener) override
    {
        // Two listeners are passed on: m_listener is the program's, and the parameter is that of
        // the new window alone.
        return std::make_unique<ZKGtkWindow>(m_queue, m_listener, kind, listener);
    }

    std::unique_ptr<ZKToolkitCursor> createStandardCursor(ZKPlatformStandardCursor cursor) override
    {
        return std::make_unique<ZKGtkCursor>(gdk_cursor_new_from_name(m_display, cursorName(cursor)));
    }

    std::unique_ptr<ZKToolkitCursor> createImageCursor(const ZKGRaster& image, ZKPlatformPoint hotSpot) override
    {
        return std::make_unique<ZKGtkCursor>(
            gdk_cursor_new_from_pixbuf(m_display, ZKGtkPixbufFromRaster(image).get(), hotSpot.x, hotSpot.y));
    }

    std::optional<ZKToolkitMenuPath> runMenu(const ZKToolkitMenu& menu, ZKToolkitWindow* window,
                                             ZKPlatformPoint location, std::optional<uint32_t> currentItem,
                                             uint32_t minimumWidth) override
    {
        // The downcasts in this class rely on createWindow, which makes only ZKGtkWindow objects.
        // Without a window the menu has no owner.
        GtkWidget* owner = window ? static_cast<ZKGtkWindow*>(window)->contentArea() : nullptr;
        return ZKGtkRunMenu(m_queue, menu, owner, location, currentItem, minimumWidth);
    }

    std::unique_ptr<ZKToolkitPanel> showFilePanel(const ZKToolkitFilePanelRequest& request) override
    {
        // Without an owner the panel blocks the whole program, and the active window, if there is
        // one, serves only as its parent. With an owner it becomes that window's sheet.
        // showPrintPanel chooses in the same way.
        if (!request.owner)
            return ZKGtkShowFilePanel(m_queue, activeWindow(), ZKGtkPanelScope::Program, request);
        return ZKGtkShowFilePanel(m_queue, static_cast<ZKGtkWindow*>(request.owner)->toplevel(), ZKGtkPanelScope::Owner,
                                  request);
    }

    std::unique_ptr<ZKToolkitPanel> showColorPanel(const std::string& title, ZKPlatformColor color) override
    {
        return ZKGtkShowColorPanel(m_queue, activeWindow(), title, color);
    }

    std::unique_ptr<ZKToolkitPanel> showPrintPanel(ZKPlatformPrintDialogKind kind, ZKToolkitWindow* owner,
                                                   const ZKPlatformPrintChoices& choices) override
    {
        if (!owner)
            return ZKGtkShowPrintPanel(m_queue, activeWindow(), ZKGtkPanelScope::Program, kind, choices);
        return ZKGtkShowPrintPanel(m_queue, static_cast<ZKGtkWindow*>(owner)->toplevel(), ZKGtkPanelScope::Owner, kind,
                                   choices);
    }

    std::unique_ptr<ZKToolkitPanel> showMessagePanel(const std::string& title, const std::string& text) override
    {
        return ZKGtkShowMessagePanel(m_queue, activeWindow(), title, text);
    }

    std::vector<std::string> pasteboardTypes(ZKPlatformPasteboard) override;
    std::optional<std::string> readPasteboard(ZKPlatformPasteboard, const std::string& type) override;

    bool writePasteboard(ZKPlatformPasteboard pasteboard, ZKPlatformPasteboardContents contents) override
    {
        // An incoming drag has no selection to write to, so writing there returns false.
        return selection(pasteboard) && selection(pasteboard)->write(std::move(contents));
    }

    bool ownsPasteboard(ZKPlatformPasteboard pasteboard) override;

    void flushPasteboard(ZKPlatformPasteboard pasteboard) override
    {
        // Only the clipboard is left behind for other programs; for other pasteboards this does
        // nothing.
        if (pasteboard == ZKPlatformPasteboard::General)
            m_clipboard.flush();
    }

    ZKPlatformDragOperation runDrag(ZKToolkitWindow& window, ZKPlatformDragOperation allowed,
                                    ZKPlatformPasteboardContents contents, const ZKGRaster* image,
                                    ZKPlatformPoint imageOffset) override
    {
        // The drag's handlers refer to contents until it ends. As ZKGtkRunDrag returns only then,
        // the parameter lives long enough.
        return ZKGtkRunDrag(m_queue, static_cast<ZKGtkWindow&>(window).contentArea(), allowed, contents, image,
                            imageOffset);
    }

    std::optional<std::string> convertImageToPNG(const std::string& bytes) override
    {
        return ZKGtkConvertImageToPNG(bytes);
    }

    void dismissModalView(void* view) override { ZKGtkDismissModalView(static_cast<GtkWidget*>(view)); }
    bool isModalViewPresented(void* view) override { return ZKGtkIsModalViewPresented(static_cast<GtkWidget*>(view)); }
    // A new widget starts with a floating reference. Sinking it makes that reference the caller's,
    // and on a view that is already owned this adds one. Each call needs a releaseView to match.
    void retainView(void* view) override { g_object_ref_sink(view); }
    void releaseView(void* view) override { g_object_unref(view); }
    void* createContainerView() override { return ZKGtkCreateContainerView(); }

private:
    GdkDevice* pointer() const { return gdk_seat_get_pointer(gdk_display_get_default_seat(m_display)); }
    // Null for an incoming drag, whose data comes from the current drop target.
    ZKGtkSelection* selection(ZKPlatformPasteboard);
    void followFocus();
    void reportActivation();

    ZKToolkitListener& m_listener;
    // Read when the object is made, so openDisplay must have succeeded before.
    GdkDisplay* m_display = gdk_display_get_default();
    ZKGtkEventQueue m_queue;
    ZKGtkSelection m_clipboard{GDK_SELECTION_CLIPBOARD};
    ZKGtkSelection m_primary{GDK_SELECTION_PRIMARY};
    // Runs from the loss of the focus until the program is reported as inactive, unless a window
    // gains the focus first.
    ZKGtkTimer m_focusGap;
    // The lookup gives 0 while GtkWidget's class is not loaded, which is why ZKToolkitCreate loads
    // GtkWindow, and its parent class with it, before making a Toolkit.
    guint m_eventSignal = g_signal_lookup("event-after", GTK_TYPE_WIDGET);
    gulong m_focusHook;
};

Toolkit::Toolkit(ZKToolkitListener& listener) : m_listener(listener), m_queue(listener)
{
    // The hook sees the windows of GTK's own dialogs too, which count as this program.
    GSignalEmissionHook hook = [](GSignalInvocationHint*, guint, const GValue* arguments, gpointer self) -> gboolean {
        // Argument 0 is the widget and argument 1 the event. This signal comes after the event has
        // been handled, so the window's active state is already up to date.
        if (static_cast<GdkEvent*>(g_value_get_boxed(&arguments[1]))->type == GDK_FOCUS_CHANGE)
            static_cast<Toolkit*>(self)->followFocus();
        // Keeps the hook installed; FALSE would remove it after the first event.
        return TRUE;
    };
    m_focusHook = g_signal_add_emission_hook(m_eventSignal, 0, hook, this, nullptr);

    // The lambda becomes a plain function pointer here, which G_CALLBACK needs. The swapped
    // connection passes the Toolkit as the first argument.
    void (*screensChanged)(Toolkit*) = [](Toolkit* self) {
        self->m_queue.post(self, [self] { self->m_listener.handleScreensChange(); });
    };
    g_signal_connect_swapped(gdk_screen_get_default(), "monitors-changed", G_CALLBACK(screensChanged), this);
}

// Both the signal handler and the hook hold a raw pointer to this object and are not tied to its
// life, so they are taken off by hand.
Toolkit::~Toolkit()
{
    g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
    g_signal_remove_emission_hook(m_eventSignal, m_focusHook);
}

// A gain is reported at once, a loss only after the gap. If window A loses the focus and B gets it
// 20 ms later, B's report stops the timer and the listener never hears that the program was
// inactive.
void Toolkit::followFocus()
{
    if (activeWindow())
        reportActivation();
    else
        m_focusGap.start(kFocusGap, [this] { reportActivation(); });
}

void Toolkit::reportActivation()
{
    // A direct report replaces the delayed one, which would otherwise follow it.
    m_focusGap.stop();
    // An open menu or a drag has the keyboard although no window does.
    m_queue.post(this, [this] { m_listener.handleActivation(activeWindow() || gtk_grab_get_current()); });
}

ZKToolkitPointerState Toolkit::pointerState()
{
    ZKToolkitPointerState state;
    GdkModifierType mask;
    gdk_window_get_device_position(gdk_get_default_root_window(), pointer(), &state.position.x, &state.position.y,
                                   &mask);
    state.modifiers = ZKGtkMapModifiers(mask);
    // GDK's masks for the three buttons are neighbouring bits from 256 upwards, so dividing by the
    // first moves them down to bit 0. Buttons 1 and 3 give (256 + 1024) / 256 = 5.
    state.buttons = (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) / GDK_BUTTON1_MASK;
    return state;
}

std::vector<ZKPlatformScreen> Toolkit::screens()
{
    std::vector<ZKPlatformScreen> screens;
    for (int index = 0; index < gdk_display_get_n_monitors(m_display); ++index) {
        GdkMonitor* monitor = gdk_display_get_monitor(m_display, index);
        GdkRectangle viewport;
        GdkRectangle workarea;
        gdk_monitor_get_geometry(monitor, &viewport);
        gdk_monitor_get_workarea(monitor, &workarea);
        // The primary monitor goes to the front and the others keep their order: from A, B and C
        // with B as the primary, the list becomes B, A, C.
        screens.insert(gdk_monitor_is_primary(monitor) ? screens.begin() : screens.end(),
                       {ZKGtkRectangleToPlatform(viewport), ZKGtkRectangleToPlatform(workarea),
                        float(gdk_monitor_get_scale_factor(monitor))});
    }
    // The list thus holds at least one entry, if need be a default one, so callers can take the
    // first without asking.
    if (screens.empty())
        screens.emplace_back();
    return screens;
}

// The background of selected text in an entry, as the theme draws it where the window has the focus.
ZKPlatformColor selectedTextBackground(ZKPlatformColor fallback)
{
    // The path describes a selection node inside an entry for the theme's CSS rules, so the colour
    // can be looked up without making a widget.
    const ZKGtkPtr<GtkWidgetPath, gtk_widget_path_unref> path(gtk_widget_path_new());
    gtk_widget_path_append_type(path.get(), GTK_TYPE_ENTRY);
    // Position -1 means the last element, here the one just appended.
    gtk_widget_path_iter_set_object_name(path.get(), -1, "entry");
    // The selection is a CSS node without a widget class, so it has a name but no type.
    gtk_widget_path_append_type(path.get(), G_TYPE_NONE);
    gtk_widget_path_iter_set_object_name(path.get(), -1, "selection");
    const ZKGtkPtr<GtkStyleContext> style(gtk_style_context_new());
    gtk_style_context_set_path(style.get(), path.get());
    const auto state = static_cast<GtkStateFlags>(GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_FOCUSED);
    gtk_style_context_set_state(style.get(), state);
    GdkRGBA* read = nullptr;
    // GTK allocates the colour it returns; the owner below frees it.
    gtk_style_context_get(style.get(), state, GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &read, nullptr);
    const ZKGtkPtr<GdkRGBA, gdk_rgba_free> colour(read);
    if (!colour)
        return fallback;
    // Each intensity is scaled to 16 bits and truncated.
    auto component = [](double intensity) {
        // Clamping comes first because converting a value outside the range of 16 bits is
        // undefined. An intensity of 0.5 gives 32767.5 and so 32767.
        return static_cast<uint16_t>(std::clamp(intensity, 0.0, 1.0) * UINT16_MAX);
    };
    return {component(colour->red), component(colour->green), component(colour->blue)};
}

ZKPlatformSystemProperties Toolkit::systemProperties()
{
    gint doubleClickTime = 0;
    gint blinkCycle = 0;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &doubleClickTime, "gtk-cursor-blink-time",
                 &blinkCycle, nullptr);
    ZKPlatformSystemProperties properties;
    properties.doubleClickInterval = doubleClickTime;
    // GTK's setting covers a whole cycle, shown and hidden, so one phase is half of it: 1200 ms
    // gives 600. With 0 or less the default period stays.
    if (blinkCycle > 0)
        properties.caretBlinkPeriod = blinkCycle / 2;
    // The default colour goes in as the fallback, so it remains if the theme gives none.
    properties.selectionColor = selectedTextBackground(properties.selectionColor);
    return properties;
}

// The windows come from bottom to top, and each match replaces the last, so the topmost one under
// the point remains. The result is 0 if there is none.
uint32_t Toolkit::windowIdAt(ZKPlatformPoint point)
{
    uint32_t found = 0;
    // Windows of other programs may vanish between the listing and the questions about them, and
    // the errors from that must not reach GDK's handler.
    const ZKGtkIgnoredErrors ignored(m_display);
    const ZKGtkPtr<GList, g_list_free> bottomToTop(gdk_screen_get_window_stack(gdk_screen_get_default()));
    for (GList* entry = bottomToTop.get(); entry; entry = entry->next) {
        // The list's elements are references of our own, so each is released here, while the list
        // itself is freed apart from them.
        const ZKGtkPtr<GdkWindow> window(GDK_WINDOW(entry->data));
        const Window id = gdk_x11_window_get_xid(window.get());
        XWindowAttributes attributes;
        GdkRectangle frame;
        gdk_window_get_frame_extents(window.get(), &frame);
        const GdkRectangle pixel = {point.x, point.y, 1, 1};
        // The frame includes the window manager's decoration. A window that is in the stack but
        // not viewable, such as a minimised one, must not hide the one below it.
        if (gdk_rectangle_intersect(&frame, &pixel, nullptr) &&
            XGetWindowAttributes(gdk_x11_get_default_xdisplay(), id, &attributes) && attributes.map_state == IsViewable)
            found = id;
    }
    return found;
}

// Null tells the callers to turn to the drop target or to give up. Every pasteboard other than the
// general one and the incoming drag shares the primary selection.
ZKGtkSelection* Toolkit::selection(ZKPlatformPasteboard pasteboard)
{
    if (pasteboard == ZKPlatformPasteboard::IncomingDrag)
        return nullptr;
    return pasteboard == ZKPlatformPasteboard::General ? &m_clipboard : &m_primary;
}

bool Toolkit::ownsPasteboard(ZKPlatformPasteboard pasteboard)
{
    ZKGtkSelection* owned = selection(pasteboard);
    if (!owned || !owned->isOwned())
        return false;
    // The news that another program has taken it may not have been read yet.
    const GdkAtom name = owned == &m_clipboard ? GDK_SELECTION_CLIPBOARD : GDK_SELECTION_PRIMARY;
    // GDK returns a window only if the owner belongs to this program, so null means that another
    // program, or nobody, has the selection by now.
    return gdk_selection_owner_get_for_display(m_display, name) != nullptr;
}

std::vector<std::string> Toolkit::pasteboardTypes(ZKPlatformPasteboard pasteboard)
{
    if (selection(pasteboard))
        return selection(pasteboard)->types();
    // Without a drag over one of our windows there is nothing to read, so the list is empty, and
    // readPasteboard likewise gives nullopt.
    return ZKGtkDropTarget::current() ? ZKGtkDropTarget::current()->types() : std::vector<std::string>{};
}

std::optional<std::string> Toolkit::readPasteboard(ZKPlatformPasteboard pasteboard, const std::string& type)
{
    if (selection(pasteboard))
        return selection(pasteboard)->read(type);
    return ZKGtkDropTarget::current() ? ZKGtkDropTarget::current()->read(type) : std::nullopt;
}

// The order matters: the backend, the names and the locale have to be settled before GTK is
// initialised, and the error handler can be put in place only after it.
bool openDisplay(const char* displayName)
{
    // Stacks place their own windows, which only X11 allows.
    gdk_set_allowed_backends("x11");
    g_set_prgname("vexel");
    g_set_application_name("Vexel");

    // Dialogs and input methods follow the user's locale, but numbers must read and print the same everywhere.
    gtk_disable_setlocale();
    // Only these two categories follow the user. LC_NUMERIC stays as it was, so a number such as
    // 1.5 keeps its point where the user's language would write a comma.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");

    // GTK takes the display's name as a command-line option, so a small argument list is made up.
    // The strings are local and writable because the argument vector is not const.
    std::string words[] = {"vexel", std::string("--display=") + (displayName ? displayName : "")};
    char* vector[] = {words[0].data(), words[1].data(), nullptr};
    char** arguments = vector;
    // Without a name the option is left out and GTK takes the display from the environment.
    int count = displayName ? 2 : 1;
    // Unlike gtk_init, this reports a display that cannot be opened instead of ending the program.
    if (!gtk_init_check(&count, &arguments))
        return false;
    ZKGtkPassErrorsOfDestroyedWindows();
    return true;
}

} // namespace

void ZKGtkPassErrorsOfDestroyedWindows()
{
    // May be called again, for instance after something else has set a handler. If ours is still
    // in place it must not be stored as gdkHandler, or it would call itself without end.
    if (const XErrorHandler previous = XSetErrorHandler(passErrorOfDestroyedWindow);
        previous != passErrorOfDestroyedWindow)
        gPassed.gdkHandler = previous;
    int firstEvent = 0;
    int firstError = 0;
    // Without the extension the opcode is set to 0, which makesPixmap takes as a sign not to
    // compare it.
    if (!XQueryExtension(gdk_x11_get_default_xdisplay(), SHMNAME, &gPassed.sharedMemoryOpcode, &firstEvent,
                         &firstError))
        gPassed.sharedMemoryOpcode = 0;
}

// Errors about this id are passed over from now on, even once GDK has forgotten the window. Noting
// an id twice changes nothing.
void ZKGtkNoteWindowDestroyed(XID window)
{
    gPassed.destroyedWindows.insert(window);
}

// Declared with C linkage and default visibility so that the program that loads the plug-in can
// find the function by its plain name.
extern "C" __attribute__((visibility("default"))) ZKToolkitCreateFunction ZKToolkitCreate;

// Returns null if the display cannot be opened. Otherwise the caller owns the toolkit, and the
// listener has to outlive it, as the toolkit keeps a reference.
ZKToolkit* ZKToolkitCreate(ZKToolkitListener& listener, const char* displayName)
{
    if (!openDisplay(displayName))
        return nullptr;
    // A class's signals exist only once the class does.
    g_type_class_ref(GTK_TYPE_WINDOW);
    return new Toolkit(listener);
}
