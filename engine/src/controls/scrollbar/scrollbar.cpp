// The scrollbar's value model, its geometry, and its record in a stack file.
#include "controls/scrollbar/scrollbar.h"

#include "foundation/string.h"
#include "object/object_stream.h"
#include "render/appearance_globals.h"
#include "render/font.h"
#include "render/theme_style.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

#include <cmath>

namespace {

constexpr uint16_t kDefaultSide = 20;
constexpr uint16_t kSlimSide = 16;
// Below these thicknesses a bar shows its arrows only.
constexpr int32_t kThinnestBar = 10;
constexpr int32_t kThinnestNativeBar = 14;
constexpr int32_t kDefaultSlimToolkitBar = 16;
constexpr int32_t kToolkitBarMargin = 5;
constexpr int32_t kVerticalScaleThumb = 30;
constexpr int32_t kMotifScaleThumb = 30;
constexpr int32_t kScaleThumb = 11;
constexpr int32_t kScaleThumbLimit = 26;
constexpr int32_t kScaleThumbInset = 6;
constexpr int32_t kFixedThumb = 17;
constexpr int32_t kMacScaleThumb = 15;
constexpr int32_t kMacScaleHeight = 16;
constexpr int32_t kMacScaleIndent = 7;
constexpr int32_t kMacScaleTravelCut = 11;
constexpr int32_t kMinimumThumb = 8;
constexpr int32_t kThickestShortBar = 3; // A bar shorter than this many thicknesses has no thumb.
constexpr double kStoredScale = 65535;
// Files before this version drew the focus border inside the rectangle.
constexpr uint32_t kOutsideFocusVersion = 2001;
constexpr int16_t kOldFocusBorder = 2;
constexpr int16_t kOldValueRoom = 4;
// Used when the end has no text. The default end, 65535, has this many digits.
constexpr uint16_t kEmptyEndDigits = 5;

bool isMotif()
{
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif;
}

bool isMacintoshEmulation()
{
    return ZKLookIsEmulatedMacintosh();
}

// A stored value: its 16 bits, as the record keeps them.
uint16_t stored(double value)
{
    // Going through a 64-bit integer drops the fraction first and then keeps the low 16 bits.
    // Callers must clamp to 0 through 65535 beforehand, or the value wraps.
    return uint16_t(int64_t(std::trunc(value)));
}

double textValue(ZKStringRef text)
{
    double value = 0;
    return text && ZKStringToReal(text, value) ? value : 0;
}

} // namespace

ZKScrollbar::ZKScrollbar()
{
    // The sides are equal while the Horizontal flag is set. Code that compares width with height
    // treats this square as vertical, whereas isHorizontal() reads the flag, so the two can
    // disagree until the bar gets its real shape.
    m_rect.width = m_rect.height = kDefaultSide;
    setFlag(ZKBits(ZKObjectFlag::TraversalOn, ZKScrollbarFlag::Horizontal), true);
}

// The embedded mark, the hover part and the animation mark are left out on purpose of the list, so
// a copy starts with their defaults and does not count as embedded in the source's owner.
ZKScrollbar::ZKScrollbar(const ZKScrollbar& other)
    : ZKControl(other), m_thumbPosition(other.m_thumbPosition), m_thumbSize(other.m_thumbSize),
      m_lineIncrement(other.m_lineIncrement), m_pageIncrement(other.m_pageIncrement),
      m_barThickness(other.m_barThickness), m_formatWidth(other.m_formatWidth),
      m_formatTrailing(other.m_formatTrailing), m_formatForce(other.m_formatForce), m_startText(other.m_startText),
      m_endText(other.m_endText), m_startValue(other.m_startValue), m_endValue(other.m_endValue)
{}

ZKScrollbar::~ZKScrollbar() = default;

ZKControl* ZKScrollbar::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto* copy = new ZKScrollbar(*this);
    // Just a copy owned by a card is attached here. For another owner the copy is returned
    // unattached, and the placement and visibility are not used.
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

ZKScrollbarStyle ZKScrollbar::style() const
{
    // Progress is tested first, so it wins if the Scale bit is set as well.
    if (hasFlag(ZKScrollbarFlag::Progress))
        return ZKScrollbarStyle::Progress;
    return hasFlag(ZKScrollbarFlag::Scale) ? ZKScrollbarStyle::Scale : ZKScrollbarStyle::Scrollbar;
}

bool ZKScrollbar::isFull() const
{
    if (isDisabled())
        return true;
    // The exact comparison of doubles works because clampThumb caps the thumb size with this same
    // expression. With a range of 0 to 100, a thumb size of 100 is full and 99.5 is not. Motif
    // bars and the other styles are full just when disabled.
    return !isMotif() && style() == ZKScrollbarStyle::Scrollbar && m_thumbSize == std::abs(range());
}

void ZKScrollbar::open()
{
    ZKControl::open();
    // Later opens of a bar that is already open must not resize it again, and sliders and progress
    // bars keep the size they have.
    if (openCount() != 1 || style() != ZKScrollbarStyle::Scrollbar)
        return;
    // Assigned directly, not through setBorderWidth, which would also grow the rectangle.
    m_borderWidth = kZKScrollbarBorderWidth;
    // Our theme's bars are slimmer than the emulated looks' ones.
    bool slim = ZKThemeIs(ZKThemeId::Native);
    // Just a side of exactly the other look's default is exchanged: under the native theme a 20 by
    // 200 bar becomes 16 by 200, while one 25 wide keeps its width.
    uint16_t from = slim ? kDefaultSide : kSlimSide, to = slim ? kSlimSide : kDefaultSide;
    if (m_rect.width == from)
        m_rect.width = to;
    if (m_rect.height == from)
        m_rect.height = to;
    computeThumbSpace();
}

ZKThemeControlType ZKScrollbar::getThemeControlType() const
{
    if (m_themeClass != ZKThemeControlType::None)
        return m_themeClass;
    switch (style()) {
    case ZKScrollbarStyle::Progress:
        return ZKThemeControlType::ProgressBar;
    case ZKScrollbarStyle::Scale:
        return ZKThemeControlType::Slider;
    default:
        return getThemeWidget() == ZKWidgetType::SmallScrollbar ? ZKThemeControlType::SpinArrows
                                                                : ZKThemeControlType::Scrollbar;
    }
}

// Chooses between a full scrollbar and a bare pair of arrows by the bar's proportions, so the
// answer can change whenever the rectangle or the theme does. Sliders and progress bars never fall
// back to arrows.
ZKWidgetType ZKScrollbar::getThemeWidget() const
{
    if (style() == ZKScrollbarStyle::Progress)
        return ZKWidgetType::ProgressBar;
    if (style() == ZKScrollbarStyle::Scale)
        return ZKWidgetType::Slider;
    int32_t thinnest = kThinnestBar;
    if (ZKThemeIs(ZKThemeId::Native)) {
        thinnest = kThinnestNativeBar;
    } else if (ZKThemeIs(ZKThemeId::NativeToolkit)) {
        int32_t metric = gZKAppearance.theme->getMetric(ZKThemeMetric::ScrollbarThickness);
        // A toolkit whose own bars are slim lowers the limit with them: a metric of 14 gives 9.
        // From 16 upward the general limit of 10 stays.
        if (metric < kDefaultSlimToolkitBar)
            thinnest = metric - kToolkitBarMargin;
    }
    bool horizontal = m_rect.width > m_rect.height;
    int32_t shortSide = horizontal ? m_rect.height : m_rect.width;
    // The width is tested for 0 before it divides. The division drops the fraction, so a bar 20
    // wide and 59 high counts as 2 thicknesses and is stubby, and one 60 high is not.
    bool stubby = !horizontal && (m_rect.width == 0 || m_rect.height / m_rect.width < kThickestShortBar);
    return shortSide < thinnest || stubby ? ZKWidgetType::SmallScrollbar : ZKWidgetType::Scrollbar;
}

ZKWidgetInfo ZKScrollbar::getWidgetInfo() const
{
    ZKWidgetInfo info{.type = getThemeWidget(), .object = const_cast<ZKScrollbar*>(this)};
    bool selected = hasState(ZKObjectState::Selected);
    // This mode belongs to whichever scrollbar holds the mouse, so it is used below just when this
    // bar is itself pressed. Otherwise a press on one bar would light up parts of another.
    ZKScrollbarTracking mode = ZKScrollbarTrackingMode();
    bool pressed = hasState(ZKScrollbarState::Pressed);
    if (isFull())
        info.state |= kZKWidgetStateDisabled;
    if (pressed && !selected)
        info.state |= kZKWidgetStatePressed;
    if (hasState(ZKObjectState::Focused))
        info.state |= kZKWidgetStateFocused;
    if (hasState(ZKScrollbarState::DraggingThumb)) {
        info.part = ZKWidgetPart::Thumb;
    } else if (mode != ZKScrollbarTracking::None && pressed) {
        // The arrows and the two parts of the track follow each other in both enumerations, one apart.
        static_assert(uint32_t(ZKScrollbarTracking::LineDecrease) - 1 == uint32_t(ZKWidgetPart::DecreaseArrow));
        static_assert(uint32_t(ZKScrollbarTracking::PageIncrease) - 1 == uint32_t(ZKWidgetPart::IncreaseTrack));
        bool jump = mode == ZKScrollbarTracking::Beginning || mode == ZKScrollbarTracking::End;
        // PageIncrease is 6 and gives part 5, the increasing track. Beginning and End have no
        // matching part, so they count as the thumb. Reordering either enumeration breaks this
        // arithmetic, and the assertions above pin both ends of it.
        info.part = jump ? ZKWidgetPart::Thumb : ZKWidgetPart(uint32_t(mode) - 1);
    } else {
        info.part = m_hoverPart;
    }
    // The part may come from a drag or a held button as well as from the pointer, so the hover
    // state is also set in those cases.
    if (info.part != ZKWidgetPart::None)
        info.state |= kZKWidgetStateHover;
    if (m_hoverPart != ZKWidgetPart::None && !selected)
        info.state |= kZKWidgetStateControlHover;
    if (hasFlag(ZKScrollbarFlag::ShowValue))
        info.attributes |= kZKWidgetAttributeShowValue;
    // A square bar runs down, as the orientation says.
    if (m_rect.width <= m_rect.height)
        info.attributes |= kZKWidgetAttributeVertical;
    info.data =
        ZKWidgetScrollData{m_startValue, m_thumbPosition, m_endValue, m_thumbSize, m_pageIncrement, m_lineIncrement};
    return info;
}

void ZKScrollbar::setRect(const ZKRectangle& rect)
{
    m_rect = rect;
    computeThumbSpace();
}

void ZKScrollbar::setThumbPosition(double value)
{
    if (value == m_thumbPosition)
        return;
    m_thumbPosition = value;
    redraw();
}

// Grows or shrinks the rectangle on both sides by the change in border. Going from 2 to 4 on a bar
// at y 100 that is 200 by 20 gives y 98 and height 24, and the inside stays 16 high.
void ZKScrollbar::setBorderWidth(uint16_t width)
{
    int32_t change = int32_t(width) - m_borderWidth;
    m_borderWidth = static_cast<uint8_t>(width);
    // Across the short side, whichever way the bar was created.
    if (m_rect.width > m_rect.height) {
        m_rect.y = static_cast<int16_t>(m_rect.y - change);
        m_rect.height = static_cast<uint16_t>(std::max(0, m_rect.height + 2 * change));
    } else {
        m_rect.x = static_cast<int16_t>(m_rect.x - change);
        m_rect.width = static_cast<uint16_t>(std::max(0, m_rect.width + 2 * change));
    }
    computeThumbSpace();
}

// Starts the range at 0 and uses the thumb size as the page step too. Nothing is clamped or
// redrawn, so the owner must pass values that fit together.
void ZKScrollbar::configure(double position, double thumbSize, double lineIncrement, double endValue)
{
    m_thumbPosition = position;
    m_thumbSize = m_pageIncrement = thumbSize;
    m_lineIncrement = lineIncrement;
    m_startValue = 0;
    m_endValue = endValue;
}

void ZKScrollbar::resetToDefaultRange()
{
    // With the flag cleared, save leaves out the range texts and the number format. The thumb and
    // the increments keep their values and may need clamping to the new range.
    setFlag(ZKScrollbarFlag::ExplicitRange, false);
    m_startValue = 0;
    m_endValue = kZKScrollbarDefaultEnd;
    m_startText = nullptr;
    m_endText = nullptr;
}

void ZKScrollbar::redraw()
{
    // An embedded bar is drawn as part of the control that owns it, so the area is invalidated
    // there. If that control is closed, nothing happens.
    if (m_embedded && owner() && owner()->getType() != ZKObjectType::Card) {
        if (auto* control = static_cast<ZKControl*>(owner()); control->isOpen())
            control->invalidateArea(m_rect);
        return;
    }
    redrawIfOpen();
}

ZKRef<ZKStringRef> ZKScrollbar::formatPosition() const
{
    ZKRef<ZKStringRef> text;
    ZKRealToString(m_formatWidth, m_formatTrailing, m_formatForce, text.out(), m_thumbPosition);
    return text;
}

void ZKScrollbar::clampThumb(ZKNameRef message, double value)
{
    // Capping the size first keeps the bounds below in order, which std::clamp requires.
    m_thumbSize = std::min(m_thumbSize, std::abs(range()));
    double size = style() == ZKScrollbarStyle::Scrollbar ? m_thumbSize : 0;
    // The thumb's far edge must stay within the range. From 0 to 100 with size 20, a value of 95
    // becomes 80. From 100 down to 0, the position stays between 20 and 100, so 5 becomes 20.
    // Sliders and progress bars use size 0 and reach both ends.
    double clamped = m_endValue > m_startValue
                         ? std::clamp(value, m_startValue, std::max(m_startValue, m_endValue - size))
                         : std::clamp(value, std::min(m_startValue, m_endValue + size), m_startValue);
    bool moved = clamped != m_thumbPosition;
    m_thumbPosition = clamped;
    // Comes before the tests for an open and visible bar, so listeners learn of a move that sends
    // no message.
    if (moved)
        markForListeners();
    ZKScrollbarTracking mode = ZKScrollbarTrackingMode();
    // While an arrow is held, the message is sent again even when the thumb is at its end and
    // can't move.
    bool holdingArrow = mode == ZKScrollbarTracking::LineDecrease || mode == ZKScrollbarTracking::LineIncrease;
    if (!moved && !holdingArrow)
        return;
    if (!isOpen() || (!hasFlag(ZKObjectFlag::Visible) && !getShowInvisibles()))
        return;
    if (moved)
        redraw();
    // Formatted once, before any handler runs, so both messages carry the same position even if
    // the first handler moves the thumb.
    ZKRef<ZKStringRef> text = formatPosition();
    ZKObjectPin pin(this);
    ZKExecStatus status = sendMessageWithArgument(message, text.get());
    bool passed =
        status == ZKExecStatus::Pass || status == ZKExecStatus::NotFound || status == ZKExecStatus::NotHandled;
    // If no handler took the specific message, the general drag message follows. The comparison
    // keeps a drag from being reported twice.
    if (passed && message != kZKNameScrollbarDrag)
        sendMessageWithArgument(kZKNameScrollbarDrag, text.get());
}

// Derives m_barThickness, the part of the short side left after room for the value text. It
// depends on the rectangle, the font, the number format and the range texts, so it must run again
// after a change to one of them.
void ZKScrollbar::computeThumbSpace()
{
    bool horizontal = m_rect.width > m_rect.height;
    if (!hasFlag(ZKScrollbarFlag::ShowValue) || (horizontal && !isMotif())) {
        m_barThickness = horizontal ? m_rect.height : m_rect.width;
        return;
    }
    if (horizontal) {
        int32_t text = font() ? int32_t(ZKFontGetAscent(font()) + ZKFontGetDescent(font())) : 0;
        m_barThickness = uint16_t(std::max(0, m_rect.height - text));
        return;
    }
    uint32_t digits = std::max<uint32_t>(m_formatWidth, 1);
    digits = std::max(digits, m_startText ? ZKStringGetLength(m_startText.get()) : 0);
    digits = std::max<uint32_t>(digits, m_endText ? ZKStringGetLength(m_endText.get()) : kEmptyEndDigits);
    int32_t zero = font() ? ZKFontMeasureText(font(), ZKSTR("0")) : 0;
    int32_t h = int32_t(digits) * zero;
    int32_t w = std::max<int32_t>(m_rect.width, 1);
    // With a width of 60 and text 20 wide, this is 60 - 20 - 20 * 40 / 60, which gives 27 in whole
    // numbers. Width was raised to at least 1 above, so the division is defined.
    m_barThickness = uint16_t(std::max(0, w - h - h * (w - h) / w));
}

ZKRectangle ZKScrollbar::getBarRect() const
{
    ZKRectangle bar = m_rect;
    if (!hasFlag(ZKScrollbarFlag::ShowValue))
        return bar;
    // A vertical bar keeps its left edge and leaves the room at its right; a horizontal Motif bar
    // keeps its bottom edge and leaves the room above. Other horizontal bars keep the whole
    // rectangle.
    if (!isHorizontal())
        bar.width = m_barThickness;
    else if (isMotif())
        bar = ZKRectangleMake(bar.x, bar.y + bar.height - m_barThickness, bar.width, m_barThickness);
    return bar;
}

// The part of the bar along which the thumb moves, arrows included.
ZKRectangle ZKScrollbar::getTrackRect() const
{
    ZKRectangle track = getBarRect();
    bool horizontalScale = isHorizontal() && style() == ZKScrollbarStyle::Scale && !isMotif();
    if (horizontalScale)
        return ZKRectangleInset(track, isMacintoshEmulation() ? 1 : 0);
    return hasFlag(ZKObjectFlag::ShowBorder) ? ZKRectangleInset(track, m_borderWidth) : track;
}

// Gives the place of the thumb for any value, not just the current one. A theme that draws the bar
// is asked first; otherwise the place is computed from the track. An empty rectangle means that
// there is no thumb.
ZKRectangle ZKScrollbar::getThumbRect(double value) const
{
    if (ZKTheme* theme = drawingTheme()) {
        ZKWidgetInfo info = getWidgetInfo();
        info.part = ZKWidgetPart::Thumb;
        // The theme measures the given value instead of the current position, and the bar itself
        // is left unchanged.
        std::get<ZKWidgetScrollData>(info.data).position = value;
        ZKRectangle thumb{};
        theme->getWidgetRect(info, ZKThemeMetric::PartRect, m_rect, thumb);
        return thumb;
    }
    ZKRectangle track = getTrackRect();
    bool horizontal = isHorizontal();
    int32_t length = horizontal ? track.width : track.height;
    int32_t cross = horizontal ? track.height : track.width;
    double r = range();
    // On a descending range both this and r are negative, so their quotient still runs from 0 to
    // 1.
    double from = value - m_startValue;
    auto place = [&](int32_t offset, int32_t size) {
        return horizontal ? ZKRectangleMake(track.x + offset, track.y, size, cross)
                          : ZKRectangleMake(track.x, track.y + offset, cross, size);
    };
    if (style() == ZKScrollbarStyle::Scale) {
        if (!horizontal)
            return place(r == 0 ? 0 : int32_t(from * (length - kVerticalScaleThumb) / r), kVerticalScaleThumb);
        if (isMacintoshEmulation()) {
            // The pointer stands 7 pixels in, and travels 11 fewer.
            int32_t offset = r == 0 ? 0 : int32_t(from * (length - kMacScaleTravelCut - kMacScaleThumb) / r);
            return ZKRectangleMake(track.x + kMacScaleIndent + offset, track.y, kMacScaleThumb, kMacScaleHeight);
        }
        int32_t thumb = isMotif() ? kMotifScaleThumb
                                  : (cross < kScaleThumbLimit ? cross * kScaleThumb / kScaleThumbLimit : kScaleThumb);
        int32_t offset = r == 0 ? 0 : int32_t(from * (length - thumb) / r);
        int32_t height = isMotif() ? cross : std::min(cross, kScaleThumbLimit) - kScaleThumbInset;
        return ZKRectangleMake(track.x + offset, track.y, thumb, std::max(0, height));
    }
    // The arrows take one thickness at each end, so a shorter bar has no room left for a thumb.
    if (m_thumbSize == 0 || length < kThickestShortBar * cross)
        return {};
    if (!gZKAppearance.proportionalThumbs) {
        // The position stops one thumb size before the end, so the travel is divided by that
        // smaller span. From 0 to 100 with size 20, length 200 and thickness 16, value 80 gives
        // offset 16 + 151 = 167, and the 17 pixels end at 184, where the far arrow begins.
        double divisor = m_startValue < m_endValue ? r - m_thumbSize : r + m_thumbSize;
        int32_t offset = divisor == 0 ? cross : cross + int32_t(from * (length - 2 * cross - kFixedThumb) / divisor);
        return place(offset, kFixedThumb);
    }
    double span = std::abs(r);
    if (r == 0 || m_thumbSize == span)
        return place(cross, length - 2 * cross);
    // The extra pixel makes up for the fractions dropped below. With length 200, thickness 16,
    // range 0 to 100 and size 20, room is 169 and the thumb 33 long; at value 80 its offset is
    // 151, so it ends at 184, right at the far arrow.
    int32_t room = length - 2 * cross + 1;
    int32_t thumb = int32_t(room * m_thumbSize / span);
    int32_t offset = cross + int32_t(from * room / r);
    int32_t minimum = isMacintoshEmulation() ? cross : kMinimumThumb;
    if (thumb < minimum) {
        // A thumb raised to the minimum is moved back by its share of the added length, so that it
        // doesn't run into the far arrow. In the same bar with size 2, value 98 gives length 3 at
        // 181; it becomes length 8 at 176 and still ends at 184.
        offset -= int32_t((m_thumbSize + from) * (minimum - thumb) / span);
        offset = std::max(offset, cross);
        thumb = minimum;
    }
    return place(offset, thumb);
}

// The record

ZKIOStatus ZKScrollbar::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Scrollbar, stream));
    ZK_IO_TRY(ZKControl::save(stream, part, extended, version));
    if (hasFlag(ZKScrollbarFlag::ValuesSet)) {
        // Values are stored as fractions of the range, in steps of 1/65535. From 0 to 100,
        // position 50 is stored as 32767, and the same holds from 100 down to 0. An empty range
        // would divide by zero, so it stores zeros.
        double scale = range() == 0 ? 0 : kStoredScale / range();
        // Sizes and increments are magnitudes: a descending range stores them as positive numbers, which the
        // 16 bits hold, instead of letting them wrap.
        for (double value : {(m_thumbPosition - m_startValue) * scale, std::abs(m_thumbSize * scale),
                             std::abs(m_lineIncrement * scale), std::abs(m_pageIncrement * scale)})
            ZK_IO_TRY(ZKIOWriteUInt16(stored(std::clamp(value, 0.0, kStoredScale)), stream));
        if (hasFlag(ZKScrollbarFlag::ExplicitRange)) {
            ZKTextForm form = ZKTextFormOfVersion(version);
            // The ends are saved as their texts, not as numbers, and load computes the numbers
            // from them again.
            ZK_IO_TRY(ZKIOWriteString(m_startText ? m_startText.get() : kZKEmptyString, stream, form));
            ZK_IO_TRY(ZKIOWriteString(m_endText ? m_endText.get() : kZKEmptyString, stream, form));
            for (uint16_t number : {m_formatWidth, m_formatTrailing, m_formatForce})
                ZK_IO_TRY(ZKIOWriteUInt16(number, stream));
        }
    }
    return saveCustomPropertySets(stream, version);
}

ZKIOStatus ZKScrollbar::load(ZKIOHandle& stream, uint32_t version)
{
    // Must come first: it restores the flags that decide which of the fields below are in the
    // stream.
    ZK_IO_TRY(ZKControl::load(stream, version));
    if (hasFlag(ZKScrollbarFlag::ValuesSet)) {
        // Held back as raw numbers, because the range that gives them their meaning follows them
        // in the stream.
        uint16_t values[4] = {};
        for (uint16_t& value : values)
            ZK_IO_TRY(ZKIOReadUInt16(value, stream));
        if (hasFlag(ZKScrollbarFlag::ExplicitRange)) {
            ZKTextForm form = ZKTextFormOfVersion(version);
            ZK_IO_TRY(ZKIOReadString(m_startText.out(), stream, form));
            ZK_IO_TRY(ZKIOReadString(m_endText.out(), stream, form));
            // An end that was never given is the default end, not 0.
            m_startValue = textValue(m_startText.get());
            m_endValue = ZKStringGetLength(m_endText.get()) == 0 ? kZKScrollbarDefaultEnd : textValue(m_endText.get());
            for (uint16_t* number : {&m_formatWidth, &m_formatTrailing, &m_formatForce})
                ZK_IO_TRY(ZKIOReadUInt16(*number, stream));
        }
        // Without an explicit range this uses the ends that the object already has; with the
        // default 0 to 65535 the factor is 1. A stored 32767 in a range of 0 to 100 gives about
        // 49.999.
        double scale = range() / kStoredScale;
        m_thumbPosition = values[0] * scale + m_startValue;
        m_thumbSize = std::abs(values[1] * scale);
        // The stream holds magnitudes, so the direction is put back here: on a descending range
        // the increments become negative, while the thumb size stays positive.
        double sign = range() < 0 ? -1 : 1;
        m_lineIncrement = sign * std::abs(values[2] * scale);
        m_pageIncrement = sign * std::abs(values[3] * scale);
    }
    if (version < kOutsideFocusVersion && hasFlag(ZKObjectFlag::TraversalOn)) {
        m_rect = ZKRectangleInset(m_rect, kOldFocusBorder);
        if (isHorizontal() && hasFlag(ZKScrollbarFlag::ShowValue))
            m_rect = ZKRectangleInset(m_rect, kOldValueRoom);
    }
    // The thickness is not in the record, and the rectangle may just have shrunk, so it is
    // computed after both steps.
    computeThumbSpace();
    return loadCustomPropertySets(stream, version);
}
