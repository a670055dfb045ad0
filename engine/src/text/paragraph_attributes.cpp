// A paragraph's own attributes, what it inherits from its host, and its selection.
#include "text/paragraph.h"

#include "object/object_visitor.h"

#include "text/layout/paragraph_layout.h"

#include <algorithm>

namespace {

// attrs() hands out a reference to this when m_attrs is null, so that fields can be read without a
// null test.
const ZKParagraphStyle kNoAttrs;

// Paragraph colours hold 8 bits a component.
std::optional<ZKColor> toBytes(std::optional<ZKColor> color)
{
    if (!color)
        return std::nullopt;
    // The high byte of each component is kept: a red of 0x80FF is stored as the byte 0x80.
    return ZKColorFromBytes(color->red >> 8, color->green >> 8, color->blue >> 8);
}

} // namespace

const ZKParagraphStyle& ZKParagraph::attrs() const
{
    return m_attrs ? *m_attrs : kNoAttrs;
}

void ZKParagraph::setAttrs(ZKParagraphStyle attrs)
{
    // The colours are cut down before the comparison, so that one differing from the stored colour
    // in its low bits alone counts as no change and costs no layout.
    attrs.backgroundColor = toBytes(attrs.backgroundColor);
    attrs.borderColor = toBytes(attrs.borderColor);
    if (attrs == this->attrs())
        return;
    // An empty set is kept as null, which is what hasAttrs() tests. Otherwise a new object is
    // made, since paragraphs split from one may still share the old.
    if (attrs.isEmpty())
        m_attrs.reset();
    else
        m_attrs = std::make_shared<const ZKParagraphStyle>(std::move(attrs));
    invalidateLayout();
    markNeighboursUnmeasured();
}

ZKTextAlign ZKParagraph::getTextAlign() const
{
    if (m_attrs && m_attrs->textAlign)
        return *m_attrs->textAlign;
    return host().textDefaults().align;
}

bool ZKParagraph::getHGrid() const
{
    // The test is for presence, so an own value of false wins over a host default of true.
    if (m_attrs && m_attrs->hGrid)
        return *m_attrs->hGrid;
    return host().textDefaults().hGrid;
}

bool ZKParagraph::getVGrid() const
{
    if (attrs().isList())
        return false;
    if (m_attrs && m_attrs->vGrid)
        return *m_attrs->vGrid;
    return host().textDefaults().vGrid;
}

bool ZKParagraph::getDontWrap() const
{
    // The cells of a table never wrap.
    if (getVGrid())
        return true;
    if (m_attrs && m_attrs->dontWrap)
        return *m_attrs->dontWrap;
    return host().textDefaults().dontWrap;
}

int32_t ZKParagraph::getEffectiveFirstIndent() const
{
    if (!attrs().isList() && getVGrid())
        return 0;
    if (m_attrs && m_attrs->firstIndent)
        return *m_attrs->firstIndent;
    return host().textDefaults().firstIndent;
}

// The span is borrowed from the attributes or the host's defaults; do not keep it across
// setAttrs().
std::span<const ZKTabAlignment> ZKParagraph::getTabAlignments() const
{
    if (m_attrs && m_attrs->tabAlignments)
        return *m_attrs->tabAlignments;
    return host().textDefaults().tabAlignments;
}

ZKTextRange ZKParagraph::getSelectionOrCaret() const
{
    if (m_selection.start == kZKNoTextIndex)
        return {m_focus, m_focus};
    // The ends may be stored in either order: {7, 3} over a text of 5 characters comes back as {3,
    // 5}.
    const int32_t start = clampIndex(std::min(m_selection.start, m_selection.end));
    const int32_t end = clampIndex(std::max(m_selection.start, m_selection.end));
    return {start, end};
}

bool ZKParagraph::setHilite(bool on)
{
    const bool was = m_isSelectedFromStart && m_isSelectedToEnd;
    if (on)
        setSelection({0, length()}, {.fromStart = true, .toEnd = true});
    else
        clearSelection();
    return was;
}

void ZKParagraph::setSelection(ZKTextRange range, ZKSelectionEnds ends)
{
    const int32_t start = clampIndex(std::min(range.start, range.end));
    const int32_t end = clampIndex(std::max(range.start, range.end));
    m_selection = {start, end};
    m_anchor = start;
    m_focus = end;
    m_isSelectedFromStart = ends.fromStart;
    m_isSelectedToEnd = ends.toEnd;
    m_layout.reset();
    m_needsLayout = true;
}

void ZKParagraph::clearSelection()
{
    // Asked before dropSelection(), which makes the two ends equal. A mere caret such as {3, 3}
    // needs no new layout.
    const bool had = hasSelection();
    dropSelection();
    m_isSelectedFromStart = false;
    m_isSelectedToEnd = false;
    if (had)
        m_needsLayout = true;
}

// Leaves the caret and the two flags for neighbouring paragraphs alone; clearSelection() resets
// those flags itself.
void ZKParagraph::dropSelection()
{
    m_selection = {kZKNoTextIndex, kZKNoTextIndex};
    m_anchor = kZKNoTextIndex;
}

// The paragraph is handed over once, before its blocks or after them. The first false ends the
// visit, so in post-order a refused block means that the paragraph is not visited.
bool ZKParagraph::visit(ZKVisitOptions options, ZKObjectVisitor& visitor)
{
    if (!options.postOrder && !visitor.onParagraph(*this))
        return false;
    for (ZKBlock& block : m_blocks)
        if (!visitor.onBlock(block))
            return false;
    return !options.postOrder || visitor.onParagraph(*this);
}
