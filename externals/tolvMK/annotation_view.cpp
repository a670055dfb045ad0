// The sizes and the lift of an annotation's view: a pin's picture or the image that stands for it.
#include "externals/tolvMK/annotation_view.h"

namespace {

// A pin's picture: a head on a needle, its point on the coordinate.
constexpr double kPinWidth = 32;
constexpr double kPinHeight = 39;
// The gap between the bottom edge of a lifted view and the finger.
constexpr double kLiftGap = 20;

} // namespace

double AnnotationViewLift(double viewHeight, const AnnotationView& view)
{
    return viewHeight + kLiftGap - view.fingerPoint.y;
}

MapPointText AnnotationViewSize(const AnnotationView& view)
{
    if (view.kind == AnnotationViewKind::Image && view.image)
        return {double(gdk_pixbuf_get_width(view.image.get())), double(gdk_pixbuf_get_height(view.image.get()))};
    return {kPinWidth, kPinHeight};
}
