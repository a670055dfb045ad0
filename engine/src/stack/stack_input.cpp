// Keys, the mouse and the tool of a stack. Most of it goes on to the current card; cursors and menu bars need a window.
#include "foundation/name.h"
#include "object/current_tool.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/unavailable.h"

bool ZKStack::takeFocusForward(bool fromEnd)
{
    return takesInput() && !isCantModify() && getCurrentTool() == ZKTool::Browse &&
           m_currentCard->takeFocusForward(fromEnd);
}

bool ZKStack::takeFocusBackward(bool fromEnd)
{
    return takesInput() && !isCantModify() && getCurrentTool() == ZKTool::Browse &&
           m_currentCard->takeFocusBackward(fromEnd);
}

bool ZKStack::handleKeyDown(ZKStringRef text, uint32_t key)
{
    if (!takesInput())
        return false;
    if (m_currentCard->handleKeyDown(text, key))
        return true;
    ZKButton* button = findMnemonicButton(key);
    return button && ZKUnavailable("mnemonics");
}

bool ZKStack::handleKeyUp(ZKStringRef text, uint32_t key)
{
    return takesInput() && m_currentCard->handleKeyUp(text, key);
}

bool ZKStack::handleMouseMove(int16_t x, int16_t y)
{
    return takesInput() && m_currentCard->handleMouseMove(x, y);
}

bool ZKStack::handleMouseDown(uint16_t button)
{
    return takesInput() && m_currentCard->handleMouseDown(button);
}

bool ZKStack::handleMouseUp(uint16_t button, bool releasedOutside)
{
    return takesInput() && m_currentCard->handleMouseUp(button, releasedOutside);
}

bool ZKStack::handleDoubleDown(uint16_t button)
{
    return takesInput() && m_currentCard->handleDoubleDown(button);
}

bool ZKStack::handleDoubleUp(uint16_t button)
{
    return takesInput() && m_currentCard->handleDoubleUp(button);
}

void ZKStack::takeMouseFocus(ZKControl* control)
{
    if (takesInput())
        m_currentCard->takeMouseFocus(control);
}

void ZKStack::loseMouseFocus()
{
    if (gZKStacks.mouseStack == this)
        gZKStacks.mouseStack = nullptr;
    if (m_currentCard && getCurrentTool() != ZKTool::Select)
        m_currentCard->loseMouseFocus();
    if (!m_currentCard || !m_currentCard->isMousePressed())
        gZKStacks.cursorChangeCount = 0;
}

void ZKStack::handleDragStart()
{
    if (takesInput())
        m_currentCard->handleDragStart();
}

void ZKStack::handleMouseEnter()
{
    gZKStacks.mouseStack = this;
}

void ZKStack::changeFocus(ZKControl* control)
{
    if (!control && m_currentCard)
        m_currentCard->loseKeyboardFocus();
    else if (control)
        ZKUnavailable("keyboard and mouse input");
}

ZKTool ZKStack::getCurrentTool(const ZKObject*) const
{
    return gZKTool.current;
}

// Mnemonics

void ZKStack::addMnemonic(ZKButton* button, uint32_t key)
{
    m_mnemonics.push_back({key, button});
}

void ZKStack::removeMnemonic(const ZKButton* button)
{
    std::erase_if(m_mnemonics, [&](const Mnemonic& entry) { return entry.button == button; });
}

ZKButton* ZKStack::findMnemonicButton(uint32_t key) const
{
    for (const Mnemonic& entry : m_mnemonics) {
        if (entry.key == key)
            return entry.button;
    }
    return nullptr;
}

// Cursors are only ever shown in a window.

void ZKStack::getToolCursor(bool)
{
    if (m_window)
        ZKUnavailable("cursors");
}

void ZKStack::forgetCursor()
{
    m_windowCursor = nullptr;
}

void ZKStack::resetCursor()
{
    if (m_window)
        ZKUnavailable("cursors");
}

// The menu bar. Only a platform with one menu bar at the top of the screen hides the stack's menu bar group above
// the window; this one shows it on the card, so the scroll stays 0.

int16_t ZKStack::getMenubarBottom()
{
    return 0;
}

void ZKStack::updateMenubar()
{
    if (m_window && !ZKNameIsEmpty(m_menubar))
        ZKUnavailable("menu bars");
}

void ZKStack::updateMenubarScroll() {}

void ZKStack::updateMenubarOffset() {}

void ZKStack::clearMenubarOffset()
{
    m_rect.height = static_cast<uint16_t>(m_rect.height + m_scroll);
    m_scroll = 0;
}
