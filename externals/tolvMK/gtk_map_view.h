// The map view on the toolkit: a drawing area in the stack's window, what it draws and how it answers the pointer.
#pragma once

#include "externals/support/vx_gobject.h"
#include "externals/tolvMK/map_controller.h"
#include "externals/tolvMK/map_view.h"
#include "externals/tolvMK/tile_source.h"

#include <gtk/gtk.h>

#include <optional>
#include <utility>

// Where a press landed.
struct MapHit {
    enum class Part { Map, Annotation, Callout, CalloutButton } part = Part::Map;
    int32_t annotationID = 0;
};

class GtkMapView final : public MapView {
public:
    GtkMapView(MapViewController& controller, GtkWidget* layer);
    ~GtkMapView() override;

    void setShown(bool shown) override;
    void setFrame(const MapFrame& frame) override;
    bool onScreen() const override { return gtk_widget_get_mapped(m_area.get()); }
    void changed() override;
    void animationsStarted() override;
    void scheduleDrop() override;

private:
    // Drawing.
    void draw(cairo_t* cairo);
    void drawTiles(cairo_t* cairo);
    void drawOverlays(cairo_t* cairo);
    void drawAnnotations(cairo_t* cairo);
    void drawCallout(cairo_t* cairo, const Annotation& annotation, const AnnotationView& view);
    void drawUserLocation(cairo_t* cairo);
    void reportLoaded();
    TileSource& tiles();

    // The pointer.
    MapHit hitAt(double x, double y);
    void press(const GdkEventButton& event);
    void motion(double x, double y);
    void release(double x, double y);
    void beginDrag(int32_t id);
    void endDrag(bool cancelled);
    void zoom(double factor, MapPointText anchor);

    // The frame of an annotation's view at rest, in points within the map.
    MapFrame viewFrame(const Annotation& annotation, const AnnotationView& view) const;

    static gboolean onDraw(GtkWidget*, cairo_t* cairo, GtkMapView* self);
    static gboolean onPress(GtkWidget*, GdkEventButton* event, GtkMapView* self);
    static gboolean onRelease(GtkWidget*, GdkEventButton* event, GtkMapView* self);
    static gboolean onMotion(GtkWidget*, GdkEventMotion* event, GtkMapView* self);
    static gboolean onScroll(GtkWidget*, GdkEventScroll* event, GtkMapView* self);
    static gboolean onGrabBroken(GtkWidget*, GdkEvent*, GtkMapView* self);
    static gboolean onTick(GtkWidget*, GdkFrameClock* clock, gpointer self);

    MapViewController& m_controller;
    VXGObject<GtkWidget> m_layer;
    VXGObject<GtkWidget> m_area;
    // The source of the kind of map on show.
    std::unique_ptr<TileSource> m_tiles;
    bool m_loading = false;
    guint m_tick = 0;
    guint m_drop = 0;
    guint m_settle = 0;

    // The press being followed.
    std::optional<MapHit> m_pressed;
    double m_pressX = 0;
    double m_pressY = 0;
    double m_lastX = 0;
    double m_lastY = 0;
    bool m_moved = false;
    bool m_panning = false;
    // The annotation dragged, where it was and where its anchor stood when the drag began.
    std::optional<int32_t> m_dragged;
    Coordinate m_dragOrigin;
    MapPointText m_dragAnchor;
    // The callout on show and its detail button, in points within the map.
    std::optional<std::pair<int32_t, MapFrame>> m_callout;
    std::optional<std::pair<int32_t, MapFrame>> m_calloutButton;
};
