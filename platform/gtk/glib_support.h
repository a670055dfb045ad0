// Ownership of GLib and cairo objects, and signal handlers written as lambdas.
#pragma once

#include "graphics/types.h"

#include <functional>
#include <gtk/gtk.h>
#include <memory>

template <auto Release>
struct ZKGtkDeleter {
    template <typename T>
    void operator()(T* object) const
    {
        Release(object);
    }
};

template <typename T, auto Release = g_object_unref>
using ZKGtkPtr = std::unique_ptr<T, ZKGtkDeleter<Release>>;

using ZKGtkText = ZKGtkPtr<gchar, g_free>;
using ZKGtkEvent = ZKGtkPtr<GdkEvent, gdk_event_free>;
using ZKGtkToplevel = ZKGtkPtr<GtkWidget, gtk_widget_destroy>;
using ZKCairoContext = ZKGtkPtr<cairo_t, cairo_destroy>;
using ZKCairoSurface = ZKGtkPtr<cairo_surface_t, cairo_surface_destroy>;
using ZKCairoRegion = ZKGtkPtr<cairo_region_t, cairo_region_destroy>;

template <typename Handler, typename Answer, typename... Arguments>
void ZKGtkConnectAs(gpointer instance, const char* signal, Handler handler, Answer (Handler::*)(Arguments...) const)
{
    Answer (*call)(gpointer, Arguments..., gpointer) = [](gpointer, Arguments... arguments, gpointer data) {
        return (*static_cast<Handler*>(data))(arguments...);
    };
    GClosureNotify destroy = [](gpointer data, GClosure*) { delete static_cast<Handler*>(data); };
    g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(call), new Handler(std::move(handler)), destroy,
                          GConnectFlags{});
}

// The lambda takes exactly the signal's arguments, without the instance and the user data.
template <typename Handler>
void ZKGtkConnect(gpointer instance, const char* signal, Handler handler)
{
    ZKGtkConnectAs(instance, signal, std::move(handler), &Handler::operator());
}

// Calls a function once, after a delay, unless it is restarted or destroyed first.
class ZKGtkTimer {
public:
    ZKGtkTimer() = default;
    ZKGtkTimer(const ZKGtkTimer&) = delete;
    ~ZKGtkTimer() { stop(); }

    void start(guint milliseconds, std::function<void()> action);
    void stop();
    bool isRunning() const { return m_source != 0; }

private:
    guint m_source = 0;
    std::function<void()> m_action;
};

// The surface refers to the raster's pixels, but for a mask, which is copied.
ZKCairoSurface ZKCairoSurfaceFromRaster(const ZKGRaster&);
ZKGtkPtr<GdkPixbuf> ZKGtkPixbufFromRaster(const ZKGRaster&);
