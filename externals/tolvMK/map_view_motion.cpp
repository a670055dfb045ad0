// The timed moves of annotation views: the lift of a dragged image view above the finger, its fall and bounce when
// the drag ends or is cancelled, and the clock that moves every running animation on.
#include "externals/tolvMK/map_controller.h"

#include "externals/tolvMK/map_view.h"

#include <glib.h>

#include <utility>

namespace {

// Durations and delays are in seconds, as are the times that secondsNow gives.
constexpr double kSquashDuration = 0.05;
constexpr double kUnsquashDuration = 0.1;
constexpr double kLiftDuration = 0.2;
constexpr double kFallDelay = 0.04;
constexpr double kFallDuration = 0.1;
// A share of the full height: a squashed view is drawn at 0.8 of it.
constexpr double kSquashedHeight = 0.8;
constexpr double kMicrosecondsPerSecond = 1e6;

double secondsNow()
{
    // A monotonic clock, so setting the system's time does not make animations jump. The time
    // handed to advanceAnimations is compared with start times from here and has to come from the
    // same clock.
    return double(g_get_monotonic_time()) / kMicrosecondsPerSecond;
}

ViewMotion withScale(ViewMotion motion, double scaleY)
{
    motion.scaleY = scaleY;
    return motion;
}

ViewMotion movedDown(ViewMotion motion, double distance)
{
    // A positive distance goes down the screen; a lift passes a negative one.
    motion.dy += distance;
    return motion;
}

double eased(AnimationCurve curve, double progress)
{
    if (curve == AnimationCurve::Linear)
        return progress;
    // Starts and ends slowly and is symmetrical about the middle: a progress of 0.25 gives about
    // 0.16, 0.5 gives 0.5 and 1 gives exactly 1.
    return progress * progress * (3 - 2 * progress);
}

ViewMotion between(const ViewMotion& from, const ViewMotion& to, double share)
{
    // A share of 0 gives from and 1 gives to. From a dy of 0 to one of -40, a share of 0.25 gives
    // -10.
    return {from.dx + (to.dx - from.dx) * share, from.dy + (to.dy - from.dy) * share,
            from.scaleY + (to.scaleY - from.scaleY) * share};
}

} // namespace

void MapViewController::animate(AnnotationView& view, ViewAnimation animation)
{
    // The animation that runs ends where it stands, unfinished.
    if (std::optional<ViewAnimation> interrupted = std::exchange(view.animation, std::nullopt)) {
        // The view's animation is emptied before this call, so the callback does not find the one
        // it is told about still running.
        if (interrupted->done)
            interrupted->done(false);
    }
    if (!m_view || !m_view->onScreen()) {
        // Without a screen the view goes straight to the end and done runs inside this call.
        // Chained moves such as a bounce are then over before animate returns.
        view.motion = animation.to;
        if (animation.done)
            animation.done(true);
        return;
    }
    // Starts from the motion the view has now, so a new animation takes over from an interrupted
    // one without a jump.
    view.animationFrom = view.motion;
    view.animationStart = secondsNow();
    view.animation = std::move(animation);
    m_view->animationsStarted();
}

bool MapViewController::advanceAnimations(double now)
{
    std::vector<std::pair<int32_t, std::function<void(bool)>>> ended;
    bool running = advancePan(now);
    for (auto& [id, view] : m_views) {
        if (!view.animation)
            continue;
        const ViewAnimation& animation = *view.animation;
        // Counted from the end of the delay. With a start at 10.00, a delay of 0.04, a duration of
        // 0.1 and now at 10.09, elapsed is 0.05 and the move is half done.
        const double elapsed = now - view.animationStart - animation.delay;
        if (elapsed < 0) {
            running = true;
            continue;
        }
        // The test of the duration keeps a zero from being divided by; such an animation goes
        // straight to its end.
        if (animation.duration > 0 && elapsed < animation.duration) {
            view.motion =
                between(view.animationFrom, animation.to, eased(animation.curve, elapsed / animation.duration));
            running = true;
            continue;
        }
        // Set to the target itself, since the last frame rarely falls on the exact end.
        view.motion = animation.to;
        // The callback is moved out before the animation is reset, and called only after the loop,
        // because changing m_views while it is walked would break the iteration.
        ended.emplace_back(id, std::move(view.animation->done));
        view.animation.reset();
    }
    // What comes next may start new animations, or delete the views.
    for (auto& [id, done] : ended) {
        if (done)
            done(true);
    }
    if (m_view)
        m_view->changed();
    // An animation that has just ended still counts, since its callback may have started the next
    // one; at least one more frame is asked for to find out.
    return running || !ended.empty();
}

void MapViewController::bounce(int32_t annotationID, int times, std::function<void()> then)
{
    if (!m_views.contains(annotationID))
        return;
    const int32_t id = annotationID;
    // The motion at rest is kept so that the squash changes only the height, and the view keeps
    // its offset through the whole bounce.
    const ViewMotion rest = m_views[id].motion;
    animate(m_views[id], {0, kSquashDuration, AnimationCurve::EaseInOut, withScale(rest, kSquashedHeight),
                          [this, id, times, rest, then](bool finished) {
                              // The view is looked up by id in each step, never held by reference,
                              // because it may be deleted between frames. An interrupted squash
                              // ends the bounce here without calling then.
                              if (!finished || !m_views.contains(id))
                                  return;
                              animate(m_views[id], {0, kUnsquashDuration, AnimationCurve::EaseInOut, withScale(rest, 1),
                                                    [this, id, times, then](bool again) {
                                                        // Two times run as squash, unsquash, then bounce
                                                        // with one time left, which repeats both and calls
                                                        // then.
                                                        if (times > 1 && again)
                                                            bounce(id, times - 1, then);
                                                        else if (times <= 1)
                                                            then();
                                                    }});
                          }});
}

void MapViewController::setDragState(AnnotationView& view, uint32_t newState, Animated animated)
{
    // Told first, with the state the view is leaving, before any move starts. Without animation
    // nothing more happens, so the later steps to dragging or to none do not follow by themselves.
    didChangeDragState(view, newState, view.dragState);
    if (animated == Animated::No)
        return;
    const double lift = AnnotationViewLift(AnnotationViewSize(view).y, view);
    const int32_t id = view.annotationID;
    // The last step of a drag, handed through the fall and the bounce, so the state returns to
    // none only when the view has come to rest.
    const auto rest = [this, id] {
        if (m_views.contains(id))
            m_views[id].dragState = kDragNone;
    };
    switch (newState) {
    case kDragStarting:
        // The view rises by the lift while the drag is already under way; the state becomes
        // dragging when the rise is over.
        animate(view, {0, kLiftDuration, AnimationCurve::EaseInOut, movedDown(view.motion, -lift), [this, id](bool) {
                           if (m_views.contains(id))
                               m_views[id].dragState = kDragDragging;
                       }});
        break;
    case kDragEnding: {
        // The fall is reckoned from this raised position, so it ends where the view began: with a
        // lift of 30, dy goes from 0 to -30 and back to 0.
        const ViewMotion up = movedDown(view.motion, -lift);
        animate(view, {0, kLiftDuration, AnimationCurve::EaseInOut, up, [this, id, up, lift, rest](bool) {
                           if (!m_views.contains(id))
                               return;
                           animate(m_views[id], {kFallDelay, kFallDuration, AnimationCurve::Linear, movedDown(up, lift),
                                                 [this, id, rest](bool finished) {
                                                     if (finished)
                                                         bounce(id, 1, rest);
                                                 }});
                       }});
        break;
    }
    case kDragCanceling:
        // No rise comes first, since a cancelled view still carries the lift of the drag: a dy of
        // -30 falls by 30 to 0, at the coordinate that endDrag has restored.
        animate(view, {kFallDelay, kFallDuration, AnimationCurve::Linear, movedDown(view.motion, lift),
                       [this, id, rest](bool finished) {
                           if (finished)
                               bounce(id, 2, rest);
                       }});
        break;
    // Other states are only reported and start no move.
    default:
        break;
    }
}
