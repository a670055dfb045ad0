// The properties of graphics, as scripts read and set them.
#include "controls/graphic/graphic.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "support/exec_errors.h"
#include "support/point_list.h"

namespace {

using Code = ZKPropertyCode;
// Angles are whole degrees, so 360 is one turn. reduceAngle wraps with it, while setArcAngle uses
// it as an upper limit that can itself be stored.
constexpr int32_t kFullCircle = 360;
// Dashes are stored as bytes, so 255 is the largest length that setDashes can keep without losing
// bits.
constexpr int32_t kLargestDash = 255;
// Extent that setStyle gives to the "arc" word, a quarter of a turn. It replaces whatever arc
// angle the graphic had.
constexpr uint16_t kArcStyleAngle = 90;

constexpr ZKEnumTypeElement kFillRules[] = {{"none", ZKGraphicFillRule::None},
                                            {"nonzero", ZKGraphicFillRule::NonZero},
                                            {"evenodd", ZKGraphicFillRule::EvenOdd}};
constexpr ZKEnumTypeElement kCapStyles[] = {
    {"butt", ZKGraphicCapStyle::Butt}, {"round", ZKGraphicCapStyle::Round}, {"square", ZKGraphicCapStyle::Square}};
constexpr ZKEnumTypeElement kJoinStyles[] = {
    {"round", ZKGraphicJoinStyle::Round}, {"miter", ZKGraphicJoinStyle::Miter}, {"bevel", ZKGraphicJoinStyle::Bevel}};
constexpr ZKEnumTypeElement kEditModes[] = {
    {"none", ZKGraphicEditMode::None},
    {"fillgradient", ZKGraphicEditMode::FillGradient},
    {"strokegradient", ZKGraphicEditMode::StrokeGradient},
    {"polygon", ZKGraphicEditMode::Polygon},
};
// "text" and "arc" are not shapes of their own. setStyle stores them as a Rectangle and an Oval
// with particular settings, and getStyle recognises the text case again from those settings.
constexpr ZKEnumTypeElement kStyles[] = {
    {"rectangle", ZKGraphicStyleWord::Rectangle},
    {"roundrect", ZKGraphicStyleWord::RoundRect},
    {"polygon", ZKGraphicStyleWord::Polygon},
    {"curve", ZKGraphicStyleWord::Curve},
    {"oval", ZKGraphicStyleWord::Oval},
    {"regular", ZKGraphicStyleWord::Regular},
    {"line", ZKGraphicStyleWord::Line},
    {"text", ZKGraphicStyleWord::Text},
    {"arc", ZKGraphicStyleWord::Arc},
};

// Brings any angle into the range 0 to 359. The remainder of a negative number is negative or zero
// in C++, so a full turn is added before the second remainder: -90 gives -90, then 270, then 270,
// and 450 gives 90, then 450, then 90.
int16_t reduceAngle(int16_t angle)
{
    return int16_t(((angle % kFullCircle) + kFullCircle) % kFullCircle);
}

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKGraphicFillRule, "Interface.GraphicFillRule", kFillRules)
ZK_DEFINE_ENUM_TYPE(ZKGraphicCapStyle, "Interface.GraphicCapStyle", kCapStyles)
ZK_DEFINE_ENUM_TYPE(ZKGraphicJoinStyle, "Interface.GraphicJoinStyle", kJoinStyles)
ZK_DEFINE_ENUM_TYPE(ZKGraphicEditMode, "Interface.GraphicEditMode", kEditModes)
ZK_DEFINE_ENUM_TYPE(ZKGraphicStyleWord, "Interface.GraphicStyle", kStyles)

class ZKGraphicProperties {
public:
    // Every setter ends here: the area that the graphic covered and covers is drawn again.
    class Change {
    public:
        // The rectangle is copied here, so a setter must create its Change before it touches the
        // graphic. Otherwise the old area is lost and the destructor compares the new rectangle
        // with itself.
        explicit Change(ZKGraphic& graphic) : m_graphic(graphic), m_before(graphic.rect()) {}
        // Runs when the setter's scope ends, early returns included. Work that can move or resize
        // the graphic, such as getPointsBounds, therefore has to be done while the Change is still
        // alive.
        ~Change()
        {
            ZKRectangle after = m_graphic.rect();
            // With an unchanged rectangle there is no second area to consider, and a plain redraw
            // shows the new look.
            if (after == m_before) {
                m_graphic.redrawIfOpen();
                return;
            }
            // A group that follows its contents redraws itself, and the graphic with it.
            if (m_graphic.updateOwnerGroupBounds())
                return;
            // A pure move counts as not resized: going from 100 by 50 at the origin to 100 by 50
            // at (20, 0) changes neither width nor height.
            bool resized = after.width != m_before.width || after.height != m_before.height;
            // invalidateRectChange is given the new rectangle as an argument and must find the old
            // one in the graphic, so m_rect is put back for the length of the call. The line after
            // the call has to restore the new rectangle, or the setter's effect on it would be
            // undone.
            m_graphic.m_rect = m_before;
            m_graphic.invalidateRectChange(after, ZKContentChangeOf(resized));
            m_graphic.m_rect = after;
        }

    private:
        ZKGraphic& m_graphic;
        ZKRectangle m_before;
    };

    // These member pointers serve as template arguments for getField, setShapeField and the
    // gradient accessors. The property table at the end of the file refers to fields through them
    // instead of naming the members of ZKGraphic.
    static constexpr auto kLineSize = &ZKGraphic::m_lineSize;
    static constexpr auto kPolySides = &ZKGraphic::m_polySides;
    static constexpr auto kStartAngle = &ZKGraphic::m_startAngle;
    static constexpr auto kArcAngle = &ZKGraphic::m_arcAngle;
    static constexpr auto kRoundRadius = &ZKGraphic::m_roundRadius;
    static constexpr auto kArrowSize = &ZKGraphic::m_arrowSize;
    static constexpr auto kMarkerLineSize = &ZKGraphic::m_markerLineSize;
    static constexpr auto kFillGradient = &ZKGraphic::m_fillGradient;
    static constexpr auto kStrokeGradient = &ZKGraphic::m_strokeGradient;

    // One getter for the numeric fields, whatever their stored type. The result is narrowed to
    // int16_t, so a stored unsigned value above 32767 would read as negative.
    template <auto Field>
    static int16_t getField(ZKGraphic& graphic)
    {
        return int16_t(graphic.*Field);
    }

    // Fields on which the points rectangle depends.
    template <auto Field>
    static void setShapeField(ZKGraphic& graphic, int16_t value)
    {
        Change change(graphic);
        // The cast goes to the type of the field itself, taken from the member pointer, so the
        // same template serves signed and unsigned fields.
        graphic.*Field = static_cast<std::remove_reference_t<decltype(graphic.*Field)>>(value);
        // Cached points were worked out from the old value, so they are dropped before the bounds
        // are computed again.
        graphic.freeCachedPoints();
        graphic.getPointsBounds();
    }

    // Flag counterpart of setShapeField. The bounds are taken again after the flag is set, and
    // before the Change compares rectangles.
    template <ZKGraphicFlag flag>
    static void setShapeFlag(ZKGraphic& graphic, bool on)
    {
        Change change(graphic);
        graphic.setFlag(flag, on);
        graphic.getPointsBounds();
    }

    static void setFilled(ZKGraphic& graphic, bool on)
    {
        Change change(graphic);
        // Being filled is held in the general Opaque flag of the object, so the Filled and Opaque
        // properties are two names for one bit.
        graphic.setFlag(ZKObjectFlag::Opaque, on);
        // Closing happens only on the way in. Turning filling off leaves the points as
        // closePolygons made them and does not open the shape again.
        if (on)
            graphic.closePolygons();
        graphic.getPointsBounds();
    }

    static void setMarkerFilled(ZKGraphic& graphic, bool on)
    {
        Change change(graphic);
        // Turning filling on closes the markers whether or not they are drawn.
        if (graphic.changeFlag(ZKGraphicFlag::MarkersFilled, on) && on)
            ZKGraphic::closeParts(graphic.m_markerPoints);
    }

    // Closes the marker outline only if markers are both drawn and filled. setMarkerPoints calls
    // it after updating MarkersDrawn, because the test reads that flag.
    static void closeMarkers(ZKGraphic& graphic)
    {
        if (!graphic.hasFlag(ZKGraphicFlag::MarkersDrawn) || !graphic.hasFlag(ZKGraphicFlag::MarkersFilled))
            return;
        ZKGraphic::closeParts(graphic.m_markerPoints);
    }

    static bool getAntialiased(ZKGraphic& graphic) { return graphic.hasFlag(ZKGraphicFlag::Antialiased); }
    static void setAntialiased(ZKGraphic& graphic, bool on)
    {
        Change change(graphic);
        graphic.setFlag(ZKGraphicFlag::Antialiased, on);
    }

    // The rule is a small number inside the flag word: the mask isolates its bits and the shift
    // brings them down. Stored values other than NonZero and EvenOdd, an empty field among them,
    // read as None.
    static ZKGraphicFillRule getFillRule(ZKGraphic& graphic)
    {
        auto stored = ZKGraphicStoredFillRule((graphic.flags() & ZKBits(ZKGraphicFlag::FillRule).mask) >>
                                              kZKGraphicFillRuleShift);
        switch (stored) {
        case ZKGraphicStoredFillRule::NonZero:
            return ZKGraphicFillRule::NonZero;
        case ZKGraphicStoredFillRule::EvenOdd:
            return ZKGraphicFillRule::EvenOdd;
        default:
            return ZKGraphicFillRule::None;
        }
    }
    static void setFillRule(ZKGraphic& graphic, ZKGraphicFillRule rule)
    {
        Change change(graphic);
        // The whole field is cleared first, since setting bits only adds to those already there. A
        // stored 1 followed by a 2 would otherwise leave 3.
        graphic.setFlag(ZKGraphicFlag::FillRule, false);
        // The stored number is the rule's own number plus one, so a rule numbered 0 is stored as 1
        // and zero bits remain distinct from any rule set here.
        graphic.setFlag(ZKBits((uint32_t(rule) + 1) << kZKGraphicFillRuleShift), true);
    }

    static ZKGraphicCapStyle getCapStyle(ZKGraphic& graphic)
    {
        // RoundCaps is tested first and wins if both flags are on. That can happen through the
        // RoundEnds property, which changes RoundCaps alone: turning it on over square caps reads
        // as Round, and turning it off brings Square back.
        if (graphic.hasFlag(ZKGraphicFlag::RoundCaps))
            return ZKGraphicCapStyle::Round;
        return graphic.hasFlag(ZKGraphicFlag::SquareCaps) ? ZKGraphicCapStyle::Square : ZKGraphicCapStyle::Butt;
    }
    static void setCapStyle(ZKGraphic& graphic, ZKGraphicCapStyle cap)
    {
        Change change(graphic);
        // Both flags are written each time, so at most one stays on. Butt is the state with
        // neither.
        graphic.setFlag(ZKGraphicFlag::RoundCaps, cap == ZKGraphicCapStyle::Round);
        graphic.setFlag(ZKGraphicFlag::SquareCaps, cap == ZKGraphicCapStyle::Square);
        // Caps reach past the ends of a line by differing amounts, so the bounds are taken again.
        graphic.getPointsBounds();
    }

    // Anything stored other than Miter or Bevel reads as Round, including a field that was never
    // set.
    static ZKGraphicJoinStyle getJoinStyle(ZKGraphic& graphic)
    {
        auto stored = ZKGraphicStoredJoin((graphic.flags() & ZKBits(ZKGraphicFlag::Join).mask) >> kZKGraphicJoinShift);
        if (stored == ZKGraphicStoredJoin::Miter)
            return ZKGraphicJoinStyle::Miter;
        return stored == ZKGraphicStoredJoin::Bevel ? ZKGraphicJoinStyle::Bevel : ZKGraphicJoinStyle::Round;
    }
    static void setJoinStyle(ZKGraphic& graphic, ZKGraphicJoinStyle join)
    {
        Change change(graphic);
        // As with the fill rule, the old bits of the field must go before new ones are added.
        // Round is written as 1, not left as zero.
        graphic.setFlag(ZKGraphicFlag::Join, false);
        if (join == ZKGraphicJoinStyle::Miter)
            graphic.setFlag(ZKBits(uint32_t(ZKGraphicStoredJoin::Miter) << kZKGraphicJoinShift), true);
        else if (join == ZKGraphicJoinStyle::Bevel)
            graphic.setFlag(ZKBits(uint32_t(ZKGraphicStoredJoin::Bevel) << kZKGraphicJoinShift), true);
        else
            graphic.setFlag(ZKBits(1u << kZKGraphicJoinShift), true);
        graphic.getPointsBounds();
    }

    static double getMiterLimit(ZKGraphic& graphic) { return graphic.m_miterLimit; }
    static void setMiterLimit(ZKGraphic& graphic, double limit)
    {
        Change change(graphic);
        // Limits below 1 are raised to 1, so 0.5 is stored as 1. Loading extended data applies the
        // same floor.
        graphic.m_miterLimit = float(std::max(limit, 1.0));
        graphic.getPointsBounds();
    }

    static ZKGraphicEditMode getEditMode(ZKGraphic& graphic) { return graphic.getEditMode(); }
    // No Change is made here: the switch of mode is left entirely to ZKGraphic::setEditMode.
    static void setEditMode(ZKGraphic& graphic, ZKGraphicEditMode mode) { graphic.setEditMode(mode); }

    static void setPolySides(ZKGraphic& graphic, int16_t sides)
    {
        // Counts under the minimum, zero and negative ones included, are raised to it before they
        // are stored. loadShape keeps the same lower bound for files.
        setShapeField<&ZKGraphic::m_polySides>(graphic, std::max<int16_t>(sides, kZKGraphicMinimumSides));
    }

    // For an oval the angle property is the start of its arc, so Angle and StartAngle then share
    // one field. Other styles use m_angle, and the start angle stays separate. setAngle makes the
    // same choice.
    static int16_t getAngle(ZKGraphic& graphic)
    {
        return graphic.style() == ZKGraphicStyle::Oval ? graphic.m_startAngle : graphic.m_angle;
    }
    static void setAngle(ZKGraphic& graphic, int16_t angle)
    {
        if (graphic.style() == ZKGraphicStyle::Oval)
            return setShapeField<&ZKGraphic::m_startAngle>(graphic, reduceAngle(angle));
        setShapeField<&ZKGraphic::m_angle>(graphic, reduceAngle(angle));
    }
    static void setStartAngle(ZKGraphic& graphic, int16_t angle)
    {
        setShapeField<&ZKGraphic::m_startAngle>(graphic, reduceAngle(angle));
    }
    static void setArcAngle(ZKGraphic& graphic, int16_t angle)
    {
        // The extent is clamped, not wrapped, so that 360 survives as a whole oval; reduceAngle
        // would turn it into 0. For example, 400 becomes 360 and -20 becomes 0.
        setShapeField<&ZKGraphic::m_arcAngle>(graphic, std::clamp<int16_t>(angle, 0, kFullCircle));
    }

    static ZKGraphicStyleWord getStyle(ZKGraphic& graphic)
    {
        // A rectangle that shows its label and has no line is reported as text, however it came to
        // be so. Giving it a line size of 1 makes it read as a rectangle again.
        if (graphic.style() == ZKGraphicStyle::Rectangle && graphic.hasFlag(ZKGraphicFlag::ShowLabel) &&
            graphic.m_lineSize == 0)
            return ZKGraphicStyleWord::Text;
        // The number of the style is reused as the number of the word, and setStyle casts the
        // other way. The two enumerations must therefore agree for the shapes they share.
        return ZKGraphicStyleWord(graphic.style());
    }
    static void setStyle(ZKGraphic& graphic, ZKGraphicStyleWord word)
    {
        Change change(graphic);
        ZKGraphicStyle shape = ZKGraphicStyle(word);
        // Arc and Text are replaced by a stored shape before the flags are written, because the
        // cast above is only meaningful for words that are shapes themselves.
        if (word == ZKGraphicStyleWord::Arc) {
            shape = ZKGraphicStyle::Oval;
            graphic.m_arcAngle = kArcStyleAngle;
        } else if (word == ZKGraphicStyleWord::Text) {
            shape = ZKGraphicStyle::Rectangle;
            graphic.setFlag(ZKGraphicFlag::ShowLabel, true);
            graphic.m_lineSize = 0;
        }
        graphic.setFlag(ZKGraphicFlag::Style, false);
        // The shape goes in without a shift, so the style occupies the lowest bits of the flag
        // word. The old style has to be cleared first or the two numbers would merge.
        graphic.setFlag(ZKBits(uint32_t(shape)), true);
        graphic.freeCachedPoints();
        graphic.getPointsBounds();
    }

    // Returns the label that was set, possibly empty, whereas getEffectiveLabel asks getLabelText
    // for the text to use.
    static ZKStringRef getLabel(ZKGraphic& graphic) { return graphic.m_label.get(); }
    static ZKStringRef getEffectiveLabel(ZKGraphic& graphic) { return graphic.getLabelText(); }
    static void setLabel(ZKGraphic& graphic, ZKStringRef label)
    {
        Change change(graphic);
        // The label is passed in as a plain reference, so a reference of the graphic's own is
        // taken for m_label to hold.
        graphic.m_label = ZKRetain(label);
    }
    static void getUnicodeLabel(ZKGraphic& graphic, ZKDataRef& data)
    {
        ZKStringEncode(graphic.m_label, kZKStringEncodingUTF16, data);
    }
    static void getEffectiveUnicodeLabel(ZKGraphic& graphic, ZKDataRef& data)
    {
        ZKStringEncode(graphic.getLabelText(), kZKStringEncodingUTF16, data);
    }
    static void setUnicodeLabel(ZKGraphic& graphic, ZKExecutionContext& context, ZKDataRef data)
    {
        ZKRef<ZKStringRef> label;
        // If the data can't be decoded, the check fails and the old label stays. On success
        // setLabel does the storing and the redraw, so no Change is needed here.
        if (context.check(ZKStringDecode(data, kZKStringEncodingUTF16, label.out())))
            setLabel(graphic, label);
    }

    static std::vector<ZKPoint> getMarkerPoints(ZKGraphic& graphic) { return graphic.m_markerPoints; }
    static void setMarkerPoints(ZKGraphic& graphic, std::vector<ZKPoint> points)
    {
        Change change(graphic);
        graphic.m_markerPoints = std::move(points);
        // Points past the maximum are dropped from the end without an error.
        if (graphic.m_markerPoints.size() > kZKGraphicMaximumPoints)
            graphic.m_markerPoints.resize(kZKGraphicMaximumPoints);
        // Drawing follows the points: a non-empty list turns markers on and an empty one turns
        // them off, overriding what MarkerDrawn was set to. It has to come before closeMarkers,
        // which reads the flag.
        graphic.setFlag(ZKGraphicFlag::MarkersDrawn, !graphic.m_markerPoints.empty());
        closeMarkers(graphic);
        graphic.getPointsBounds();
    }

    static ZKItems<uint32_t> getDashes(ZKGraphic& graphic)
    {
        return ZKItems<uint32_t>(graphic.m_dashes.begin(), graphic.m_dashes.end());
    }
    static void setDashes(ZKGraphic& graphic, ZKExecutionContext& context, ZKItems<uint32_t> values)
    {
        // The whole list is checked before anything changes, so one value such as 300 raises the
        // error and leaves the old dashes and flag alone. It also makes the narrowing to bytes
        // below lossless.
        if (std::any_of(values.begin(), values.end(), [](uint32_t each) { return each > kLargestDash; }))
            return context.raiseError(ZKExecError::GraphicNotInteger);
        Change change(graphic);
        bool allZero = std::all_of(values.begin(), values.end(), [](uint32_t each) { return each == 0; });
        // A pattern of zeros alone has nothing to draw and is stored as no dashes: 0,0 gives an
        // empty list, while 4,0 is kept whole. An empty list counts as all zero and clears the
        // dashes too.
        graphic.m_dashes.assign(allZero ? values.end() : values.begin(), values.end());
        if (graphic.m_dashes.size() > kZKGraphicMaximumPoints)
            graphic.m_dashes.resize(kZKGraphicMaximumPoints);
        // The flag must match the list, because saving and loading use it to decide whether a dash
        // section is present.
        graphic.setFlag(ZKGraphicFlag::HasDashes, !graphic.m_dashes.empty());
    }

    static std::vector<ZKPoint> getPoints(ZKGraphic& graphic)
    {
        // Styles not defined by points give an empty list even if m_points still holds some. The
        // outline of such shapes is available through the effective form.
        return graphic.isPointStyle() ? graphic.m_points : std::vector<ZKPoint>{};
    }
    static std::vector<ZKPoint> getEffectivePoints(ZKGraphic& graphic) { return graphic.getOutlinePoints(); }
    static void setPoints(ZKGraphic& graphic, std::vector<ZKPoint> points)
    {
        Change change(graphic);
        graphic.setPoints(std::move(points));
    }

    // Moves points so that the top left of the points rectangle becomes the origin. With that
    // corner at (100, 50), the point (110, 70) becomes (10, 20). The points come by value, so the
    // graphic's own list is untouched.
    static std::vector<ZKPoint> relative(ZKGraphic& graphic, std::vector<ZKPoint> points)
    {
        ZKRectangle area = graphic.getPointsRect(graphic.rect());
        ZKPointsOffset(points, -area.x, -area.y);
        return points;
    }
    static std::vector<ZKPoint> getRelativePoints(ZKGraphic& graphic) { return relative(graphic, getPoints(graphic)); }
    static std::vector<ZKPoint> getEffectiveRelativePoints(ZKGraphic& graphic)
    {
        return relative(graphic, graphic.getOutlinePoints());
    }
    static void setRelativePoints(ZKGraphic& graphic, std::vector<ZKPoint> points)
    {
        // The origin is taken from the graphic as it is before the new points go in, since
        // setPoints may move the rectangle. Adding it is the reverse of what relative does.
        ZKRectangle area = graphic.getPointsRect(graphic.rect());
        ZKPointsOffset(points, area.x, area.y);
        setPoints(graphic, std::move(points));
    }

    // The property key in the target picks a part of the gradient, and Slot picks fill or stroke.
    // A missing gradient is passed on as a null pointer.
    template <ZKGradientFillPtr ZKGraphic::*Slot>
    static void getGradient(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& value)
    {
        auto& graphic = static_cast<ZKGraphic&>(*target.object);
        ZKGradientFillGetProperty(context, (graphic.*Slot).get(), target.key, value);
    }

    template <ZKGradientFillPtr ZKGraphic::*Slot>
    static void setGradient(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& source)
    {
        auto& graphic = static_cast<ZKGraphic&>(*target.object);
        Change change(graphic);
        // The source is const, so the call below works on a copy.
        ZKExecValue value = source;
        // A new gradient is laid over the graphic's own rectangle, not the narrower one that its points keep to.
        ZKGradientFillSetProperty(context, graphic.*Slot, graphic.rect(), target.key, value);
        // After an error, or when the call leaves no gradient in the slot, the colour and pattern
        // are kept. The Change is still alive and redraws the graphic in these cases too.
        if (context.hasFailed() || !(graphic.*Slot))
            return;
        // A gradient stands in for the colour and the pattern of the same part.
        ZKColorSlot slot = Slot == kFillGradient ? ZKColorSlot::Background : ZKColorSlot::Foreground;
        // Fill goes with the Background slot and stroke with Foreground, the same pairing that the
        // colour, pixel and pattern setters below use.
        graphic.removeColor(slot);
        graphic.removePattern(slot);
    }
};

// The other half of the rule in setGradient: choosing a colour for a part drops the gradient that
// stood in for it. Slots other than Foreground and Background leave both gradients alone.
void ZKGraphic::setColorProperty(ZKExecutionContext& context, ZKColorSlot slot, const ZKNamedColor& color)
{
    if (slot == ZKColorSlot::Foreground)
        m_strokeGradient.reset();
    else if (slot == ZKColorSlot::Background)
        m_fillGradient.reset();
    ZKControl::setColorProperty(context, slot, color);
}

// The gradient goes even if no pixel value is given, so clearing the pixel also ends the gradient
// of that part.
void ZKGraphic::setPixelProperty(ZKExecutionContext& context, ZKColorSlot slot, std::optional<uint32_t> pixel)
{
    if (slot == ZKColorSlot::Foreground)
        m_strokeGradient.reset();
    else if (slot == ZKColorSlot::Background)
        m_fillGradient.reset();
    ZKControl::setPixelProperty(context, slot, pixel);
}

// As for pixels, an absent pattern still removes the gradient before the base class handles the
// slot.
void ZKGraphic::setPatternProperty(ZKExecutionContext& context, ZKColorSlot slot, std::optional<uint32_t> pattern)
{
    if (slot == ZKColorSlot::Foreground)
        m_strokeGradient.reset();
    else if (slot == ZKColorSlot::Background)
        m_fillGradient.reset();
    ZKControl::setPatternProperty(context, slot, pattern);
}

namespace {

using Graphic = ZKGraphicProperties;
using enum ZKGraphicFlag;

// Builds the row for a field whose setter needs no range check of its own. Fields with limits,
// such as PolySides and the angles, pair getField with a dedicated setter instead.
template <auto Field>
constexpr ZKPropertyEntry shapeField(Code code)
{
    return readWrite<Graphic::getField<Field>, Graphic::setShapeField<Field>>(code);
}

// Reads through the general flag getter of ZKObject but writes through setShapeFlag, so that a
// change of flag also renews the bounds and redraws.
template <ZKGraphicFlag flag>
constexpr ZKPropertyEntry shapeFlag(Code code)
{
    return readWrite<&ZKObject::getFlagProperty<flag>, Graphic::setShapeFlag<flag>>(code);
}

// Several names lead to one piece of state: LineSize, PenWidth and PenHeight share a field, Text
// repeats Label, and RoundEnds is one of the two flags behind CapStyle. Such rows must keep the
// same accessors or the names would drift apart. Rows marked effective are read only, with the
// setter on the plain row. Each gradient has two rows that differ only in their last value.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<Graphic::getAntialiased, Graphic::setAntialiased>(Code::Antialiased),
    readWrite<Graphic::getFillRule, Graphic::setFillRule>(Code::FillRule),
    readWrite<Graphic::getEditMode, Graphic::setEditMode>(Code::EditMode),
    readWrite<Graphic::getCapStyle, Graphic::setCapStyle>(Code::CapStyle),
    readWrite<Graphic::getJoinStyle, Graphic::setJoinStyle>(Code::JoinStyle),
    readWrite<Graphic::getMiterLimit, Graphic::setMiterLimit>(Code::MiterLimit),
    shapeField<Graphic::kLineSize>(Code::LineSize),
    shapeField<Graphic::kLineSize>(Code::PenWidth),
    shapeField<Graphic::kLineSize>(Code::PenHeight),
    readWrite<Graphic::getField<Graphic::kPolySides>, Graphic::setPolySides>(Code::PolySides),
    readWrite<Graphic::getAngle, Graphic::setAngle>(Code::Angle),
    readWrite<Graphic::getField<Graphic::kStartAngle>, Graphic::setStartAngle>(Code::StartAngle),
    readWrite<Graphic::getField<Graphic::kArcAngle>, Graphic::setArcAngle>(Code::ArcAngle),
    shapeField<Graphic::kRoundRadius>(Code::RoundRadius),
    shapeField<Graphic::kArrowSize>(Code::ArrowSize),
    shapeFlag<StartArrow>(Code::StartArrow),
    shapeFlag<EndArrow>(Code::EndArrow),
    shapeField<Graphic::kMarkerLineSize>(Code::MarkerLineSize),
    shapeFlag<MarkersDrawn>(Code::MarkerDrawn),
    readWrite<&ZKObject::getFlagProperty<MarkersFilled>, Graphic::setMarkerFilled>(Code::MarkerFilled),
    shapeFlag<RoundCaps>(Code::RoundEnds),
    shapeFlag<DontResize>(Code::DontResize),
    readWrite<Graphic::getStyle, Graphic::setStyle>(Code::Style),
    shapeFlag<ShowLabel>(Code::ShowName),
    readWrite<Graphic::getLabel, Graphic::setLabel>(Code::Label).plain(),
    readOnly<Graphic::getEffectiveLabel>(Code::Label).effective(),
    readWrite<Graphic::getUnicodeLabel, Graphic::setUnicodeLabel>(Code::UnicodeLabel).plain(),
    readOnly<Graphic::getEffectiveUnicodeLabel>(Code::UnicodeLabel).effective(),
    readWrite<Graphic::getLabel, Graphic::setLabel>(Code::Text).plain(),
    readOnly<Graphic::getEffectiveLabel>(Code::Text).effective(),
    readWrite<Graphic::getUnicodeLabel, Graphic::setUnicodeLabel>(Code::UnicodeText).plain(),
    readOnly<Graphic::getEffectiveUnicodeLabel>(Code::UnicodeText).effective(),
    readWrite<&ZKObject::getFlagProperty<ZKObjectFlag::Opaque>, Graphic::setFilled>(Code::Filled),
    readWrite<&ZKObject::getFlagProperty<ZKObjectFlag::Opaque>, Graphic::setFilled>(Code::Opaque),
    {Code::FillGradient, Graphic::getGradient<Graphic::kFillGradient>, Graphic::setGradient<Graphic::kFillGradient>,
     true},
    {Code::FillGradient, Graphic::getGradient<Graphic::kFillGradient>, Graphic::setGradient<Graphic::kFillGradient>,
     false},
    {Code::StrokeGradient, Graphic::getGradient<Graphic::kStrokeGradient>,
     Graphic::setGradient<Graphic::kStrokeGradient>, true},
    {Code::StrokeGradient, Graphic::getGradient<Graphic::kStrokeGradient>,
     Graphic::setGradient<Graphic::kStrokeGradient>, false},
    readWrite<Graphic::getMarkerPoints, Graphic::setMarkerPoints>(Code::MarkerPoints),
    readWrite<Graphic::getDashes, Graphic::setDashes>(Code::Dashes),
    readWrite<Graphic::getPoints, Graphic::setPoints>(Code::Points).plain(),
    readOnly<Graphic::getEffectivePoints>(Code::Points).effective(),
    readWrite<Graphic::getRelativePoints, Graphic::setRelativePoints>(Code::RelativePoints).plain(),
    readOnly<Graphic::getEffectiveRelativePoints>(Code::RelativePoints).effective(),
};

} // namespace

// Links the graphic's rows to the table of ZKControl. constinit makes the compiler build it in
// advance, so it is ready before any run-time initialisation.
constinit const ZKPropertyTable kZKGraphicPropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKGraphic::getPropertyTable() const
{
    return &kZKGraphicPropertyTable;
}
