// A GTK window: the menu bar, and under it the content area, which shows the platform window's pixels.
#include "platform/gtk/gtk_window.h"

#include "platform/core/web_view.h"
#include "platform/gtk/child_views.h"
#include "platform/gtk/keyboard.h"
#include "platform/gtk/modal_views.h"
#include "platform/gtk/x11.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Style = ZKPlatformWindowStyle;

// How long the window manager gets to carry out a move or a resize before its own answer is believed.
constexpr guint kSettlingTime = 200; // Milliseconds.

constexpr int kContentEvents = GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                               GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK;

GdkWindowTypeHint typeHintOf(Style style)
{
    switch (style) {
    case Style::Palette:
    case Style::Utility:
        return GDK_WINDOW_TYPE_HINT_UTILITY;
    case Style::Dialog:
        return GDK_WINDOW_TYPE_HINT_DIALOG;
    case Style::PopUp:
        return GDK_WINDOW_TYPE_HINT_POPUP_MENU;
    case Style::ToolTip:
        return GDK_WINDOW_TYPE_HINT_TOOLTIP;
    default:
        return GDK_WINDOW_TYPE_HINT_NORMAL;
    }
}

GdkWMFunction functionsOf(const ZKToolkitWindowKind& kind)
{
    return GdkWMFunction(GDK_FUNC_MOVE | (kind.canClose ? GDK_FUNC_CLOSE : 0) |
                         (kind.canIconify ? GDK_FUNC_MINIMIZE : 0) | (kind.canResize ? GDK_FUNC_RESIZE : 0) |
                         (kind.canZoom && kind.canResize ? GDK_FUNC_MAXIMIZE : 0));
}

template <typename Event>
ZKPlatformPoint positionOf(const Event& event)
{
    return {int32_t(std::floor(event.x)), int32_t(std::floor(event.y))};
}

GdkSeat* seat()
{
    return gdk_display_get_default_seat(gdk_display_get_default());
}

// The pop-up windows on the screen. The latest holds the mouse, so that a press in another program reaches it.
std::vector<GdkWindow*> gPopUps;

// While a pop-up window holds the mouse, GDK hands it the presses, moves and crossings over the program's other
// windows, but with their coordinates in those windows. Measured from the screen, the point is right for the window
// that gets it.
template <typename Event>
ZKPlatformPoint positionIn(const ZKPlatformRectangle& content, const Event& event)
{
    if (gPopUps.empty())
        return positionOf(event);
    return {int32_t(std::floor(event.x_root)) - content.x, int32_t(std::floor(event.y_root)) - content.y};
}

void grabForLatestPopUp()
{
    if (gPopUps.empty())
        gdk_seat_ungrab(seat());
    else
        gdk_seat_grab(seat(), gPopUps.back(), GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr,
                      nullptr);
}

// The window that the window manager has put this one in, with its title bar and edges, or 0 when there is none:
// the child of the root window that holds it.
Window frameOf(Display* display, Window window)
{
    for (Window child = window;;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, child, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return child == window ? 0 : child;
        child = parent;
    }
}

} // namespace

ZKGtkWindow::ZKGtkWindow(ZKGtkEventQueue& queue, ZKToolkitListener& toolkitListener, const ZKToolkitWindowKind& kind,
                         ZKToolkitWindowListener& listener)
    : m_queue(queue), m_listener(listener), m_kind(kind),
      m_menubar(queue, toolkitListener, [&listener] { return listener.acceptsInput(); }),
      m_toplevel(gtk_window_new(isManaged() ? GTK_WINDOW_TOPLEVEL : GTK_WINDOW_POPUP)), m_area(gtk_drawing_area_new())
{
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), m_menubar.widget(), FALSE, FALSE, 0);
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), m_area);
    // The views' container is only as large as its views, so that where there are none, drags reach the content.
    m_views = ZKGtkCreateViewHolder();
    gtk_widget_set_halign(m_views, GTK_ALIGN_START);
    gtk_widget_set_valign(m_views, GTK_ALIGN_START);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), m_views);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), m_views, TRUE);
    gtk_widget_show(m_views);
    gtk_widget_show(overlay);
    gtk_box_pack_start(GTK_BOX(column), overlay, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(m_toplevel.get()), column);
    ZKGtkEventQueue::markEngineWindow(m_toplevel.get());
    gtk_widget_add_events(m_area, kContentEvents);
    gtk_widget_show(m_area);
    gtk_widget_show(column);

    describeKind();
    gtk_widget_realize(m_area);
    // The content holds the keyboard until a view takes it. A window without a focused widget would give it to the
    // first view that takes it each time it shows.
    gtk_widget_set_can_focus(m_area, TRUE);
    gtk_window_set_focus(toplevel(), m_area);
    gdk_window_set_functions(gdkWindow(), functionsOf(kind));
    m_textInput.emplace(queue, listener, gtk_widget_get_window(m_area));
    m_dropTarget.emplace(queue, listener, m_area);
    connectWindowSignals();
    connectInputSignals();
    gdk_window_add_filter(nullptr, followFrameMoves, this);
}

ZKGtkWindow::~ZKGtkWindow()
{
    gdk_window_remove_filter(nullptr, followFrameMoves, this);
    hide();
    m_textInput.reset();
    m_toplevel.reset();
    m_queue.cancelTasksOf(this);
}

bool ZKGtkWindow::isManaged() const
{
    return m_kind.style != Style::PopUp && m_kind.style != Style::ToolTip;
}

void ZKGtkWindow::describeKind()
{
    GtkWindow* window = toplevel();
    gtk_window_set_type_hint(window, typeHintOf(m_kind.style));
    gtk_window_set_decorated(window, m_kind.hasTitleBar);
    gtk_window_set_deletable(window, m_kind.canClose);
    gtk_window_set_skip_taskbar_hint(window, m_kind.style == Style::Palette || m_kind.style == Style::None);
    // With this gravity a position is that of the window's inside, whatever frame the window manager puts around it.
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);

    GdkScreen* screen = gtk_window_get_screen(window);
    GdkVisual* withAlpha = gdk_screen_get_rgba_visual(screen);
    m_hasAlpha = m_kind.isTranslucent && withAlpha && gdk_screen_is_composited(screen);
    if (m_hasAlpha) {
        gtk_widget_set_visual(m_toplevel.get(), withAlpha);
        gtk_widget_set_app_paintable(m_toplevel.get(), TRUE);
    }
}

void ZKGtkWindow::connectWindowSignals()
{
    GtkWidget* window = m_toplevel.get();
    ZKGtkConnect(m_area, "draw", [this](cairo_t* context) -> gboolean {
        paint(context);
        return TRUE;
    });
    ZKGtkConnect(window, "delete-event", [this](GdkEvent*) -> gboolean {
        m_queue.post(this, [this] { m_listener.handleCloseRequest(); });
        return TRUE;
    });
    // GTK would destroy the widget under this object. The listener destroys this object instead, the widget with it.
    ZKGtkConnect(window, "destroy-event", [this](GdkEvent*) -> gboolean {
        ZKGtkNoteWindowDestroyed(gdk_x11_window_get_xid(gdkWindow()));
        ZKGtkEventQueue& queue = m_queue;
        ZKToolkitWindowListener& listener = m_listener;
        if (ZKToolkitWindow* successor = listener.handleNativeDestroy())
            queue.post(successor, [&listener] { listener.handleNativeReplaced(); });
        return TRUE;
    });
    ZKGtkConnect(window, "configure-event", [this](GdkEvent*) -> gboolean {
        reportGeometrySoon();
        return FALSE;
    });
    ZKGtkConnect(window, "window-state-event", [this](GdkEventWindowState* event) -> gboolean {
        const bool iconified = event->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
        if (!(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED))
            return FALSE;
        // While the window comes back its position passes through places where it never shows.
        if (!iconified)
            m_settling.start(kSettlingTime, [this] { reportGeometrySoon(); });
        m_queue.post(this, [this, iconified] { m_listener.handleIconifyChange(iconified); });
        return FALSE;
    });
    // A request made while the window manager was still taking the window on can be lost, so it is made again once
    // the window is on the screen.
    ZKGtkConnect(window, "map-event", [this](GdkEvent*) -> gboolean {
        if (m_keptAbove)
            gtk_window_set_keep_above(toplevel(), TRUE);
        watchFrame();
        return FALSE;
    });
    ZKGtkConnect(window, "notify::is-active",
                 [this](GParamSpec*) { m_queue.postFirst(this, [this] { followFocus(); }); });
    // Emitted before the focus moves, so the view is asked for afterwards.
    ZKGtkConnect(window, "set-focus", [this](GtkWidget*) { m_queue.post(this, [this] { followViewFocus(); }); });
    ZKGtkConnect(window, "notify::scale-factor",
                 [this](GParamSpec*) { m_queue.post(this, [this] { m_listener.handleScaleChange(); }); });
}

void ZKGtkWindow::connectInputSignals()
{
    auto onButton = [this](GdkEventButton* event) -> gboolean {
        // A click on the content takes the keyboard back from a view.
        if (event->type == GDK_BUTTON_PRESS && focusedView())
            gtk_widget_grab_focus(m_area);
        if (takesInput())
            m_listener.handleMouseButton(ZKGtkMapButton(event->button), event->type == GDK_BUTTON_PRESS,
                                         positionIn(m_content, *event));
        return TRUE;
    };
    auto onCrossing = [this](GdkEventCrossing* event) -> gboolean {
        handleCrossing(*event);
        return TRUE;
    };
    auto onKey = [this](GdkEventKey* event) -> gboolean { return handleKey(event); };

    ZKGtkConnect(m_area, "button-press-event", onButton);
    ZKGtkConnect(m_area, "button-release-event", onButton);
    ZKGtkConnect(m_area, "enter-notify-event", onCrossing);
    ZKGtkConnect(m_area, "leave-notify-event", onCrossing);
    ZKGtkConnect(m_area, "motion-notify-event", [this](GdkEventMotion* event) -> gboolean {
        if (takesInput())
            m_listener.handleMouseMove(positionIn(m_content, *event));
        return TRUE;
    });
    ZKGtkConnect(m_area, "scroll-event", [this](GdkEventScroll* event) -> gboolean {
        handleScroll(*event);
        return TRUE;
    });
    ZKGtkConnect(m_toplevel.get(), "key-press-event", onKey);
    ZKGtkConnect(m_toplevel.get(), "key-release-event", onKey);
}

void ZKGtkWindow::handleCrossing(const GdkEventCrossing& event)
{
    // A grab, such as the window manager's on every click, makes crossings although the mouse has not moved.
    const bool isGrab = event.mode != GDK_CROSSING_NORMAL && event.mode != GDK_CROSSING_UNGRAB;
    if (takesInput() && !isGrab)
        m_listener.handleMouseCrossing(event.type == GDK_ENTER_NOTIFY, positionIn(m_content, event));
}

void ZKGtkWindow::handleScroll(const GdkEventScroll& event)
{
    const int dx = (event.direction == GDK_SCROLL_LEFT) - (event.direction == GDK_SCROLL_RIGHT);
    const int dy = (event.direction == GDK_SCROLL_UP) - (event.direction == GDK_SCROLL_DOWN);
    if (takesInput() && (dx || dy))
        m_listener.handleMouseScroll(dx, dy);
}

// Answers false for the key with which GTK opens the menu bar.
bool ZKGtkWindow::handleKey(GdkEventKey* event)
{
    if (!takesInput())
        return true;
    const bool pressed = event->type == GDK_KEY_PRESS;
    // A view that holds the keyboard, such as a page's text box, takes its keys itself, but for those of the menus.
    if (focusedView())
        return pressed && !event->is_modifier && m_listener.handleViewKeyDown(ZKGtkMapKey(*event));
    if (event->is_modifier) {
        m_textInput->filter(event);
        return true;
    }

    GdkEventKey* outer = std::exchange(m_currentKey, event);
    pressed ? m_listener.handleKeyDown(ZKGtkMapKey(*event)) : m_listener.handleKeyUp(ZKGtkMapKey(*event));
    m_currentKey = outer;
    return !(event->keyval == GDK_KEY_F10 && m_menubar.height() > 0 && m_listener.acceptsInput());
}

std::optional<std::vector<ZKToolkitTextChange>> ZKGtkWindow::filterKey()
{
    return m_currentKey ? m_textInput->filter(m_currentKey) : std::nullopt;
}

void ZKGtkWindow::followFocus()
{
    // An open menu takes the keyboard, but the field that its items will act on keeps the focus.
    if (GtkWidget* grab = gtk_grab_get_current(); grab && GTK_IS_MENU_SHELL(grab))
        return;
    const bool focused = gtk_window_is_active(toplevel());
    m_textInput->setFocused(focused);
    m_listener.handleFocusChange(focused);
}

// While the user drags a window by its title bar, the window manager moves only its frame, and tells the window
// itself where it is once the drag has ended; the frame's own notices give each step of the move as it is made.
void ZKGtkWindow::watchFrame()
{
    Display* display = gdk_x11_get_default_xdisplay();
    const ZKGtkIgnoredErrors ignored;
    m_frame = frameOf(display, gdk_x11_window_get_xid(gdkWindow()));
    if (m_frame)
        XSelectInput(display, m_frame, StructureNotifyMask);
}

GdkFilterReturn ZKGtkWindow::followFrameMoves(GdkXEvent* native, GdkEvent*, gpointer data)
{
    auto* self = static_cast<ZKGtkWindow*>(data);
    const auto* event = static_cast<const XEvent*>(native);
    if (event->type == ConfigureNotify && self->m_frame && event->xconfigure.window == self->m_frame)
        self->reportGeometrySoon();
    return GDK_FILTER_CONTINUE;
}

uint32_t ZKGtkWindow::id()
{
    return gdk_x11_window_get_xid(gdkWindow());
}

ZKToolkitFrameMargins ZKGtkWindow::frameMargins()
{
    if (!gtk_widget_get_mapped(m_toplevel.get()) || !m_kind.hasTitleBar)
        return {.top = m_menubar.height()};

    GdkRectangle frame;
    GdkRectangle inside;
    gdk_window_get_frame_extents(gdkWindow(), &frame);
    gdk_window_get_geometry(gdkWindow(), nullptr, nullptr, &inside.width, &inside.height);
    gdk_window_get_origin(gdkWindow(), &inside.x, &inside.y);
    const int left = inside.x - frame.x;
    const int top = inside.y - frame.y;
    return {left, top + m_menubar.height(), frame.width - inside.width - left, frame.height - inside.height - top};
}

void ZKGtkWindow::show(ZKToolkitWindow* parent, Showing showing)
{
    const auto [modal, takeFocus] = showing;
    gtk_window_set_transient_for(toplevel(), parent ? static_cast<ZKGtkWindow*>(parent)->toplevel() : nullptr);
    gtk_window_set_focus_on_map(toplevel(), takeFocus);
    // Only the hint: GTK's own modality would keep events from the pop-up windows of a dialog.
    gdk_window_set_modal_hint(gdkWindow(), modal);
    applyGeometry();
    gtk_widget_show(m_toplevel.get());
    gdk_window_set_functions(gdkWindow(), functionsOf(m_kind));

    if (m_kind.style == Style::PopUp) {
        gPopUps.push_back(gtk_widget_get_window(m_area));
        grabForLatestPopUp();
    }
    gdk_display_flush(gdk_display_get_default());
}

void ZKGtkWindow::hide()
{
    gtk_widget_hide(m_toplevel.get());
    if (std::erase(gPopUps, gtk_widget_get_window(m_area)) > 0)
        grabForLatestPopUp();
    gdk_display_flush(gdk_display_get_default());
}

void ZKGtkWindow::focus()
{
    gtk_window_present_with_time(toplevel(), gdk_x11_get_server_time(gdkWindow()));
}

void ZKGtkWindow::raise()
{
    gdk_window_raise(gdkWindow());
}

void ZKGtkWindow::setIconified(bool iconified)
{
    iconified ? gtk_window_iconify(toplevel()) : gtk_window_deiconify(toplevel());
}

void ZKGtkWindow::setKeptAbove(bool above)
{
    m_keptAbove = above;
    gtk_window_set_keep_above(toplevel(), above);
}

void ZKGtkWindow::setKeptBelow(bool below)
{
    gtk_window_set_keep_below(toplevel(), below);
    gtk_window_set_accept_focus(toplevel(), !below);
}

void ZKGtkWindow::setContentRect(const ZKPlatformRectangle& content)
{
    m_content = content;
    applyGeometry();
}

void ZKGtkWindow::setMenubar(const ZKToolkitMenubar& titles)
{
    const int oldHeight = m_menubar.height();
    m_menubar.setTitles(titles);
    if (m_menubar.height() != oldHeight)
        applyGeometry();
}

void ZKGtkWindow::applyGeometry()
{
    const int top = m_content.y - m_menubar.height();
    const int width = std::max<int>(m_content.width, 1);
    const int height = std::max<int>(m_content.height, 1) + m_menubar.height();
    const ZKGtkIgnoredErrors ignored;
    applySizeHints();
    gtk_window_move(toplevel(), m_content.x, top);
    gtk_window_resize(toplevel(), width, height);

    // GTK would resize only at its next frame, which does not come while a script runs.
    if (gtk_widget_get_mapped(m_toplevel.get())) {
        gtk_container_check_resize(GTK_CONTAINER(m_toplevel.get()));
        gdk_display_flush(gdk_display_get_default());
    }
    m_settling.start(kSettlingTime, [this] { reportGeometrySoon(); });
}

void ZKGtkWindow::setSizeLimits(ZKPlatformSize minimum, ZKPlatformSize maximum)
{
    if (minimum == m_minimumSize && maximum == m_maximumSize)
        return;
    m_minimumSize = minimum;
    m_maximumSize = maximum;
    applySizeHints();
}

void ZKGtkWindow::applySizeHints()
{
    const ZKPlatformSize fixed = {std::max(m_content.width, 1u), std::max(m_content.height, 1u)};
    const bool isFree = m_kind.canResize && m_maximumSize.width > 0;
    const ZKPlatformSize minimum = isFree ? m_minimumSize : fixed;
    const ZKPlatformSize maximum = isFree ? m_maximumSize : fixed;

    GdkGeometry limits = {
        .min_width = int(minimum.width),
        .min_height = int(minimum.height) + m_menubar.height(),
        .max_width = int(maximum.width),
        .max_height = int(maximum.height) + m_menubar.height(),
    };
    gtk_window_set_geometry_hints(toplevel(), nullptr, &limits,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE | GDK_HINT_USER_POS));
}

void ZKGtkWindow::reportGeometrySoon()
{
    if (!m_settling.isRunning() && !std::exchange(m_geometryReportIsPosted, true))
        m_queue.post(this, [this] { reportGeometry(); });
}

// The server is asked afresh, since the event that prompted this may be the echo of an older change of ours.
void ZKGtkWindow::reportGeometry()
{
    m_geometryReportIsPosted = false;
    if (m_settling.isRunning() || !gtk_widget_get_mapped(m_toplevel.get()) || m_content.isEmpty() ||
        (gdk_window_get_state(gdkWindow()) & GDK_WINDOW_STATE_ICONIFIED))
        return;

    GdkRectangle inside;
    gdk_window_get_geometry(gdkWindow(), nullptr, nullptr, &inside.width, &inside.height);
    gdk_window_get_origin(gdkWindow(), &inside.x, &inside.y);
    m_content = ZKGIntegerRectangleMake(inside.x, inside.y + m_menubar.height(), inside.width,
                                        std::max(inside.height - m_menubar.height(), 1));
    m_listener.handleReshape(ZKPlatformRectangle(m_content));
}

void ZKGtkWindow::setOpacity(float opacity)
{
    gdk_window_set_opacity(gdkWindow(), opacity);
}

// The mask has a byte for each pixel of the screen; the region of the shape counts in the window's points.
ZKCairoRegion ZKGtkWindow::shapeRegion(cairo_surface_t* mask)
{
    const uint32_t factor = scale();
    const auto width = static_cast<int>((cairo_image_surface_get_width(mask) + factor - 1) / factor);
    const auto height = static_cast<int>((cairo_image_surface_get_height(mask) + factor - 1) / factor);
    const ZKCairoSurface points(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    const ZKCairoContext context(cairo_create(points.get()));
    cairo_set_source_surface(context.get(), mask, 0, 0);
    cairo_paint(context.get());
    cairo_surface_flush(points.get());
    return ZKCairoRegion(gdk_cairo_region_create_from_surface(points.get()));
}

void ZKGtkWindow::setShape(const ZKGRaster* mask, bool ignoresMouse)
{
    m_mask = mask ? ZKCairoSurfaceFromRaster(*mask) : nullptr;
    if (m_mask)
        cairo_surface_set_device_scale(m_mask.get(), scale(), scale());
    const ZKCairoRegion shape = m_mask ? shapeRegion(m_mask.get()) : nullptr;
    const ZKCairoRegion nothing(cairo_region_create());
    // With an alpha channel the mask is painted, which keeps its soft edges.
    gtk_widget_shape_combine_region(m_toplevel.get(), m_hasAlpha ? nullptr : shape.get());
    gtk_widget_input_shape_combine_region(m_toplevel.get(), ignoresMouse ? nothing.get() : shape.get());
}

void ZKGtkWindow::setCursor(ZKToolkitCursor* cursor)
{
    const ZKGtkIgnoredErrors ignored;
    gdk_window_set_cursor(gtk_widget_get_window(m_area), cursor ? static_cast<ZKGtkCursor*>(cursor)->get() : nullptr);
    gdk_display_flush(gdk_display_get_default());
}

void ZKGtkWindow::paint(cairo_t* context)
{
    const ZKGRaster pixels = m_listener.contentPixels();
    if (!pixels.pixels)
        return;
    const ZKCairoSurface picture = ZKCairoSurfaceFromRaster(pixels);
    cairo_surface_set_device_scale(picture.get(), scale(), scale());
    cairo_rectangle(context, 0, 0, pixels.width / scale(), pixels.height / scale());
    cairo_clip(context);

    cairo_set_source_surface(context, picture.get(), 0, 0);
    if (m_mask && m_hasAlpha) {
        const ZKGtkPtr<cairo_pattern_t, cairo_pattern_destroy> source(
            cairo_pattern_reference(cairo_get_source(context)));
        cairo_push_group(context);
        cairo_set_source(context, source.get());
        cairo_mask_surface(context, m_mask.get(), 0, 0);
        cairo_pop_group_to_source(context);
    }
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_paint(context);
    cairo_surface_finish(picture.get());
}

// This goes round GTK's frame clock, which stands still while a script runs. The pixels are a finished picture, so
// painting them without a second buffer does not flicker.
void ZKGtkWindow::present(std::span<const ZKPlatformRectangle> areas)
{
    const ZKGtkIgnoredErrors ignored;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    ZKCairoContext context(gdk_cairo_create(gtk_widget_get_window(m_area)));
    G_GNUC_END_IGNORE_DEPRECATIONS
    for (const ZKPlatformRectangle& area : areas)
        cairo_rectangle(context.get(), area.x, area.y, area.width, area.height);
    cairo_clip(context.get());
    paint(context.get());
    cairo_surface_flush(cairo_get_target(context.get()));
    context.reset();
    redrawChildViewsIn(areas);
    gdk_display_flush(gdk_display_get_default());
}

namespace {

void addRect(cairo_region_t* region, const ZKPlatformRectangle& rect)
{
    const cairo_rectangle_int_t added = {rect.x, rect.y, int(rect.width), int(rect.height)};
    cairo_region_union_rectangle(region, &added);
}

// Where the holder's shown views lie, containers among them, in content coordinates.
ZKCairoRegion regionOfViews(GtkWidget* holder)
{
    ZKCairoRegion views(cairo_region_create());
    const ZKGtkPtr<GList, g_list_free> children(gtk_container_get_children(GTK_CONTAINER(holder)));
    for (GList* each = children.get(); each; each = each->next) {
        auto* child = static_cast<GtkWidget*>(each->data);
        if (gtk_widget_get_visible(child))
            addRect(views.get(), ZKGtkViewRect(child));
    }
    return views;
}

} // namespace

// The pixels went to the content area's window outside the toolkit's drawing, over every child view that lies in the
// areas, whether it draws into that window or has one of its own. The toolkit draws those parts again at once, the
// new pixels first and the views above them, as it would at its next frame.
void ZKGtkWindow::redrawChildViewsIn(std::span<const ZKPlatformRectangle> areas)
{
    const ZKCairoRegion views = regionOfViews(m_views);
    if (cairo_region_is_empty(views.get()))
        return;
    const ZKCairoRegion presented(cairo_region_create());
    for (const ZKPlatformRectangle& area : areas)
        addRect(presented.get(), area);
    cairo_region_intersect(views.get(), presented.get());
    if (cairo_region_is_empty(views.get()))
        return;
    // Views placed since the toolkit last laid the window out are laid out first, so that they are drawn where they
    // now are.
    gtk_container_check_resize(GTK_CONTAINER(m_toplevel.get()));
    GdkWindow* content = gtk_widget_get_window(m_area);
    gdk_window_invalidate_region(content, views.get(), TRUE);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(content, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// Child views

bool ZKGtkWindow::holdsView(GtkWidget* view) const
{
    GtkWidget* parent = gtk_widget_get_parent(view);
    return parent == m_views || ZKGtkIsContainerView(parent);
}

GtkWidget* ZKGtkWindow::focusedView() const
{
    for (GtkWidget* widget = gtk_window_get_focus(toplevel()); widget; widget = gtk_widget_get_parent(widget)) {
        if (holdsView(widget))
            return widget;
    }
    return nullptr;
}

void ZKGtkWindow::followViewFocus()
{
    // A view that went, or was hidden, while it held the keyboard leaves it with no widget.
    if (!gtk_window_get_focus(toplevel()))
        gtk_widget_grab_focus(m_area);
    GtkWidget* view = focusedView();
    if (std::exchange(m_reportedFocusView, view) != view)
        m_listener.handleViewFocus(view);
}

void ZKGtkWindow::placeChildView(void* view, void* container, const ZKPlatformRectangle& rect, void* above)
{
    GtkWidget* parent = container ? static_cast<GtkWidget*>(container) : m_views;
    ZKGtkPlaceView(parent, static_cast<GtkWidget*>(view), rect, static_cast<GtkWidget*>(above));
}

void ZKGtkWindow::removeChildView(void* view)
{
    if (holdsView(static_cast<GtkWidget*>(view)))
        ZKGtkRemoveView(static_cast<GtkWidget*>(view));
}

void ZKGtkWindow::moveChildView(void* view, const ZKPlatformRectangle& rect)
{
    auto* widget = static_cast<GtkWidget*>(view);
    if (!gtk_widget_get_parent(widget) || holdsView(widget))
        ZKGtkMoveView(widget, rect);
}

void ZKGtkWindow::showChildView(void* view, bool shown)
{
    ZKGtkShowView(static_cast<GtkWidget*>(view), shown);
}

bool ZKGtkWindow::presentModalView(void* view)
{
    return ZKGtkPresentModalView(toplevel(), static_cast<GtkWidget*>(view));
}

// The view draws itself into an image surface over the raster's pixels.
namespace {

// The picture fills the raster, whatever the scale it was taken at.
void drawPicture(cairo_t* context, cairo_surface_t* picture, const ZKGRaster& raster)
{
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    if (width <= 0 || height <= 0)
        return;
    cairo_scale(context, double(raster.width) / width, double(raster.height) / height);
    cairo_set_source_surface(context, picture, 0, 0);
    cairo_paint(context);
}

} // namespace

bool ZKGtkWindow::drawChildView(void* view, const ZKGRaster& raster)
{
    auto* widget = static_cast<GtkWidget*>(view);
    if (raster.format != ZKGRasterFormat::Premultiplied)
        return false;
    // A view drawn elsewhere leaves its last picture; any other hidden view is not laid out, and draws what it showed
    // as it was hidden.
    auto* picture = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(widget), kZKViewPictureKey));
    if (!picture && !gtk_widget_get_mapped(widget))
        picture = ZKGtkHiddenViewPicture(widget);
    if (!picture && !gtk_widget_get_mapped(widget))
        return false;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(raster.pixels), CAIRO_FORMAT_ARGB32,
                                            int(raster.width), int(raster.height), int(raster.stride));
    cairo_t* context = cairo_create(surface);
    if (picture) {
        drawPicture(context, picture, raster);
    } else {
        // A view placed since the toolkit last laid the window out is laid out now, as drawing it on screen would.
        if (GtkWidget* window = gtk_widget_get_toplevel(widget); GTK_IS_CONTAINER(window))
            gtk_container_check_resize(GTK_CONTAINER(window));
        gtk_widget_draw(widget, context);
    }
    cairo_destroy(context);
    cairo_surface_flush(surface);
    bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return drawn;
}
