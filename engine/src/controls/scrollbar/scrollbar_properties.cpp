// The properties of scrollbars, as scripts read and set them.
#include "controls/scrollbar/scrollbar.h"

#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/numbers.h"

#include <cmath>

namespace {

using Code = ZKPropertyCode;
// A line step defaults to one sixteenth of a page step: a thumb size of 100 gives a page of 100
// and a line of 6.25.
constexpr double kLineShareOfPage = 16;

constexpr ZKEnumTypeElement kStyles[] = {
    {"scrollbar", ZKScrollbarStyle::Scrollbar},
    {"scale", ZKScrollbarStyle::Scale},
    {"progress", ZKScrollbarStyle::Progress},
};

constexpr ZKEnumTypeElement kOrientations[] = {
    {"vertical", ZKScrollbarOrientation::Vertical},
    {"horizontal", ZKScrollbarOrientation::Horizontal},
};

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKScrollbarStyle, "Interface.ScrollbarStyle", kStyles)
ZK_DEFINE_ENUM_TYPE(ZKScrollbarOrientation, "Interface.ScrollbarOrientation", kOrientations)

class ZKScrollbarProperties {
public:
    static ZKScrollbarStyle getStyle(ZKScrollbar& bar) { return bar.style(); }
    static void setStyle(ZKScrollbar& bar, ZKScrollbarStyle style)
    {
        // Both style bits are cleared first, so at most one is set afterwards. The plain scrollbar
        // style has no bit of its own: it is the absence of the other two.
        bar.setFlag(ZKBits(ZKScrollbarFlag::Scale, ZKScrollbarFlag::Progress), false);
        if (style == ZKScrollbarStyle::Scale)
            bar.setFlag(ZKScrollbarFlag::Scale, true);
        else if (style == ZKScrollbarStyle::Progress)
            bar.setFlag(ZKScrollbarFlag::Progress, true);
        // Only a scale may show its value, the same rule setShowValue keeps. Leaving the scale
        // style drops the setting, and coming back to it does not bring it back.
        if (style != ZKScrollbarStyle::Scale)
            bar.setFlag(ZKScrollbarFlag::ShowValue, false);
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
        bar.computeThumbSpace();
        bar.redraw();
    }

    static double getThumbSize(ZKScrollbar& bar) { return bar.m_thumbSize; }
    // A new size also replaces both increments, so a script that wants its own increments has to
    // set them after the size. On a range of 0 to 1000, a size of 160 gives a page of 160 and a
    // line of 10; on 1000 to 0 they become -160 and -10. Setting the size it already has leaves
    // the increments alone.
    static void setThumbSize(ZKScrollbar& bar, double size)
    {
        if (size != bar.m_thumbSize) {
            bar.m_thumbSize = size;
            // The position itself is not being changed here; it goes through the clamp again
            // because the thumb it belongs to has a new size.
            bar.clampThumb(kZKNameScrollbarDrag, bar.m_thumbPosition);
            bar.m_pageIncrement = directed(bar, size);
            bar.m_lineIncrement = directed(bar, size / kLineShareOfPage);
        }
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
        bar.redraw();
    }

    // As it is shown: formatted, and read back.
    static double getThumbPosition(ZKScrollbar& bar)
    {
        // Starts as the raw position, then takes the number parsed from the displayed text. If the
        // display keeps two decimals, a position of 3.14159 reads as 3.14, so a script sees the
        // same number as the user.
        double value = bar.m_thumbPosition;
        ZKRef<ZKStringRef> text = bar.formatPosition();
        ZKStringToReal(text.get(), value);
        return value;
    }
    static void setThumbPosition(ZKScrollbar& bar, double value)
    {
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
        // The value is handed to the clamp instead of being stored directly, so the position a
        // script reads back can differ from the one it set.
        bar.clampThumb(kZKNameScrollbarDrag, value);
    }

    // An increment runs the way the range does.
    static double directed(ZKScrollbar& bar, double value)
    {
        // The sign given by the caller is ignored and only the magnitude counts. With a range of 0
        // to 100, -5 becomes 5; with 100 to 0, 5 becomes -5. Equal ends count as not ascending and
        // give a negative value.
        return bar.m_endValue > bar.m_startValue ? std::abs(value) : -std::abs(value);
    }
    static double getLineIncrement(ZKScrollbar& bar) { return bar.m_lineIncrement; }
    static void setLineIncrement(ZKScrollbar& bar, double value)
    {
        bar.m_lineIncrement = directed(bar, value);
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
    }
    static double getPageIncrement(ZKScrollbar& bar) { return bar.m_pageIncrement; }
    static void setPageIncrement(ZKScrollbar& bar, double value)
    {
        bar.m_pageIncrement = directed(bar, value);
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
    }

    // Nothing stores the orientation: it follows from the rectangle's shape, so resizing a bar can
    // turn it. A square bar is vertical, because the width must be strictly greater.
    static ZKScrollbarOrientation getOrientation(ZKScrollbar& bar)
    {
        return bar.m_rect.width > bar.m_rect.height ? ZKScrollbarOrientation::Horizontal
                                                    : ZKScrollbarOrientation::Vertical;
    }

    static void getNumberFormat(ZKScrollbar& bar, ZKStringRef& text)
    {
        ZKNumberFormatToString(bar.m_formatWidth, bar.m_formatTrailing, bar.m_formatForce, text);
    }
    static void setNumberFormat(ZKScrollbar& bar, ZKStringRef text)
    {
        uint16_t width = 0, trailing = 0, force = 0;
        ZKNumberFormatFromString(text, width, trailing, force);
        // The same format again returns before any flag is set or a redraw is asked for.
        if (width == bar.m_formatWidth && trailing == bar.m_formatTrailing && force == bar.m_formatForce)
            return;
        bar.m_formatWidth = width;
        bar.m_formatTrailing = trailing;
        bar.m_formatForce = force;
        // A changed format marks the range as explicit as well, even when both ends still have
        // their default values.
        bar.setFlag(ZKBits(ZKScrollbarFlag::ValuesSet, ZKScrollbarFlag::ExplicitRange), true);
        bar.redraw();
    }

    // The text as it was given, which is kept only while the range is not the default one: a bar of the default range
    // reads empty.
    template <bool isStart>
    static void getEnd(ZKScrollbar& bar, ZKStringRef& text)
    {
        const ZKRef<ZKStringRef>& given = isStart ? bar.m_startText : bar.m_endText;
        // The caller receives a reference of its own through the raw out parameter, hence the
        // retain followed by release, for the shared empty string too.
        text = ZKRetain(given ? given.get() : kZKEmptyString).release();
    }

    // Both ends share this setter, and isStart picks the value and text fields to change. The
    // number and the text it came from are stored together, so the getter can return the script's
    // own spelling.
    template <bool isStart>
    static void setEnd(ZKScrollbar& bar, ZKExecutionContext& context, ZKStringRef text)
    {
        if (ZKStringGetLength(text) == 0) {
            bar.resetToDefaultRange();
        } else {
            // The text is parsed into a local first, so text that is not a number raises the error
            // and returns with the bar untouched.
            double value = 0;
            if (!ZKStringToReal(text, value))
                return context.raiseError(ZKExecError::ObjectPropertyNotInteger);
            (isStart ? bar.m_startValue : bar.m_endValue) = value;
            (isStart ? bar.m_startText : bar.m_endText) = ZKRetain(text);
            // Ends that add up to the default range are treated as if none had been given. With
            // the end at its default, setting the start to "0" resets the range instead of marking
            // it explicit.
            if (bar.m_startValue == 0 && bar.m_endValue == kZKScrollbarDefaultEnd)
                bar.resetToDefaultRange();
            else
                bar.setFlag(ZKScrollbarFlag::ExplicitRange, true);
        }
        // Runs once the new ends are in place, since the old position may lie outside them.
        bar.clampThumb(kZKNameScrollbarDrag, bar.m_thumbPosition);
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
        bar.computeThumbSpace();
        bar.redraw();
    }

    static bool getShowValue(ZKScrollbar& bar) { return bar.hasFlag(ZKScrollbarFlag::ShowValue); }
    static void setShowValue(ZKScrollbar& bar, bool on)
    {
        // Turning this on for any other style stores off and raises no error, so a script has to
        // set the scale style first.
        bar.setFlag(ZKScrollbarFlag::ShowValue, on && bar.style() == ZKScrollbarStyle::Scale);
        bar.setFlag(ZKScrollbarFlag::ValuesSet, true);
        bar.computeThumbSpace();
        bar.redraw();
    }
};

namespace {

using Scrollbar = ZKScrollbarProperties;

// Each row ties a property code to its accessors; the two instantiations of getEnd and setEnd
// serve the start and end values. Orientation has no setter to offer, so it is read-only.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<Scrollbar::getStyle, Scrollbar::setStyle>(Code::Style),
    readWrite<Scrollbar::getThumbSize, Scrollbar::setThumbSize>(Code::ThumbSize),
    readWrite<Scrollbar::getThumbPosition, Scrollbar::setThumbPosition>(Code::ThumbPosition),
    readWrite<Scrollbar::getLineIncrement, Scrollbar::setLineIncrement>(Code::LineIncrement),
    readWrite<Scrollbar::getPageIncrement, Scrollbar::setPageIncrement>(Code::PageIncrement),
    readOnly<Scrollbar::getOrientation>(Code::Orientation),
    readWrite<Scrollbar::getNumberFormat, Scrollbar::setNumberFormat>(Code::NumberFormat),
    readWrite<Scrollbar::getEnd<true>, Scrollbar::setEnd<true>>(Code::StartValue),
    readWrite<Scrollbar::getEnd<false>, Scrollbar::setEnd<false>>(Code::EndValue),
    readWrite<Scrollbar::getShowValue, Scrollbar::setShowValue>(Code::ShowValue),
};

} // namespace

// Linked to the control table as its parent. Being constinit, it is ready before any dynamic
// initializer runs.
constinit const ZKPropertyTable kZKScrollbarPropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKScrollbar::getPropertyTable() const
{
    return &kZKScrollbarPropertyTable;
}
