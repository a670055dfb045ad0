// The rows of the field's property table, and the words of its enumerated properties.
#include "controls/field/field.h"
#include "lang/enum_type.h"
#include "lang/property_table.h"
#include "object/object_properties.h"

namespace {

using Code = ZKPropertyCode;
using F = ZKField;

constexpr ZKEnumTypeElement kStyles[] = {
    {"scrolling", ZKFieldStyle::Scrolling},     {"rectangle", ZKFieldStyle::Rectangle},
    {"transparent", ZKFieldStyle::Transparent}, {"shadow", ZKFieldStyle::Shadow},
    {"opaque", ZKFieldStyle::Opaque},
};

constexpr ZKEnumTypeElement kCursorMovements[] = {
    {"default", ZKCursorMovement::Default},
    {"visual", ZKCursorMovement::Visual},
    {"logical", ZKCursorMovement::Logical},
};

constexpr ZKEnumTypeElement kDirections[] = {
    {"auto", ZKTextDirection::Auto},
    {"rtl", ZKTextDirection::RightToLeft},
    {"ltr", ZKTextDirection::LeftToRight},
};

constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<&F::getAutoTab, &F::setAutoTab>(Code::AutoTab),
    readWrite<&F::getDontSearch, &F::setDontSearch>(Code::DontSearch),
    readWrite<&F::getDontWrap, &F::setDontWrap>(Code::DontWrap),
    readWrite<&F::getFixedLineHeight, &F::setFixedLineHeight>(Code::FixedLineHeight),
    readWrite<&F::getLockText, &F::setLockText>(Code::LockText),
    readWrite<&F::getSharedText, &F::setSharedText>(Code::SharedText),
    readWrite<&F::getShowLines, &F::setShowLines>(Code::ShowLines),
    readWrite<&F::getHGrid, &F::setHGrid>(Code::HGrid),
    readWrite<&F::getVGrid, &F::setVGrid>(Code::VGrid),
    readWrite<&F::getStyle, &F::setStyle>(Code::Style),
    readWrite<&F::getAutoHilite, &F::setAutoHilite>(Code::AutoHilite),
    readWrite<&F::getAutoArm, &F::setAutoArm>(Code::AutoArm),
    readWrite<&F::getFirstIndent, &F::setFirstIndent>(Code::FirstIndent),
    readWrite<&F::getWideMargins, &F::setWideMargins>(Code::WideMargins),
    readWrite<static_cast<void (F::*)(ZKExecutionContext&, int32_t&)>(&F::getHScroll),
              static_cast<void (F::*)(ZKExecutionContext&, int32_t)>(&F::setHScroll)>(Code::HScroll),
    readWrite<static_cast<void (F::*)(ZKExecutionContext&, int32_t&)>(&F::getVScroll),
              static_cast<void (F::*)(ZKExecutionContext&, int32_t)>(&F::setVScroll)>(Code::VScroll),
    readWrite<&F::getHScrollbar, &F::setHScrollbar>(Code::HScrollbar),
    readWrite<&F::getVScrollbar, &F::setVScrollbar>(Code::VScrollbar),
    readWrite<&F::getScrollbarWidth, &F::setScrollbarWidth>(Code::ScrollbarWidth),
    readOnly<&F::getFormattedWidth>(Code::FormattedWidth),
    readOnly<&F::getFormattedHeight>(Code::FormattedHeight),
    readWrite<&F::getListBehavior, &F::setListBehavior>(Code::ListBehavior),
    readWrite<&F::getMultipleHilites, &F::setMultipleHilites>(Code::MultipleHilites),
    readWrite<&F::getNonContiguousHilites, &F::setNonContiguousHilites>(Code::NonContiguousHilites),
    readWrite<&F::getCursorMovement, &F::setCursorMovement>(Code::CursorMovement),
    readWrite<&F::getTextDirection, &F::setTextDirection>(Code::TextDirection),
    readWrite<&F::getText, &F::setText>(Code::Text),
    readWrite<&F::getUnicodeText, &F::setUnicodeText>(Code::UnicodeText),
    readWrite<&F::getHtmlText, &F::setHtmlText>(Code::HtmlText).plain(),
    readOnly<&F::getEffectiveHtmlText>(Code::HtmlText).effective(),
    readWrite<&F::getRtfText, &F::setRtfText>(Code::RtfText),
    readWrite<&F::getStyledText, &F::setStyledText>(Code::StyledText).plain(),
    readOnly<&F::getEffectiveStyledText>(Code::StyledText).effective(),
    readOnly<&F::getFormattedStyledText>(Code::FormattedStyledText).plain(),
    readOnly<&F::getEffectiveFormattedStyledText>(Code::FormattedStyledText).effective(),
    readOnly<&F::getPlainText>(Code::PlainText),
    readOnly<&F::getUnicodePlainText>(Code::UnicodePlainText),
    readWrite<&F::getFormattedText, &F::setFormattedText>(Code::FormattedText),
    readWrite<&F::getUnicodeFormattedText, &F::setUnicodeFormattedText>(Code::UnicodeFormattedText),
    readWrite<&F::getLabel, &F::setLabel>(Code::Label),
    readWrite<&F::getToggleHilites, &F::setToggleHilites>(Code::ToggleHilites),
    readWrite<&F::getThreeDHilite, &F::setThreeDHilite>(Code::ThreeDHilite),
    readOnly<&F::getEncoding>(Code::Encoding),
    readWrite<&F::getHilitedLines, &F::setHilitedLines>(Code::HilitedLines),
    readWrite<&F::getFlaggedRanges, &F::setFlaggedRanges>(Code::FlaggedRanges),
    readWrite<&F::getTabStops, &F::setTabStops>(Code::TabStops),
    readWrite<&F::getTabAlign, &F::setTabAlign>(Code::TabAlign),
    readWrite<&F::getTabWidths, &F::setTabWidths>(Code::TabWidths),
    readOnly<&F::getPageHeights>(Code::PageHeights),
    readOnly<&F::getPageRanges>(Code::PageRanges),
    readWrite<&F::getFieldTextAlign, &F::setFieldTextAlign>(Code::TextAlign).plain(),
    readOnly<&F::getEffectiveFieldTextAlign>(Code::TextAlign).effective(),

    readWrite<&F::getTextOfRange, &F::setTextOfRange>(Code::Text).ofCharacters(),
    readWrite<&F::getUnicodeTextOfRange, &F::setUnicodeTextOfRange>(Code::UnicodeText).ofCharacters(),
    readOnly<&F::getPlainTextOfRange>(Code::PlainText).ofCharacters(),
    readOnly<&F::getUnicodePlainTextOfRange>(Code::UnicodePlainText).ofCharacters(),
    readOnly<&F::getFormattedTextOfRange>(Code::FormattedText).ofCharacters(),
    readOnly<&F::getUnicodeFormattedTextOfRange>(Code::UnicodeFormattedText).ofCharacters(),
    readWrite<&F::getRtfTextOfRange, &F::setRtfTextOfRange>(Code::RtfText).ofCharacters(),
    readWrite<&F::getHtmlTextOfRange, &F::setHtmlTextOfRange>(Code::HtmlText).plain().ofCharacters(),
    readOnly<&F::getEffectiveHtmlTextOfRange>(Code::HtmlText).effective().ofCharacters(),
    readWrite<&F::getStyledTextOfRange, &F::setStyledTextOfRange>(Code::StyledText).plain().ofCharacters(),
    readOnly<&F::getEffectiveStyledTextOfRange>(Code::StyledText).effective().ofCharacters(),
    readOnly<&F::getFormattedStyledTextOfRange>(Code::FormattedStyledText).plain().ofCharacters(),
    readOnly<&F::getEffectiveFormattedStyledTextOfRange>(Code::FormattedStyledText).effective().ofCharacters(),
    readOnly<&F::getCharIndexOfRange>(Code::CharIndex).ofCharacters(),
    readOnly<&F::getLineIndexOfRange>(Code::LineIndex).ofCharacters(),
    readOnly<&F::getFormattedTopOfRange>(Code::FormattedTop).ofCharacters(),
    readOnly<&F::getFormattedLeftOfRange>(Code::FormattedLeft).ofCharacters(),
    readOnly<&F::getFormattedWidthOfRange>(Code::FormattedWidth).ofCharacters(),
    readOnly<&F::getFormattedHeightOfRange>(Code::FormattedHeight).ofCharacters(),
    readOnly<&F::getFormattedRectOfRange>(Code::FormattedRect).ofCharacters(),
    readOnly<&F::getEncodingOfRange>(Code::Encoding).ofCharacters(),
    readWrite<&F::getFlaggedRangesOfRange, &F::setFlaggedRangesOfRange>(Code::FlaggedRanges).ofCharacters()
    // clang-format on
);

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKFieldStyle, "Interface.FieldStyle", kStyles)
ZK_DEFINE_ENUM_TYPE(ZKCursorMovement, "Interface.CursorMovement", kCursorMovements)
ZK_DEFINE_ENUM_TYPE(ZKTextDirection, "Interface.TextDirection", kDirections)

// The properties of ranges of the text stand between the field's own and those of every control.
extern const ZKPropertyTable kZKFieldRangePropertyTable;
constinit const ZKPropertyTable kZKFieldPropertyTable = {&kZKFieldRangePropertyTable, kRows};

const ZKPropertyTable* ZKField::getPropertyTable() const
{
    return &kZKFieldPropertyTable;
}
