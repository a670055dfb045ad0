// The font attributes that a block sets for itself rather than inheriting.
#include "text/block.h"

bool ZKBlock::getTextFont(ZKNameRef& name) const
{
    if (!m_style || !m_style->textFont)
        return false;
    name = m_style->textFont.get();
    return true;
}

bool ZKBlock::getTextSize(uint16_t& size) const
{
    if (!m_style || !m_style->textSize)
        return false;
    size = *m_style->textSize;
    return true;
}

bool ZKBlock::getTextStyle(uint16_t& word) const
{
    if (!m_style || !m_style->textStyle)
        return false;
    word = *m_style->textStyle;
    return true;
}
