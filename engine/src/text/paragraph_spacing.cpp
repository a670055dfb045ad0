// The room around a paragraph's lines: indents, borders, grid lines, padding and the space above and below, and the
// tab stops and list indents that come from the field's font.
#include "text/paragraph.h"

#include "foundation/string.h"
#include "render/font.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSpacesPerIndent = 8;
// The default stop of a field whose font is not there to measure.
constexpr uint16_t kFallbackTabStop = 64;
// Table cells are padded by the margin, less what the grid line and the caret take.
constexpr int32_t kCellPaddingInset = 3;

int32_t negativePart(int32_t value)
{
    return std::min(value, 0);
}

// The padding on the left and right: the paragraph's own, or that of the field's table.
int32_t sidePadding(const ZKParagraph& paragraph)
{
    const ZKParagraphStyle& attrs = paragraph.attrs();
    if (attrs.padding)
        return *attrs.padding;
    const ZKTextDefaults defaults = paragraph.host().textDefaults();
    if (!attrs.vGrid && defaults.vGrid)
        return std::max(defaults.leftMargin - kCellPaddingInset, 0);
    return 0;
}

// A grid line is drawn in the border where there is one; otherwise it takes a pixel, unless the lines are of a fixed
// height, which leaves none to spare.
int32_t gridBorderWidth(const ZKParagraph& paragraph, int32_t border)
{
    if (border != 0)
        return border;
    return paragraph.host().textDefaults().fixedLineHeight == 0 ? 1 : 0;
}

} // namespace

float ZKParagraphSpaceWidth(const ZKTextHost& host)
{
    const ZKTextDefaults defaults = host.textDefaults();
    if (defaults.font == nullptr)
        return 0;
    return ZKFontMeasureTextFloat(defaults.font, ZKSTR(" "), host.textTransform());
}

int32_t ZKParagraph::getListIndent() const
{
    if (m_attrs && m_attrs->listIndent)
        return std::abs(*m_attrs->listIndent);
    return static_cast<int32_t>(std::lround(kSpacesPerIndent * ZKParagraphSpaceWidth(host())));
}

int32_t ZKParagraph::getListLabelIndent() const
{
    if (m_attrs && m_attrs->firstIndent)
        return std::max(-*m_attrs->firstIndent, 0);
    return getListIndent();
}

std::vector<uint16_t> ZKParagraph::getTabStops() const
{
    if (m_attrs && m_attrs->tabStops && !m_attrs->tabStops->empty())
        return *m_attrs->tabStops;
    const ZKTextDefaults defaults = host().textDefaults();
    if (!defaults.tabStops.empty())
        return {defaults.tabStops.begin(), defaults.tabStops.end()};
    const auto width = static_cast<int32_t>(std::lround(kSpacesPerIndent * ZKParagraphSpaceWidth(host())));
    return {width > 0 ? static_cast<uint16_t>(std::min(width, int32_t(UINT16_MAX))) : kFallbackTabStop};
}

int32_t ZKParagraph::getFixedCellWidth() const
{
    if (!getVGrid())
        return 0;
    const std::vector<uint16_t> stops = getTabStops();
    const size_t count = stops.size();
    if (count >= 2 && stops[count - 1] == stops[count - 2])
        return stops[count - 1] - 1;
    return 0;
}

int32_t ZKParagraph::getCellPadding() const
{
    if (m_attrs && m_attrs->padding)
        return *m_attrs->padding;
    if (m_attrs && m_attrs->vGrid)
        return 0;
    const ZKTextDefaults defaults = host().textDefaults();
    return defaults.vGrid ? std::max(defaults.leftMargin - kCellPaddingInset, 0) : 0;
}

int32_t ZKParagraph::getLeftSpacing() const
{
    const ZKParagraphStyle& own = attrs();
    int32_t spacing = own.leftIndent.value_or(0);
    if (own.isList()) {
        if (own.firstIndent)
            spacing += negativePart(*own.firstIndent);
        else
            spacing += (own.listDepth - 1) * getListIndent();
    } else if (!getVGrid()) {
        spacing += negativePart(own.firstIndent.value_or(host().textDefaults().firstIndent));
    }
    return spacing + own.borderWidth.value_or(0) + sidePadding(*this);
}

int32_t ZKParagraph::getRightSpacing() const
{
    return attrs().rightIndent.value_or(0) + attrs().borderWidth.value_or(0) + sidePadding(*this);
}

int32_t ZKParagraph::getTopSpacing() const
{
    return attrs().spaceAbove.value_or(0) + getTopBorderWidth() + attrs().padding.value_or(0);
}

int32_t ZKParagraph::getBottomSpacing() const
{
    return getBottomBorderWidth() + attrs().spaceBelow.value_or(0) + attrs().padding.value_or(0);
}

bool ZKParagraph::sharesTopLineWithPrevious() const
{
    const ZKParagraph* before = previous();
    return before && before->attrs().spaceBelow.value_or(0) == 0 &&
           before->attrs().borderWidth.value_or(0) == attrs().borderWidth.value_or(0) && before->getHGrid();
}

bool ZKParagraph::sharesBottomLineWithNext() const
{
    const ZKParagraph* after = next();
    return attrs().spaceBelow.value_or(0) == 0 && after && after->attrs().spaceAbove.value_or(0) == 0 &&
           after->attrs().borderWidth.value_or(0) == attrs().borderWidth.value_or(0) && after->getHGrid() &&
           !host().textDefaults().hGrid;
}

int32_t ZKParagraph::getTopBorderWidth() const
{
    const int32_t border = attrs().borderWidth.value_or(0);
    if (!getHGrid())
        return border;
    if (attrs().spaceAbove.value_or(0) == 0 && sharesTopLineWithPrevious())
        return host().textDefaults().fixedLineHeight == 0 ? 1 : 0;
    return gridBorderWidth(*this, border);
}

int32_t ZKParagraph::getBottomBorderWidth() const
{
    const int32_t border = attrs().borderWidth.value_or(0);
    if (!getHGrid())
        return border;
    if (sharesBottomLineWithNext())
        return 0;
    return gridBorderWidth(*this, border);
}
