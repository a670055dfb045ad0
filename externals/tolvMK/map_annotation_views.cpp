// The map's annotations and the views that draw them: making a view from its annotation, selecting it, the drop of
// new image views and the lift and bounce of a dragged one.
#include "externals/tolvMK/map_controller.h"

#include "externals/tolvMK/map_view.h"

#include <glib.h>

#include <utility>

namespace {

constexpr char kPinIdentifier[] = "pin";
constexpr char kImageIdentifier[] = "image";

constexpr double kDropDuration = 0.5;
constexpr double kDropStagger = 0.04;

ViewMotion raisedBy(ViewMotion motion, double lift)
{
    motion.dy -= lift;
    return motion;
}

} // namespace

// What the platform asks of the map's delegate for a new annotation.
AnnotationView MapViewController::makeView(Annotation& annotation)
{
    if (annotation.animateDrop)
        annotation.animateDrop = visibleMapRectContains(annotation.coordinate);
    AnnotationView view;
    view.annotationID = annotation.annotationID;
    if (annotation.image) {
        view.kind = AnnotationViewKind::Image;
        view.reuseIdentifier = kImageIdentifier;
        view.image = MapPixbufShare(annotation.image);
        view.centerOffset = annotation.centerOffset;
    } else {
        view.kind = AnnotationViewKind::Pin;
        view.reuseIdentifier = kPinIdentifier;
        view.pinColor = annotation.pinColor;
        view.animatesDrop = annotation.animateDrop;
    }
    view.canShowCallout = annotation.showCallout;
    view.draggable = annotation.draggable;
    view.detailButton = annotation.showCalloutButton;
    view.calloutImage = MapPixbufShare(annotation.calloutImage);
    return view;
}

void MapViewController::addAnnotation(std::unique_ptr<Annotation> annotation)
{
    const int32_t id = annotation->annotationID;
    AnnotationView view = makeView(*annotation);
    m_annotations.add(std::move(annotation));
    m_views.insert_or_assign(id, std::move(view));
    m_newViews.push_back(id);
    if (m_view) {
        m_view->scheduleDrop();
        m_view->changed();
    }
}

// A selected annotation that leaves the map is deselected first, and the script is told so.
void MapViewController::forgetView(int32_t annotationID)
{
    deselectAnnotation(annotationID);
    m_views.erase(annotationID);
    std::erase(m_newViews, annotationID);
}

void MapViewController::removeAnnotation(int32_t annotationID)
{
    if (!m_annotations.remove(annotationID))
        return;
    forgetView(annotationID);
    if (m_view)
        m_view->changed();
}

void MapViewController::readdAnnotation(int32_t annotationID)
{
    std::unique_ptr<Annotation> annotation = m_annotations.remove(annotationID);
    if (!annotation)
        return;
    forgetView(annotationID);
    addAnnotation(std::move(annotation));
}

AnnotationView* MapViewController::viewForAnnotation(int32_t annotationID)
{
    const Annotation* shown = annotation(annotationID);
    const auto view = m_views.find(annotationID);
    if (!shown || view == m_views.end() || !visibleMapRectContains(shown->coordinate))
        return nullptr;
    return &view->second;
}

// One annotation is selected at a time; one off screen has no view to select.
void MapViewController::selectAnnotation(int32_t annotationID)
{
    AnnotationView* view = viewForAnnotation(annotationID);
    if (!view || view->selected)
        return;
    for (auto& [id, other] : m_views) {
        if (other.selected)
            deselectAnnotation(id);
    }
    view->selected = true;
    didSelectAnnotationView(*view);
    if (m_view)
        m_view->changed();
}

void MapViewController::deselectAnnotation(int32_t annotationID)
{
    const auto view = m_views.find(annotationID);
    if (view == m_views.end() || !view->second.selected)
        return;
    view->second.selected = false;
    didDeselectAnnotationView(view->second);
    if (m_view)
        m_view->changed();
}

void MapViewController::dropNewViews()
{
    const std::vector<int32_t> made = std::exchange(m_newViews, {});
    // The views fall from a frame's height above their places.
    const double height = m_frame.height;
    for (size_t position = 0; position < made.size(); ++position) {
        const int32_t id = made[position];
        const Annotation* dropped = annotation(id);
        const auto found = m_views.find(id);
        if (!dropped || found == m_views.end() || !dropped->animateDrop)
            continue;
        AnnotationView& view = found->second;
        if (!visibleMapRectContains(dropped->coordinate))
            continue;
        const bool image = view.kind == AnnotationViewKind::Image;
        // Pins drop by themselves, without the bounce.
        view.motion = raisedBy({}, height);
        ViewAnimation fall{kDropStagger * double(position),
                           kDropDuration,
                           image ? AnimationCurve::Linear : AnimationCurve::EaseInOut,
                           {},
                           nullptr};
        if (image) {
            fall.done = [this, id](bool finished) {
                if (finished)
                    bounce(id, 1, [] {});
            };
        }
        animate(view, std::move(fall));
    }
}
