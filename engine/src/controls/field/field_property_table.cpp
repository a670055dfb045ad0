// The rows of the field's property table, and the words of its enumerated properties.
#include "controls/field/field.h"
#include "lang/enum_type.h"
#include "lang/property_table.h"
#include "object/object_properties.h"

namespace {

using Code = ZKPropertyCode;
using Field = ZKField;

// The words a script reads and writes for the style. getStyle() can answer with any of these five
// values, so each needs its word here; a new style needs a row here as well as a branch in both
// getStyle() and setStyle().
constexpr ZKEnumTypeElement kStyles[] = {
    {"scrolling", ZKFieldStyle::Scrolling},     {"rectangle", ZKFieldStyle::Rectangle},
    {"transparent", ZKFieldStyle::Transparent}, {"shadow", ZKFieldStyle::Shadow},
    {"opaque", ZKFieldStyle::Opaque},
};

// The setter stores the chosen value as it is and does not check it, so this list is what ties a
// script's word to a value the field can hold. The getter hands the same value back, to be turned
// into its word through the same rows.
constexpr ZKEnumTypeElement kCursorMovements[] = {
    {"default", ZKCursorMovement::Default},
    {"visual", ZKCursorMovement::Visual},
    {"logical", ZKCursorMovement::Logical},
};

// The words are short forms while the values are spelled out, so "rtl" stands for RightToLeft and
// "ltr" for LeftToRight. A script that writes one of them reaches setTextDirection(), which lays
// the text out again through relayoutToTop().
constexpr ZKEnumTypeElement kDirections[] = {
    {"auto", ZKTextDirection::Auto},
    {"rtl", ZKTextDirection::RightToLeft},
    {"ltr", ZKTextDirection::LeftToRight},
};

// Each row ties a property code to the getter, and for readWrite the setter, that serve it. They
// are template arguments, so a method with the wrong signature fails to compile. One code may have
// several rows, told apart by their suffixes: HtmlText has a plain and an effective row for the
// field and another pair for character ranges. An effective row is read-only, since its value is
// worked out. The casts on the scroll rows pick the overload that takes an int32_t, because a bare
// method name would not say which is meant.
constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<&Field::getAutoTab, &Field::setAutoTab>(Code::AutoTab),
    readWrite<&Field::getDontSearch, &Field::setDontSearch>(Code::DontSearch),
    readWrite<&Field::getDontWrap, &Field::setDontWrap>(Code::DontWrap),
    readWrite<&Field::getFixedLineHeight, &Field::setFixedLineHeight>(Code::FixedLineHeight),
    readWrite<&Field::getLockText, &Field::setLockText>(Code::LockText),
    readWrite<&Field::getSharedText, &Field::setSharedText>(Code::SharedText),
    readWrite<&Field::getShowLines, &Field::setShowLines>(Code::ShowLines),
    readWrite<&Field::getHGrid, &Field::setHGrid>(Code::HGrid),
    readWrite<&Field::getVGrid, &Field::setVGrid>(Code::VGrid),
    readWrite<&Field::getStyle, &Field::setStyle>(Code::Style),
    readWrite<&Field::getAutoHilite, &Field::setAutoHilite>(Code::AutoHilite),
    readWrite<&Field::getAutoArm, &Field::setAutoArm>(Code::AutoArm),
    readWrite<&Field::getFirstIndent, &Field::setFirstIndent>(Code::FirstIndent),
    readWrite<&Field::getWideMargins, &Field::setWideMargins>(Code::WideMargins),
    readWrite<static_cast<void (Field::*)(ZKExecutionContext&, int32_t&)>(&Field::getHScroll),
              static_cast<void (Field::*)(ZKExecutionContext&, int32_t)>(&Field::setHScroll)>(Code::HScroll),
    readWrite<static_cast<void (Field::*)(ZKExecutionContext&, int32_t&)>(&Field::getVScroll),
              static_cast<void (Field::*)(ZKExecutionContext&, int32_t)>(&Field::setVScroll)>(Code::VScroll),
    readWrite<&Field::getHScrollbar, &Field::setHScrollbar>(Code::HScrollbar),
    readWrite<&Field::getVScrollbar, &Field::setVScrollbar>(Code::VScrollbar),
    readWrite<&Field::getScrollbarWidth, &Field::setScrollbarWidth>(Code::ScrollbarWidth),
    readOnly<&Field::getFormattedWidth>(Code::FormattedWidth),
    readOnly<&Field::getFormattedHeight>(Code::FormattedHeight),
    readWrite<&Field::getListBehavior, &Field::setListBehavior>(Code::ListBehavior),
    readWrite<&Field::getMultipleHilites, &Field::setMultipleHilites>(Code::MultipleHilites),
    readWrite<&Field::getNonContiguousHilites, &Field::setNonContiguousHilites>(Code::NonContiguousHilites),
    readWrite<&Field::getCursorMovement, &Field::setCursorMovement>(Code::CursorMovement),
    readWrite<&Field::getTextDirection, &Field::setTextDirection>(Code::TextDirection),
    readWrite<&Field::getText, &Field::setText>(Code::Text),
    readWrite<&Field::getUnicodeText, &Field::setUnicodeText>(Code::UnicodeText),
    readWrite<&Field::getHtmlText, &Field::setHtmlText>(Code::HtmlText).plain(),
    readOnly<&Field::getEffectiveHtmlText>(Code::HtmlText).effective(),
    readWrite<&Field::getRtfText, &Field::setRtfText>(Code::RtfText),
    readWrite<&Field::getStyledText, &Field::setStyledText>(Code::StyledText).plain(),
    readOnly<&Field::getEffectiveStyledText>(Code::StyledText).effective(),
    readOnly<&Field::getFormattedStyledText>(Code::FormattedStyledText).plain(),
    readOnly<&Field::getEffectiveFormattedStyledText>(Code::FormattedStyledText).effective(),
    readOnly<&Field::getPlainText>(Code::PlainText),
    readOnly<&Field::getUnicodePlainText>(Code::UnicodePlainText),
    readWrite<&Field::getFormattedText, &Field::setFormattedText>(Code::FormattedText),
    readWrite<&Field::getUnicodeFormattedText, &Field::setUnicodeFormattedText>(Code::UnicodeFormattedText),
    readWrite<&Field::getLabel, &Field::setLabel>(Code::Label),
    readWrite<&Field::getToggleHilites, &Field::setToggleHilites>(Code::ToggleHilites),
    readWrite<&Field::getThreeDHilite, &Field::setThreeDHilite>(Code::ThreeDHilite),
    readOnly<&Field::getEncoding>(Code::Encoding),
    readWrite<&Field::getHilitedLines, &Field::setHilitedLines>(Code::HilitedLines),
    readWrite<&Field::getFlaggedRanges, &Field::setFlaggedRanges>(Code::FlaggedRanges),
    readWrite<&Field::getTabStops, &Field::setTabStops>(Code::TabStops),
    readWrite<&Field::getTabAlign, &Field::setTabAlign>(Code::TabAlign),
    readWrite<&Field::getTabWidths, &Field::setTabWidths>(Code::TabWidths),
    readOnly<&Field::getPageHeights>(Code::PageHeights),
    readOnly<&Field::getPageRanges>(Code::PageRanges),
    readWrite<&Field::getFieldTextAlign, &Field::setFieldTextAlign>(Code::TextAlign).plain(),
    readOnly<&Field::getEffectiveFieldTextAlign>(Code::TextAlign).effective(),

    readWrite<&Field::getTextOfRange, &Field::setTextOfRange>(Code::Text).ofCharacters(),
    readWrite<&Field::getUnicodeTextOfRange, &Field::setUnicodeTextOfRange>(Code::UnicodeText).ofCharacters(),
    readOnly<&Field::getPlainTextOfRange>(Code::PlainText).ofCharacters(),
    readOnly<&Field::getUnicodePlainTextOfRange>(Code::UnicodePlainText).ofCharacters(),
    readOnly<&Field::getFormattedTextOfRange>(Code::FormattedText).ofCharacters(),
    readOnly<&Field::getUnicodeFormattedTextOfRange>(Code::UnicodeFormattedText).ofCharacters(),
    readWrite<&Field::getRtfTextOfRange, &Field::setRtfTextOfRange>(Code::RtfText).ofCharacters(),
    readWrite<&Field::getHtmlTextOfRange, &Field::setHtmlTextOfRange>(Code::HtmlText).plain().ofCharacters(),
    readOnly<&Field::getEffectiveHtmlTextOfRange>(Code::HtmlText).effective().ofCharacters(),
    readWrite<&Field::getStyledTextOfRange, &Field::setStyledTextOfRange>(Code::StyledText).plain().ofCharacters(),
    readOnly<&Field::getEffectiveStyledTextOfRange>(Code::StyledText).effective().ofCharacters(),
    readOnly<&Field::getFormattedStyledTextOfRange>(Code::FormattedStyledText).plain().ofCharacters(),
    readOnly<&Field::getEffectiveFormattedStyledTextOfRange>(Code::FormattedStyledText).effective().ofCharacters(),
    readOnly<&Field::getCharIndexOfRange>(Code::CharIndex).ofCharacters(),
    readOnly<&Field::getLineIndexOfRange>(Code::LineIndex).ofCharacters(),
    readOnly<&Field::getFormattedTopOfRange>(Code::FormattedTop).ofCharacters(),
    readOnly<&Field::getFormattedLeftOfRange>(Code::FormattedLeft).ofCharacters(),
    readOnly<&Field::getFormattedWidthOfRange>(Code::FormattedWidth).ofCharacters(),
    readOnly<&Field::getFormattedHeightOfRange>(Code::FormattedHeight).ofCharacters(),
    readOnly<&Field::getFormattedRectOfRange>(Code::FormattedRect).ofCharacters(),
    readOnly<&Field::getEncodingOfRange>(Code::Encoding).ofCharacters(),
    readWrite<&Field::getFlaggedRangesOfRange, &Field::setFlaggedRangesOfRange>(Code::FlaggedRanges).ofCharacters()
    // clang-format on
);

} // namespace

// Ties each enumeration to its words and to the name its type goes by. The arrays have to be
// defined above these lines, and a value that has no element in its array has no word for a script
// to use.
ZK_DEFINE_ENUM_TYPE(ZKFieldStyle, "Interface.FieldStyle", kStyles)
ZK_DEFINE_ENUM_TYPE(ZKCursorMovement, "Interface.CursorMovement", kCursorMovements)
ZK_DEFINE_ENUM_TYPE(ZKTextDirection, "Interface.TextDirection", kDirections)

// The properties of ranges of the text stand between the field's own and those of every control.
extern const ZKPropertyTable kZKFieldRangePropertyTable;
// The rows declared above come first and the table pointed to is where the search goes on, so a
// code that has a row here is answered by the field before any table further along. constinit
// makes the compiler refuse the table unless it can be built at compile time, which means that it
// is ready before any code runs at startup, whatever the order in which other globals are
// initialised.
constinit const ZKPropertyTable kZKFieldPropertyTable = {&kZKFieldRangePropertyTable, kRows};

// The way in for looking up a field's properties by code. All fields share the one constant table,
// which lives as long as the program, so the caller must not free it. Nothing in it belongs to a
// single field: the rows hold pointers to methods, and the field they act on is supplied at the
// call.
const ZKPropertyTable* ZKField::getPropertyTable() const
{
    return &kZKFieldPropertyTable;
}
