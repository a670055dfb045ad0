// Taking pictures of the screen.
#include "platform/gtk/screen_capture.h"

#include "platform/gtk/gtk_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The opacity of the black laid over the still: a channel of 200 shows as 200 × 0.65 = 130.
constexpr double kDimming = 0.35;

// Measured in GDK's logical units; on a screen with scale factor 2, each stands for two device
// pixels.
GdkRectangle wholeScreen()
{
    GdkWindow* root = gdk_get_default_root_window();
    return {0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
}

// A still of the screen that covers it, dimmed but for the area being dragged out. It needs no compositor.
class AreaSelector {
public:
    // A popup window is not managed by the window manager, so it can cover the panels as well.
    // m_window is declared last and thus destroyed first, while the still and the state its
    // handlers use exist.
    AreaSelector(ZKToolkitPicture still) : m_still(std::move(still)), m_window(gtk_window_new(GTK_WINDOW_POPUP))
    {
        GtkWidget* window = m_window.get();
        gtk_widget_set_app_paintable(window, TRUE);
        gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON_MOTION_MASK);
        gtk_window_move(GTK_WINDOW(window), 0, 0);
        gtk_window_resize(GTK_WINDOW(window), wholeScreen().width, wholeScreen().height);
        ZKGtkConnect(window, "draw", [this](cairo_t* context) -> gboolean { return draw(context); });
        ZKGtkConnect(window, "event", [this](GdkEvent* event) -> gboolean { return handle(event); });
        // Showing the window also creates its GdkWindow, which run needs for the grab.
        gtk_widget_show(window);
    }

    // Blocks until a drag is finished or Escape is pressed. The result is empty after Escape; a
    // click without movement gives an area of zero size.
    std::optional<ZKPlatformRectangle> run(ZKGtkEventQueue& queue)
    {
        GdkDisplay* display = gdk_display_get_default();
        GdkSeat* seat = gdk_display_get_default_seat(display);
        const ZKGtkPtr<GdkCursor> cross(gdk_cursor_new_for_display(display, GDK_CROSSHAIR));
        // A popup does not get the keyboard focus from the window manager, so Escape arrives only
        // through this grab, which covers keyboard and pointer.
        gdk_seat_grab(seat, gtk_widget_get_window(m_window.get()), GDK_SEAT_CAPABILITY_ALL, FALSE, cross.get(), nullptr,
                      nullptr, nullptr);
        gtk_grab_add(m_window.get());
        queue.runUntil([this] { return m_done; }, ZKGtkEventQueue::Tasks::Held);
        gtk_grab_remove(m_window.get());
        gdk_seat_ungrab(seat);
        return m_start ? std::optional(area()) : std::nullopt;
    }

private:
    ZKPlatformRectangle area() const
    {
        // Before the button goes down the area is empty and lies at the pointer. Afterwards the
        // drag may go in any direction: from (300, 200) to (120, 260) gives x 120, y 200, width
        // 180 and height 60.
        const ZKPlatformPoint start = m_start.value_or(m_current);
        return ZKGIntegerRectangleMake(std::min(start.x, m_current.x), std::min(start.y, m_current.y),
                                       std::abs(start.x - m_current.x), std::abs(start.y - m_current.y));
    }

    bool handle(GdkEvent* event)
    {
        // Done before the event's type is looked at, so that a press or release counts at its own
        // position and not at that of the last motion.
        if (double x, y; gdk_event_get_root_coords(event, &x, &y))
            m_current = {int32_t(x), int32_t(y)};
        if (event->type == GDK_BUTTON_PRESS) {
            m_start = m_current;
        } else if (event->type == GDK_BUTTON_RELEASE) {
            // A release without a press seen here, as from a button already held when the window
            // appeared, does not end the selection.
            m_done = m_start.has_value();
        } else if (event->type == GDK_KEY_PRESS && event->key.keyval == GDK_KEY_Escape) {
            // The missing start is what tells run that the user gave up, even in the middle of a
            // drag.
            m_start.reset();
            m_done = true;
        } else if (event->type == GDK_MOTION_NOTIFY) {
            gtk_widget_queue_draw(m_window.get());
        }
        return false;
    }

    bool draw(cairo_t* context)
    {
        const ZKCairoSurface still = ZKCairoSurfaceFromRaster(m_still.raster());
        const int scale = gtk_widget_get_scale_factor(m_window.get());
        // The still is in device pixels but the window is drawn in logical units. At scale 2 a
        // still 3840 pixels wide covers 1920 units.
        cairo_surface_set_device_scale(still.get(), scale, scale);
        cairo_set_source_surface(context, still.get(), 0, 0);
        cairo_paint(context);

        const ZKPlatformRectangle chosen = area();
        cairo_rectangle(context, 0, 0, wholeScreen().width, wholeScreen().height);
        cairo_rectangle(context, chosen.x, chosen.y, chosen.width, chosen.height);
        // Points inside both rectangles are crossed twice and so count as outside, which leaves
        // the chosen area undimmed. An empty area makes no hole.
        cairo_set_fill_rule(context, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(context, 0, 0, 0, kDimming);
        cairo_fill(context);
        return true;
    }

    ZKToolkitPicture m_still;
    std::optional<ZKPlatformPoint> m_start;
    ZKPlatformPoint m_current;
    bool m_done = false;
    ZKGtkToplevel m_window;
};

} // namespace

std::optional<ZKToolkitPicture> ZKGtkCaptureScreen(const ZKPlatformRectangle& area)
{
    const GdkRectangle wanted = ZKGtkRectangleFromPlatform(area);
    const GdkRectangle screen = wholeScreen();
    GdkRectangle visible;
    // Only the part on the screen can be read. An area wholly outside gives no picture at all.
    if (!gdk_rectangle_intersect(&wanted, &screen, &visible))
        return std::nullopt;

    GdkWindow* root = gdk_get_default_root_window();
    // Waits until the server has carried out the requests sent so far, so that their effect is in
    // the picture.
    gdk_display_sync(gdk_display_get_default());
    const ZKGtkPtr<GdkPixbuf> shot(
        gdk_pixbuf_get_from_window(root, visible.x, visible.y, visible.width, visible.height));
    if (!shot)
        return std::nullopt;

    const int scale = gdk_window_get_scale_factor(root);
    // The picture has the size of the whole requested area, not just of its visible part.
    ZKToolkitPicture picture = {area.width * scale, area.height * scale};
    picture.pixels.resize(size_t(picture.width) * picture.height);
    const ZKCairoContext context(cairo_create(ZKCairoSurfaceFromRaster(picture.raster()).get()));
    // Puts the visible part where it belongs in the area. With x = -100, width 300 and scale 2,
    // the picture is 600 pixels wide and the shot starts at (0 + 100) × 2 = 200, leaving the 200
    // pixels before it clear.
    gdk_cairo_set_source_pixbuf(context.get(), shot.get(), (visible.x - area.x) * scale, (visible.y - area.y) * scale);
    cairo_paint(context.get());
    return picture;
}

std::optional<ZKPlatformRectangle> ZKGtkSelectScreenArea(ZKGtkEventQueue& queue)
{
    // Taken before the selector's window exists, so the window is not in it. The area that comes
    // back is in logical units, as ZKGtkCaptureScreen expects.
    auto still = ZKGtkCaptureScreen(ZKGIntegerRectangleMake(0, 0, wholeScreen().width, wholeScreen().height));
    return still ? AreaSelector(std::move(*still)).run(queue) : std::nullopt;
}
