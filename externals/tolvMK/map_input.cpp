// How the map view answers the pointer: a drag moves the map, or a draggable annotation; a click selects an
// annotation, taps its callout's button or deselects; the wheel and a double click zoom.
#include "externals/tolvMK/gtk_map_view.h"

#include <cmath>

namespace {

// A press moves this far before it counts as a drag.
constexpr double kDragThreshold = 4;
// The square root of 2, so two notches of the wheel double the scale, as one double click does.
constexpr double kWheelZoom = 1.4142135623730951;
constexpr double kDoubleClickZoom = 2;
// The region has finished changing once the wheel has rested this long.
constexpr guint kWheelRestMilliseconds = 300;

// The left and top edges belong to the frame, the right and bottom ones do not: a frame at 10 that
// is 20 wide takes x from 10 up to but not including 30. Frames that touch therefore never both
// claim a point.
bool inside(const MapFrame& frame, double x, double y)
{
    return x >= frame.x && y >= frame.y && x < frame.x + frame.width && y < frame.y + frame.height;
}

} // namespace

// The order of the tests decides who wins where parts overlap: the callout's button, then the
// callout, then the annotations, and the bare map when nothing else is hit.
MapHit GtkMapView::hitAt(double x, double y)
{
    if (m_calloutButton && inside(m_calloutButton->second, x, y))
        return {MapHit::Part::CalloutButton, m_calloutButton->first};
    if (m_callout && inside(m_callout->second, x, y))
        return {MapHit::Part::Callout, m_callout->first};
    const std::vector<Annotation*> ordered = m_controller.annotations().inOrder();
    // Walked from the back, so where annotation views overlap the last one of inOrder() takes the
    // hit. An annotation that has no view yet cannot be hit.
    for (auto annotation = ordered.rbegin(); annotation != ordered.rend(); ++annotation) {
        const auto view = m_controller.views().find((*annotation)->annotationID);
        if (view != m_controller.views().end() && inside(viewFrame(**annotation, view->second), x, y))
            return {MapHit::Part::Annotation, (*annotation)->annotationID};
    }
    return {};
}

void GtkMapView::press(const GdkEventButton& event)
{
    // GDK sends the second click's ordinary press before this event, so m_pressed already tells
    // what was hit. Only a double click on the bare map zooms, and the press is left as it stands
    // for the release that follows.
    if (event.type == GDK_2BUTTON_PRESS) {
        if (m_pressed && m_pressed->part == MapHit::Part::Map)
            zoom(kDoubleClickZoom, {event.x, event.y});
        return;
    }
    // A press only records what it hit and where. Whether it becomes a click, a pan or a drag is
    // settled by motion and release.
    m_pressed = hitAt(event.x, event.y);
    m_pressX = m_lastX = event.x;
    m_pressY = m_lastY = event.y;
    m_moved = false;
    m_panning = false;
    if (m_pressed->part != MapHit::Part::Annotation)
        return;
    // Where the press hit the view, as its hit test remembers it.
    AnnotationView& view = m_controller.views()[m_pressed->annotationID];
    const MapFrame frame = viewFrame(*m_controller.annotation(m_pressed->annotationID), view);
    // Relative to the view's upper left corner: a press at 110,60 on a frame at 100,40 is kept as
    // 10,20.
    view.fingerPoint = {event.x - frame.x, event.y - frame.y};
}

void GtkMapView::motion(double x, double y)
{
    if (!m_pressed)
        return;
    // Once m_moved is set the distance no longer matters, so a drag that comes back to its
    // starting point stays a drag.
    if (!m_moved && std::hypot(x - m_pressX, y - m_pressY) < kDragThreshold)
        return;
    m_moved = true;
    const bool onAnnotation = m_pressed->part == MapHit::Part::Annotation;
    const Annotation* annotation = onAnnotation ? m_controller.annotation(m_pressed->annotationID) : nullptr;
    // Both the annotation and its view have to allow dragging. Otherwise a drag that starts on an
    // annotation goes on below and pans the map.
    if (annotation && annotation->draggable && m_controller.views()[annotation->annotationID].draggable) {
        if (!m_dragged)
            beginDrag(annotation->annotationID);
        // Looked up again because beginDrag has just run the change of drag state, and because the
        // annotation may have gone since the last motion.
        Annotation* dragged = m_controller.annotation(*m_dragged);
        if (!dragged)
            return;
        // Measured from the press and not from the last motion, so rounding does not add up. With
        // the anchor at 100,50, a press at 10,10 and the pointer now at 25,5, the annotation
        // stands at 115,45.
        const MapPointText anchor{m_dragAnchor.x + x - m_pressX, m_dragAnchor.y + y - m_pressY};
        dragged->coordinate = CoordinateForMapPoint(m_controller.mapPointForPoint(anchor));
        changed();
        return;
    }
    if (m_controller.scrollEnabled) {
        m_panning = true;
        // The map is scrolled against the pointer: a move 5 to the right scrolls by -5. The last
        // position stays at the press until the threshold is passed, so the first step makes up
        // the whole distance.
        m_controller.scrollBy(m_lastX - x, m_lastY - y);
    }
    // Kept up to date even while scrolling is off, so the map does not jump if scrolling is turned
    // on in the middle of a drag.
    m_lastX = x;
    m_lastY = y;
}

void GtkMapView::release(double, double)
{
    if (!m_pressed)
        return;
    const MapHit hit = *m_pressed;
    // Let go before anything is reported, so whatever the calls below set off finds no press in
    // progress.
    m_pressed.reset();
    if (m_dragged) {
        endDrag(false);
        return;
    }
    // Told once at the end of the pan and not with each motion.
    if (m_panning) {
        m_controller.regionDidChange(Animated::No);
        return;
    }
    // Moved, but with nothing to drag and scrolling off: this does not count as a click.
    if (m_moved)
        return;
    switch (hit.part) {
    // A click on the callout keeps it open.
    case MapHit::Part::Callout:
        break;
    case MapHit::Part::CalloutButton:
        if (AnnotationView* view = m_controller.viewForAnnotation(hit.annotationID))
            m_controller.calloutAccessoryControlTapped(*view);
        break;
    case MapHit::Part::Annotation:
        m_controller.selectAnnotation(hit.annotationID);
        break;
    case MapHit::Part::Map:
        for (auto& [id, view] : m_controller.views()) {
            if (view.selected)
                m_controller.deselectAnnotation(id);
        }
        break;
    }
}

void GtkMapView::beginDrag(int32_t id)
{
    // The id has to be that of an existing annotation. The origin is kept for a cancelled drag,
    // and the anchor is the screen point that motion adds the pointer's travel to.
    Annotation* annotation = m_controller.annotation(id);
    m_dragged = id;
    m_dragOrigin = annotation->coordinate;
    m_dragAnchor = m_controller.pointForMapPoint(MapPointForCoordinate(annotation->coordinate));
    m_controller.setDragState(m_controller.views()[id], kDragStarting, Animated::Yes);
}

// An ended drag leaves the annotation where its lifted view stands; a cancelled one puts it back.
void GtkMapView::endDrag(bool cancelled)
{
    // Needs a drag in progress. Taking the id out first ends the drag even when the annotation has
    // been deleted meanwhile.
    const int32_t id = *std::exchange(m_dragged, std::nullopt);
    Annotation* annotation = m_controller.annotation(id);
    if (!annotation)
        return;
    AnnotationView& view = m_controller.views()[id];
    if (cancelled) {
        annotation->coordinate = m_dragOrigin;
        m_controller.setDragState(view, kDragCanceling, Animated::Yes);
        return;
    }
    const MapPointText anchor = m_controller.pointForMapPoint(MapPointForCoordinate(annotation->coordinate));
    // The lift is moved from the view's motion into the coordinate. With the anchor at y 200 and a
    // motion of -30, the coordinate becomes that of y 170 and the motion is cleared below, so the
    // view stays where it is seen. Clearing only one of the two would make it jump.
    annotation->coordinate =
        CoordinateForMapPoint(m_controller.mapPointForPoint({anchor.x + view.motion.dx, anchor.y + view.motion.dy}));
    view.motion = {};
    m_controller.setDragState(view, kDragEnding, Animated::Yes);
}

void GtkMapView::zoom(double factor, MapPointText anchor)
{
    if (!m_controller.zoomEnabled)
        return;
    m_controller.zoomBy(factor, anchor);
    // Each zoom starts the rest period again, so a run of wheel steps reports one finished change
    // and not one for each step.
    if (m_settle)
        g_source_remove(m_settle);
    m_settle = g_timeout_add(
        kWheelRestMilliseconds,
        +[](gpointer data) {
            auto* self = static_cast<GtkMapView*>(data);
            // Returning G_SOURCE_REMOVE destroys the source, so its id must be forgotten here or
            // the next zoom would remove a source that no longer exists.
            self->m_settle = 0;
            self->m_controller.regionDidChange(Animated::Yes);
            return G_SOURCE_REMOVE;
        },
        this);
}

gboolean GtkMapView::onPress(GtkWidget*, GdkEventButton* event, GtkMapView* self)
{
    if (event->button == GDK_BUTTON_PRIMARY)
        self->press(*event);
    // The event stops here for the other buttons too, although they do nothing.
    return TRUE;
}

gboolean GtkMapView::onRelease(GtkWidget*, GdkEventButton* event, GtkMapView* self)
{
    if (event->button == GDK_BUTTON_PRIMARY)
        self->release(event->x, event->y);
    return TRUE;
}

gboolean GtkMapView::onMotion(GtkWidget*, GdkEventMotion* event, GtkMapView* self)
{
    self->motion(event->x, event->y);
    return TRUE;
}

gboolean GtkMapView::onScroll(GtkWidget*, GdkEventScroll* event, GtkMapView* self)
{
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP)
        dy = -1;
    else if (event->direction == GDK_SCROLL_DOWN)
        dy = 1;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        dy = event->delta_y;
    // Upward is negative, so the sign is turned: one notch up gives a factor of about 1.41, one
    // down about 0.71. Smooth scrolling passes fractions, and sideways scrolling leaves dy at 0
    // and does not zoom.
    if (dy != 0)
        self->zoom(std::pow(kWheelZoom, -dy), {event->x, event->y});
    return TRUE;
}

gboolean GtkMapView::onGrabBroken(GtkWidget*, GdkEvent*, GtkMapView* self)
{
    // With the grab lost, the release may not arrive, so the press is dropped and a drag counts as
    // cancelled, which puts the annotation back at its origin.
    self->m_pressed.reset();
    if (self->m_dragged)
        self->endDrag(true);
    return FALSE;
}
