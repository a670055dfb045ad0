// Visual effects: the transitions that the next change of card, or the unlocking of the screen, plays.
#include "stack/visual_effect.h"

#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"

#include <algorithm>

namespace {

constexpr int kCheckerWidth = 64;
// The distance between the tops of two squares in one column. It is twice the width, so halfway
// through the effect each opening is 64 by 64 and the picture is an even checkerboard.
constexpr int kCheckerPeriod = 128;
constexpr int kBlindHeight = 64;

// In the coordinates of the effect's area.
struct Box {
    int x, y, width, height;

    ZKGRectangle rectangle() const { return ZKGRectangleMake(x, y, width, height); }
};

struct Offset {
    int x, y;
};

// Works in coordinates that start at the area's top left corner and relies on ZKEffectDrawFrame to
// have moved and clipped the context. It keeps a reference to the frame, which must outlive it.
class FramePainter {
public:
    FramePainter(ZKGContextRef context, const ZKEffectFrame& frame)
        : m_context(context), m_frame(frame), m_width(static_cast<int>(frame.area.width)),
          m_height(static_cast<int>(frame.area.height))
    {}

    void paint() const
    {
        switch (m_frame.type) {
        case ZKEffectType::Dissolve:
            return dissolve();
        case ZKEffectType::Wipe:
            return layer(m_frame.start, m_frame.finish, incoming());
        case ZKEffectType::Push:
            draw(m_frame.start, outgoing());
            return draw(m_frame.finish, incoming());
        case ZKEffectType::Reveal:
            return scaleOver(m_frame.finish, m_frame.start, outgoing());
        case ZKEffectType::Scroll:
            return scaleOver(m_frame.start, m_frame.finish, incoming());
        case ZKEffectType::Shrink:
            return scaleOver(m_frame.finish, m_frame.start, band(remaining(m_height)));
        case ZKEffectType::Stretch:
            return scaleOver(m_frame.start, m_frame.finish, band(covered(m_height)));
        case ZKEffectType::Barn:
            return barnDoor();
        case ZKEffectType::Iris:
            return iris();
        case ZKEffectType::Zoom:
            return zoom();
        case ZKEffectType::Checkerboard:
            return checkerboard();
        case ZKEffectType::Venetian:
            return venetianBlinds();
        // A type without a case of its own shows the starting picture unchanged.
        default:
            return draw(m_frame.start, whole());
        }
    }

private:
    // The part of a distance done so far, rounded towards zero: 300 at 100 of 400 milliseconds
    // gives 75. The product is formed in 64 bits so that it does not overflow an int. The duration
    // must not be zero.
    int covered(int distance) const { return static_cast<int>(int64_t{distance} * m_frame.elapsed / m_frame.duration); }
    // Taken as the rest rather than computed by itself, so that the two parts add up exactly
    // despite the rounding.
    int remaining(int distance) const { return distance - covered(distance); }
    Box whole() const { return {0, 0, m_width, m_height}; }
    Box centered(int width, int height) const
    {
        return {(m_width - width) / 2, (m_height - height) / 2, width, height};
    }

    bool closes() const
    {
        return m_frame.direction == ZKEffectDirection::Close || m_frame.direction == ZKEffectDirection::In;
    }

    // How far a picture moves in the whole of the effect.
    Offset travel() const
    {
        switch (m_frame.direction) {
        case ZKEffectDirection::Down:
            return {0, m_height};
        case ZKEffectDirection::Up:
            return {0, -m_height};
        case ZKEffectDirection::Right:
            return {m_width, 0};
        // Any direction not named above, Left included, moves to the left.
        default:
            return {-m_width, 0};
        }
    }

    // The two pictures stay edge to edge. With a width of 400, moving left, a quarter of the way
    // through, the outgoing one is at -100 and ends at 300, which is where the incoming one
    // starts.
    Box outgoing() const { return {covered(travel().x), covered(travel().y), m_width, m_height}; }
    Box incoming() const { return {-remaining(travel().x), -remaining(travel().y), m_width, m_height}; }

    Box band(int height) const
    {
        if (m_frame.direction == ZKEffectDirection::Bottom)
            return {0, m_height - height, m_width, height};
        if (m_frame.direction == ZKEffectDirection::Center)
            return centered(m_width, height);
        // Any other direction keeps the band at the top edge.
        return {0, 0, m_width, height};
    }

    void draw(ZKGImageRef picture, Box box) const
    {
        // At the start or end of an effect a box can have shrunk to nothing, and there is nothing
        // to draw.
        if (box.width <= 0 || box.height <= 0)
            return;
        // A picture that is just moved keeps its size and needs no filter; one that is stretched
        // or shrunk does.
        const bool scaled = box.width != m_width || box.height != m_height;
        ZKGContextDrawImage(m_context, picture, box.rectangle(), scaled ? ZKGImageFilter::Low : ZKGImageFilter::None);
    }

    void drawCropped(ZKGImageRef picture, Box opening) const
    {
        if (opening.width <= 0 || opening.height <= 0)
            return;
        // Clips add up by intersection, so without restoring the state after each opening the
        // second square of a checkerboard would be cut down to nothing by the first.
        ZKGScopedState state(m_context);
        ZKGContextClipToRect(m_context, opening.rectangle());
        draw(picture, whole());
    }

    // Both pictures stay in place; the front one shows in the opening.
    void layer(ZKGImageRef back, ZKGImageRef front, Box opening) const
    {
        draw(back, whole());
        drawCropped(front, opening);
    }

    // The whole of the front picture is fitted into the box.
    void scaleOver(ZKGImageRef back, ZKGImageRef front, Box box) const
    {
        draw(back, whole());
        draw(front, box);
    }

    void dissolve() const
    {
        draw(m_frame.start, whole());
        // The starting picture is already drawn at full strength, and the final one fades in over
        // it. The opacity is not reset here; the saved state in ZKEffectDrawFrame undoes it.
        ZKGContextSetOpacity(m_context, static_cast<float>(m_frame.elapsed) / static_cast<float>(m_frame.duration));
        draw(m_frame.finish, whole());
    }

    void barnDoor() const
    {
        // When closing, the pictures change places: the starting one lies in front and narrows. At
        // a quarter of a width of 400 it still shows 300, from 50 to 350.
        if (closes())
            return layer(m_frame.finish, m_frame.start, centered(remaining(m_width), m_height));
        layer(m_frame.start, m_frame.finish, centered(covered(m_width), m_height));
    }

    void iris() const
    {
        if (closes())
            return layer(m_frame.finish, m_frame.start, centered(remaining(m_width), remaining(m_height)));
        layer(m_frame.start, m_frame.finish, centered(covered(m_width), covered(m_height)));
    }

    void zoom() const
    {
        // The same boxes as in iris, but here the front picture is scaled to fit the box instead
        // of being cropped by it.
        if (closes())
            return scaleOver(m_frame.finish, m_frame.start, centered(remaining(m_width), remaining(m_height)));
        scaleOver(m_frame.start, m_frame.finish, centered(covered(m_width), covered(m_height)));
    }

    void checkerboard() const
    {
        draw(m_frame.start, whole());
        for (int column = 0; column * kCheckerWidth < m_width; ++column) {
            // Odd columns start 64 higher, outside the area, so that their squares fall between
            // those of the even columns.
            const int firstTop = column % 2 == 0 ? 0 : -kCheckerPeriod / 2;
            for (int top = firstTop; top < m_height; top += kCheckerPeriod)
                drawCropped(m_frame.finish, {column * kCheckerWidth, top, kCheckerWidth, covered(kCheckerPeriod)});
        }
    }

    void venetianBlinds() const
    {
        draw(m_frame.start, whole());
        // Each strip opens downwards from its own top, 16 of its 64 at a quarter of the time. The
        // last strip may reach past the area, where the clip cuts it off.
        for (int top = 0; top < m_height; top += kBlindHeight)
            drawCropped(m_frame.finish, {0, top, m_width, covered(kBlindHeight)});
    }

    ZKGContextRef m_context;
    const ZKEffectFrame& m_frame;
    int m_width;
    int m_height;
};

} // namespace

uint32_t ZKQueuedEffect::duration(uint32_t effectRate) const
{
    const ZKEffectSpeed known = std::clamp(speed, ZKEffectSpeed::VerySlow, ZKEffectSpeed::VeryFast);
    // VerySlow divides the rate by 1 and each step up in value by one more. With a rate of 2000, a
    // speed two steps above VerySlow gives 2000 / 3 = 666, and a dissolve takes twice that, 1332.
    const uint32_t divisor = static_cast<uint32_t>(known) - static_cast<uint32_t>(ZKEffectSpeed::VerySlow) + 1;
    // At least 1, even for a rate of zero, because the frame's progress is divided by the
    // duration.
    const uint32_t milliseconds = std::max(effectRate / divisor, 1u);
    return type == ZKEffectType::Dissolve ? 2 * milliseconds : milliseconds;
}

void ZKEffectDrawFrame(ZKGContextRef context, const ZKEffectFrame& frame)
{
    ZKGScopedState state(context);
    // The clip is set before the origin moves, as the area is given in the coordinates of the
    // caller's context. After the move it would be shifted twice.
    ZKGContextClipToRect(context, ZKGIntegerRectangleToRectangle(frame.area));
    ZKGContextTranslateCTM(context, static_cast<float>(frame.area.x), static_cast<float>(frame.area.y));
    FramePainter(context, frame).paint();
}
