// A run of equally styled characters: its range, its shared style record and the image it may show.
#include "text/block.h"

#include "text/text_style.h"

namespace {

const ZKCharacterStyle kNoStyle;

} // namespace

ZKBlock::ZKBlock(const ZKBlock& other) : m_range(other.m_range), m_style(other.m_style), m_marks(other.m_marks) {}

void ZKBlock::setRange(ZKTextRange range)
{
    m_range = range;
    // An image stands for its character, so a block that loses the character must not keep showing the image.
    if (range.isEmpty() && m_style && m_style->imageSource) {
        m_style.reset();
        m_image.reset();
    }
}

const ZKCharacterStyle& ZKBlock::style() const
{
    return m_style ? *m_style : kNoStyle;
}

void ZKBlock::setStyle(ZKCharacterStyle style)
{
    const bool sourceChanged = style.imageSource.get() != this->style().imageSource.get();
    if (style.isEmpty())
        m_style.reset();
    else
        m_style = std::make_shared<const ZKCharacterStyle>(std::move(style));
    if (sourceChanged)
        m_image.reset();
}

bool ZKBlock::isLink() const
{
    return m_style && m_style->textStyle && (*m_style->textStyle & kZKTextStyleLink) != 0;
}

bool ZKBlock::sameStyleAs(const ZKBlock& other, ZKBlockLikeness likeness) const
{
    if (style().imageSource || other.style().imageSource)
        return false;
    if (likeness == ZKBlockLikeness::WithStates && !(m_marks == other.m_marks))
        return false;
    return m_style == other.m_style || style() == other.style();
}

void ZKBlock::openImageSource(ZKTextHost& host)
{
    if (m_image || !style().imageSource)
        return;
    m_image = host.openTextImage(style().imageSource);
}

bool ZKBlock::showsImage(const ZKImage* image, bool forget)
{
    if (!m_image || !m_image->is(image))
        return false;
    if (forget)
        m_image.reset();
    return true;
}
