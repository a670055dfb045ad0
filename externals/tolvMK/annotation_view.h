// What draws one annotation: a pin, or an image of the external's own kind that lifts above the finger while it is
// dragged and drops back with a bounce. A view moves and squashes through timed animations, one at a time; a new one
// ends the one before it unfinished.
#pragma once

#include "externals/tolvMK/annotations.h"

#include <functional>
#include <optional>

// The platform's drag state numbers.
enum DragState : uint32_t {
    kDragNone = 0,
    kDragStarting = 1,
    kDragDragging = 2,
    kDragCanceling = 3,
    kDragEnding = 4,
};

enum class AnnotationViewKind { Pin, Image };

// How far a view stands from its place, and how it is squashed: vertical scale about its bottom edge.
struct ViewMotion {
    double dx = 0;
    double dy = 0;
    double scaleY = 1;
};

enum class AnimationCurve { EaseInOut, Linear };

struct ViewAnimation {
    double delay = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    ViewMotion to;
    // Whether the animation ran to its end.
    std::function<void(bool finished)> done;
};

struct AnnotationView {
    AnnotationViewKind kind = AnnotationViewKind::Pin;
    const char* reuseIdentifier = nullptr;
    int32_t annotationID = 0;
    // Pins.
    uint32_t pinColor = kPinRed;
    bool animatesDrop = false;
    // Image views.
    MapPixbuf image;
    MapPointText centerOffset;
    // Both.
    bool canShowCallout = false;
    bool draggable = false;
    bool detailButton = false;
    MapPixbuf calloutImage;
    bool selected = false;
    uint32_t dragState = kDragNone;
    // Where the last press hit the view, in its own coordinates.
    MapPointText fingerPoint;

    ViewMotion motion;
    // The running animation, with the time in seconds at which it began.
    std::optional<ViewAnimation> animation;
    double animationStart = 0;
    ViewMotion animationFrom;
};

// Points by which a view is lifted above the finger.
double AnnotationViewLift(double viewHeight, const AnnotationView& view);

// The size of a view in points: its image's, or a pin's.
MapPointText AnnotationViewSize(const AnnotationView& view);
