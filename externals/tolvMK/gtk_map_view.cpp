// The map view on the toolkit: its drawing area in the stack's window, its drawing and its answers to the pointer.
#include "externals/tolvMK/gtk_map_view.h"

#include "externals/support/vx_view_layer.h"

#include <algorithm>

namespace {

// Keeps a drawing area in the stack's layer and connects it to the controller. Changes queue a
// redraw, a tick callback advances animations frame by frame while the controller has some
// running, and an idle source gathers new views into one drop. The callbacks hold a bare pointer
// to the view, so the destructor removes them before the area goes.
constexpr double kMicrosecondsPerSecond = 1e6;

} // namespace

std::unique_ptr<MapView> MapView::create(MapViewController& controller)
{
    GtkWidget* layer = VXViewLayer();
    if (!layer)
        return nullptr;
    return std::make_unique<GtkMapView>(controller, layer);
}

GtkMapView::GtkMapView(MapViewController& controller, GtkWidget* layer)
    : m_controller(controller), m_layer(GTK_WIDGET(g_object_ref(layer))),
      m_area(GTK_WIDGET(g_object_ref_sink(gtk_drawing_area_new())))
{
    gtk_widget_set_name(m_area.get(), "tolvMK");
    gtk_widget_add_events(m_area.get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                            GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
    g_signal_connect(m_area.get(), "draw", G_CALLBACK(onDraw), this);
    g_signal_connect(m_area.get(), "button-press-event", G_CALLBACK(onPress), this);
    g_signal_connect(m_area.get(), "button-release-event", G_CALLBACK(onRelease), this);
    g_signal_connect(m_area.get(), "motion-notify-event", G_CALLBACK(onMotion), this);
    g_signal_connect(m_area.get(), "scroll-event", G_CALLBACK(onScroll), this);
    g_signal_connect(m_area.get(), "grab-broken-event", G_CALLBACK(onGrabBroken), this);
    setFrame(controller.frame());
}

GtkMapView::~GtkMapView()
{
    for (guint source : {m_drop, m_settle}) {
        if (source)
            g_source_remove(source);
    }
    if (m_tick)
        gtk_widget_remove_tick_callback(m_area.get(), m_tick);
    g_signal_handlers_disconnect_by_data(m_area.get(), this);
    setShown(false);
    gtk_widget_destroy(m_area.get());
}

void GtkMapView::setShown(bool shown)
{
    GtkWidget* parent = gtk_widget_get_parent(m_area.get());
    if (!shown) {
        // The container drops its reference here; the one sunk in the constructor keeps the area
        // alive to be shown again.
        if (parent)
            gtk_container_remove(GTK_CONTAINER(parent), m_area.get());
        return;
    }
    if (parent)
        return;
    const MapFrame& frame = m_controller.frame();
    gtk_fixed_put(GTK_FIXED(m_layer.get()), m_area.get(), int(frame.x), int(frame.y));
    gtk_widget_show(m_area.get());
}

void GtkMapView::setFrame(const MapFrame& frame)
{
    // Fractions are cut, so 99.6 asks for 99, and negative sizes become 0, since GTK takes -1 as
    // no request.
    gtk_widget_set_size_request(m_area.get(), std::max(int(frame.width), 0), std::max(int(frame.height), 0));
    // A hidden area has no parent to move in; setShown places it by the controller's frame later.
    if (gtk_widget_get_parent(m_area.get()))
        gtk_fixed_move(GTK_FIXED(m_layer.get()), m_area.get(), int(frame.x), int(frame.y));
    changed();
}

void GtkMapView::changed()
{
    gtk_widget_queue_draw(m_area.get());
}

void GtkMapView::animationsStarted()
{
    if (!m_tick)
        m_tick = gtk_widget_add_tick_callback(m_area.get(), onTick, this, nullptr);
}

gboolean GtkMapView::onTick(GtkWidget*, GdkFrameClock* clock, gpointer data)
{
    auto* self = static_cast<GtkMapView*>(data);
    // The frame clock counts microseconds: 2500000 becomes 2.5 seconds.
    const double now = double(gdk_frame_clock_get_frame_time(clock)) / kMicrosecondsPerSecond;
    if (self->m_controller.advanceAnimations(now))
        return G_SOURCE_CONTINUE;
    // The toolkit drops the callback on this return, so the id is cleared to let animationsStarted
    // add a new one.
    self->m_tick = 0;
    return G_SOURCE_REMOVE;
}

void GtkMapView::scheduleDrop()
{
    if (m_drop)
        return;
    m_drop = g_idle_add(
        +[](gpointer data) {
            auto* self = static_cast<GtkMapView*>(data);
            // Cleared before the drop, so that a view added during it can schedule another, and
            // the destructor won't remove a source that has ended.
            self->m_drop = 0;
            self->m_controller.dropNewViews();
            return G_SOURCE_REMOVE;
        },
        this);
}

TileSource& GtkMapView::tiles()
{
    const std::string pattern = TileSource::patternFor(m_controller.mapType() != kMapStandard);
    // A new pattern replaces the source, which ends references returned earlier; the loading flag
    // described the old source and starts over.
    if (!m_tiles || m_tiles->pattern() != pattern) {
        m_tiles = std::make_unique<TileSource>(pattern, [this] { changed(); });
        m_loading = false;
    }
    return *m_tiles;
}

gboolean GtkMapView::onDraw(GtkWidget*, cairo_t* cairo, GtkMapView* self)
{
    self->draw(cairo);
    return TRUE;
}
