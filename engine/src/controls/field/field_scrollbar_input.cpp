// The mouse over a field's own scrollbars: in the browse tool they take the presses that land on them.
#include "controls/field/field.h"

#include "controls/scrollbar/scrollbar.h"
#include "stack/tool.h"

bool ZKField::handleMouseMove(int16_t x, int16_t y)
{
    if (scrollbarsMouseMove(x, y, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return ZKControl::handleMouseMove(x, y);
}

bool ZKField::handleMouseDown(uint16_t button)
{
    if (currentTool() == ZKTool::Browse && scrollbarsMouseDown(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return ZKControl::handleMouseDown(button);
}

bool ZKField::handleMouseUp(uint16_t button, bool releasedOutside)
{
    if (currentTool() == ZKTool::Browse && scrollbarsMouseUp(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return ZKControl::handleMouseUp(button, releasedOutside);
}

bool ZKField::handleDoubleDown(uint16_t button)
{
    if (currentTool() == ZKTool::Browse && scrollbarsDoubleDown(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return ZKControl::handleDoubleDown(button);
}

bool ZKField::handleDoubleUp(uint16_t button)
{
    if (currentTool() == ZKTool::Browse && scrollbarsDoubleUp(button, m_hScrollbar.get(), m_vScrollbar.get()))
        return true;
    return ZKControl::handleDoubleUp(button);
}
