// Playing the queued visual effects on a stack's window: each runs from the picture of the window before to its final
// picture, frame by frame, paced by the clock.
#include "controls/audio_clip/audio_clip.h"
#include "foundation/name.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "graphics/geometry/region.h"
#include "object/deletion_pool.h"
#include "object/message_state.h"
#include "platform/core/effects.h"
#include "platform/core/window.h"
#include "render/device_geometry.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_view.h"
#include "support/secure_mode.h"
#include "system/services.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Plays a stack's queued effects one after another, holding the caller until they finish or a wait
// is cut short. The old picture has to be taken with snapshotForEffect while the window still
// shows it; runVisualEffects then takes the queue and that picture, and plays nothing if either is
// missing. An effect other than a plain one renders its final picture off screen, and that picture
// becomes the start of the next effect. Frames reach the window through a pointer held in the
// view's drawing state while the window is updated.
constexpr double kMillisecondsPerSecond = 1000;
constexpr uint32_t kFullLevel = 255;
constexpr uint32_t kPercent = 100;

// Measures in whole milliseconds from the first reading. The steady clock keeps a change of the
// system time from making an effect jump or stall.
class EffectClock {
public:
    // The first reading starts the clock.
    uint32_t elapsed()
    {
        const auto now = std::chrono::steady_clock::now();
        if (!m_started) {
            m_start = now;
            m_started = true;
        }
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start).count());
    }

    // Means something only after elapsed() has set the start. The result is negative once the
    // moment has passed, so animateEffect raises it to 0 before waiting.
    double secondsUntil(uint32_t milliseconds) const
    {
        const auto due = m_start + std::chrono::milliseconds(milliseconds);
        return std::chrono::duration<double>(due - std::chrono::steady_clock::now()).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
    bool m_started = false;
};

int16_t clamp16(float value)
{
    // The clamp comes before the cast because converting a float outside the range of int16_t is
    // undefined: 40000 becomes 32767, while 10.6 simply rounds to 11.
    return static_cast<int16_t>(
        std::clamp<float>(std::round(value), std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void fillPicture(ZKGContextRef context, const ZKRectangle& area, float level)
{
    ZKGContextSetFillRGBAColor(context, level, level, level, 1);
    ZKGContextAddRectangle(context, ZKRectangleToGRectangle(area));
    ZKGContextFill(context);
}

// An audio clip of the stack or a sound file of that name; a sound that is neither is passed over.
bool hasSound(ZKStack& stack, ZKStringRef sound)
{
    ZKRef<ZKNameRef> name;
    if (ZKNameCreate(sound, name.out()) && stack.findChildById(ZKObjectType::AudioClip, name))
        return true;
    // Reached only when no clip has the name, so a clip of the stack counts even where disk access
    // is denied.
    return ZKSecureModeCanAccessDisk() && ZKServicesFileExists(sound);
}

// The sound starts with the effect and plays on by itself.
void playEffectSound(ZKStack& stack, ZKStringRef sound)
{
    ZKAudioClip* clip = ZKAudioClipFind(stack, ZKClipLookup::ByName, sound);
    ZKSoundFileOpening read = ZKSoundFileOpening::Read;
    if (!clip)
        clip = ZKAudioClipForFile(sound, read);
    if (!clip)
        return;
    // The request is static, not a property of this clip, so it is cleared before play() to keep
    // an earlier one from applying here.
    ZKAudioClip::setLoopRequest(false);
    clip->play();
}

} // namespace

// The part of the card that the window shows, less the scroll, within the rectangle asked for.
ZKRectangle ZKStack::effectArea(const ZKRectangle& cardRect) const
{
    ZKRectangle card = m_currentCard ? m_currentCard->rect() : m_rect;
    card.y = static_cast<int16_t>(m_scroll);
    // With a card 400 high and a scroll of 22, the visible part begins at y 22 and is 378 high. A
    // scroll beyond the card's height gives 0, where the cast to unsigned would otherwise wrap to
    // a huge height.
    card.height = static_cast<uint16_t>(std::max<int32_t>(card.height - m_scroll, 0));
    const ZKRectangle wanted = ZKRectangleIntersect(card, cardRect);
    const ZKGRectangle mapped = ZKGRectangleApplyAffineTransform(ZKRectangleToGRectangle(wanted), getViewTransform());
    const ZKRectangle inWindow = ZKRectangleFromPoints(
        clamp16(mapped.x), clamp16(mapped.y), clamp16(mapped.x + mapped.width), clamp16(mapped.y + mapped.height));
    // The window's own size, which a scaled or full-screen view makes other than the stack's.
    const ZKRectangle& window = m_view->windowRect;
    return ZKRectangleIntersectBounds(inWindow, 0, 0, window.width, window.height);
}

// A picture of the window's area, as it is now or in one colour.
ZKGOwnedImage ZKStack::createEffectPicture(const ZKRectangle& area, ZKEffectPicture picture)
{
    const float scale = m_view->pixelScale;
    // Rounding up keeps a last pixel that is only partly covered: 101 units at a scale of 1.5 make
    // 152 pixels.
    const auto width = static_cast<int32_t>(std::ceil(area.width * scale));
    const auto height = static_cast<int32_t>(std::ceil(area.height * scale));
    ZKGOwnedContext context;
    ZKGOwnedImage image;
    // An empty area or a failed context gives a null image; as a snapshot, that makes
    // runVisualEffects return without playing.
    if (width <= 0 || height <= 0 || !ZKGContextCreate(width, height, ZKGContextAlpha::Opaque, context.out()))
        return image;
    ZKGContextScaleCTM(context.get(), scale, scale);
    // Following the scale, this offset is in window units and puts the corner of the area at pixel
    // 0, 0.
    ZKGContextTranslateCTM(context.get(), -float(area.x), -float(area.y));
    ZKGContextClipToRect(context.get(), ZKRectangleToGRectangle(area));
    constexpr float kBlack = 0, kGray = 0.5f, kWhite = 1;
    switch (picture) {
    case ZKEffectPicture::Black:
        fillPicture(context.get(), area, kBlack);
        break;
    case ZKEffectPicture::White:
        fillPicture(context.get(), area, kWhite);
        break;
    case ZKEffectPicture::Gray:
        fillPicture(context.get(), area, kGray);
        break;
    case ZKEffectPicture::Inverse:
        renderView(context.get(), area);
        // Difference against white leaves 1 minus each colour channel, so 0.2 becomes 0.8.
        ZKGContextSetBlendMode(context.get(), ZKGBlendMode::Difference);
        fillPicture(context.get(), area, kWhite);
        break;
    default:
        renderView(context.get(), area);
        break;
    }
    ZKGContextCopyImage(context.get(), image.out());
    return image;
}

void ZKStack::snapshotForEffect(const ZKRectangle& cardRect)
{
    // Dropped first, so that a stack without an open window keeps no stale picture for
    // runVisualEffects to start from.
    m_view->drawing.effectSnapshot.reset();
    if (!isOpen() || !m_window)
        return;
    m_view->drawing.effectSnapshot =
        createEffectPicture(effectArea(ZKRectangleOffset(cardRect, 0, m_scroll)), ZKEffectPicture::Card);
}

void ZKStack::drawEffectFrame(const ZKEffectFrame& frame)
{
    ZKGOwnedRegion region;
    if (!m_window || !ZKGRegionCreate(region.out()))
        return;
    ZKGRegionSetRect(region.get(), frame.area);
    // The view borrows the caller's frame, a local variable there, so the pointer is set just for
    // the update and cleared before the frame can go away.
    m_view->drawing.effectFrame = &frame;
    ZKPlatformInvalidateWindow(m_window, region.get());
    ZKPlatformUpdateWindow(m_window);
    m_view->drawing.effectFrame = nullptr;
}

void ZKStack::drawEffectStartFrame(ZKGImageRef start, const ZKRectangle& windowArea)
{
    const ZKEffectFrame frame = {.type = ZKEffectType::Plain,
                                 .direction = ZKEffectDirection::None,
                                 .start = start,
                                 .finish = nullptr,
                                 .area = ZKRectangleToGIntegerRectangle(windowArea),
                                 .elapsed = 0,
                                 .duration = 1};
    drawEffectFrame(frame);
}

// Frames until the duration is reached; the window's opacity follows a change of the blend level on the way.
bool ZKStack::animateEffect(const ZKEffectFrame& first)
{
    ZKEffectFrame frame = first;
    const uint8_t from = m_view->drawing.lastOpacity;
    const uint8_t to = m_opacity;
    EffectClock clock;
    do {
        drawEffectFrame(frame);
        if (from != to) {
            // Blend levels are percentages and the window takes 0 to 255. From 100 to 50, at 250
            // of 500 ms: (25500 - 6375) / 100 = 191. The signed 64-bit arithmetic lets a falling
            // level give a negative step and leaves room for the products.
            const int64_t level =
                (int64_t{from} * kFullLevel + (int64_t{to} - from) * kFullLevel * frame.elapsed / frame.duration) /
                kPercent;
            setPlatformWindowOpacity(static_cast<uint8_t>(std::clamp<int64_t>(level, 0, kFullLevel)));
        }
        uint32_t next = clock.elapsed();
        // Time moves on by at least 1 ms, even on the first pass, where the clock starts and reads
        // 0. A slow frame makes the next one skip ahead: after a frame at 480 of 500, a reading of
        // 530 is capped to 500 and the loop ends without drawing again.
        if (next == frame.elapsed)
            ++next;
        frame.elapsed = std::min(next, frame.duration);
        const double pause = clock.secondsUntil(frame.elapsed);
        if (gZKDisplay->wait(std::max(pause, 0.0)))
            return false;
    } while (frame.elapsed < frame.duration);
    return true;
}

bool ZKStack::playEffect(const ZKQueuedEffect& effect, const ZKRectangle& area, ZKGOwnedImage& start)
{
    const uint32_t duration = effect.duration(gZKRunLoop.effectRate);
    // A plain effect changes no picture, so it hands its start on unchanged; its sound, its wait
    // and a change of opacity still apply.
    ZKGOwnedImage finish = start;
    if (effect.type != ZKEffectType::Plain) {
        finish = createEffectPicture(area, effect.picture);
        drawEffectStartFrame(start.get(), area);
    }
    if (effect.sound && hasSound(*this, effect.sound))
        playEffectSound(*this, effect.sound);
    // syncRate is in milliseconds and the wait takes seconds. An interrupted wait ends the effect
    // before its first animated frame.
    if (gZKDisplay->wait(gZKRunLoop.syncRate / kMillisecondsPerSecond, {.dispatch = true}))
        return false;
    ZKEffectType type = effect.type;
    // The desktop offers no transitions by name, so a named effect shows the starting picture for its time.
    if (type == ZKEffectType::Named && ZKPlatformBeginEffect(effect.name))
        type = ZKEffectType::Platform;
    bool completed = true;
    if (type != ZKEffectType::Plain || m_opacity != m_view->drawing.lastOpacity)
        completed = animateEffect({.type = type,
                                   .direction = effect.direction,
                                   .start = start.get(),
                                   .finish = finish.get(),
                                   .area = ZKRectangleToGIntegerRectangle(area),
                                   .elapsed = 0,
                                   .duration = duration});
    // With black and then the card queued, the first effect runs from the old picture to black and
    // the second from black to the card.
    start = std::move(finish);
    return completed;
}

bool ZKStack::runVisualEffects(const ZKRectangle& cardRect)
{
    // Emptied before the checks below, so effects that cannot be played are dropped, not left for
    // a later call.
    const std::vector<ZKQueuedEffect> effects = std::exchange(gZKQueuedEffects, {});
    ZKGOwnedImage start = std::move(m_view->drawing.effectSnapshot);
    if (!isOpen() || !m_window || !start || effects.empty())
        return true;
    ZKObjectPin pin(this);
    setState(ZKStackState::PlayingEffect, true);
    const ZKScopedMessageLock lockMessages;
    const ZKRectangle area = effectArea(cardRect);
    bool completed = true;
    {
        const ZKScopedScreenLock lockScreen;
        for (const ZKQueuedEffect& effect : effects) {
            // An interruption skips the remaining effects, but the state, opacity and redraw steps
            // below still run.
            if (!(completed = playEffect(effect, area, start)))
                break;
        }
        clearUpdateRegion();
    }
    setState(ZKStackState::PlayingEffect, false);
    // The opacity now reached is what the next run fades from.
    m_view->drawing.lastOpacity = m_opacity;
    dirtyRect(cardRect);
    return completed;
}
