// Keys, the mouse and the tool of a stack. Most of it goes on to the current card; cursors and menu bars need a window.
#include <algorithm>

#include "controls/button/button.h"
#include "controls/field/field.h"
#include "foundation/name.h"
#include "lang/mode_hooks.h"
#include "object/current_tool.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_mode.h"
#include "stack/window_settings.h"
#include "support/charsets.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/unavailable.h"
#include "system/system_globals.h"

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

bool ZKStack::handleKeyUp(ZKStringRef text, uint32_t key)
{
    return takesInput() && m_currentCard->handleKeyUp(text, key);
}

// A stack that shows a popup menu, as a script whose target is the stack may have it do, gives the mouse to the menu
// as a card does, until the menu closes.
//
// The tool's cursor comes back with every move, unless a script holds the one it set; a control under the mouse may
// then put its own.
bool ZKStack::handleMouseMove(int16_t x, int16_t y)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseMove(x, y);
    if (!takesInput())
        return false;
    if (!m_isCursorHeld)
        setCursor(getToolCursorIndex());
    if (menuScrolls())
        trackMenuScroll(x, y);
    return m_currentCard->handleMouseMove(x, y);
}

bool ZKStack::handleMouseDown(uint16_t button)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseDown(button);
    return takesInput() && m_currentCard->handleMouseDown(button);
}

// After a release the card sees the mouse where it is, so that a handler hears of the pointer again (a mouseMove
// after the mouseUp) and a control that the release changed is checked for the mouse anew. Menus and other
// transient windows are left alone.
bool ZKStack::handleMouseUp(uint16_t button, ZKButtonRelease release)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseUp(button, release);
    if (!takesInput())
        return false;
    ZKObjectPin pin(this);
    const bool handled = m_currentCard->handleMouseUp(button, release);
    if (takesInput() && gZKStacks.mouseStack == this && getMode() <= ZKWindowMode::Sheet)
        m_currentCard->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
    return handled;
}

bool ZKStack::handleDoubleDown(uint16_t button)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseDown(button);
    return takesInput() && m_currentCard->handleDoubleDown(button);
}

bool ZKStack::handleDoubleUp(uint16_t button)
{
    if (hasState(ZKObjectState::MenuMode))
        return ZKObject::handleMouseUp(button, ZKButtonRelease::Inside);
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
    setCursor(getToolCursorIndex());
    if (m_currentCard)
        m_currentCard->sendMessage(kZKNameMouseEnter);
}

void ZKStack::changeFocus(ZKControl* control)
{
    if (!isOpen() || !m_currentCard)
        return;
    ZKObjectPin pin(this);
    // The field with the insertion point gives it up first, wherever it is.
    if (ZKField* active = gZKInput.activeField; active && active != control) {
        active->unselectText({});
        if (gZKInput.activeField == active) {
            ZKStack* owner = active->getStack();
            if (owner == this)
                m_currentCard->loseKeyboardFocus();
            else if (owner && owner->isActive() && owner->currentCard())
                owner->currentCard()->loseKeyboardFocus();
            else
                gZKInput.activeField = nullptr;
        }
    }
    if (!control) {
        m_currentCard->loseKeyboardFocus();
        return;
    }
    if (gZKInput.activeField) {
        m_currentCard->gainKeyboardFocus();
        return;
    }
    // Keys go to the window that has the focus: a control of another window takes them only once its window has it.
    if (isVisible(false) && !isActive() &&
        !hasState({ZKStackState::Opening, ZKStackState::Iconic, ZKStackState::Closing}) && m_window)
        gZKDisplay->setInputFocus(m_window);
    m_currentCard->setFocus(control);
}

ZKTool ZKStack::getCurrentTool(const ZKObject* object) const
{
    const ZKTool tool = gZKTool.current;
    if (tool == ZKTool::Help)
        return tool;
    if (m_mode != ZKWindowMode::TopLevel)
        return ZKTool::Browse;
    if (tool == ZKTool::Pointer && !(object ? object : this)->isSelectable())
        return ZKTool::Browse;
    return tool;
}

// Mnemonics

void ZKStack::addMnemonic(ZKButton* button, uint32_t key)
{
    m_mnemonics.push_back({ZKKeyCodeToLower(key), button});
}

void ZKStack::removeMnemonic(const ZKButton* button)
{
    const auto found = std::find_if(m_mnemonics.begin(), m_mnemonics.end(),
                                    [&](const Mnemonic& entry) { return entry.button == button; });
    if (found != m_mnemonics.end())
        m_mnemonics.erase(found);
}

ZKButton* ZKStack::findMnemonicButton(uint32_t key) const
{
    const uint32_t lowered = ZKKeyCodeToLower(key);
    for (const Mnemonic& entry : m_mnemonics) {
        if (entry.key == lowered)
            return entry.button;
    }
    return nullptr;
}

// Cursors are only ever shown in a window.

namespace {

struct ToolCursor {
    ZKTool tool;
    ZKStandardCursor cursor;
};

constexpr ToolCursor kToolCursors[] = {
    {ZKTool::Brush, ZKStandardCursor::Brush},     {ZKTool::Bucket, ZKStandardCursor::Bucket},
    {ZKTool::Button, ZKStandardCursor::Plus},     {ZKTool::Curve, ZKStandardCursor::Plus},
    {ZKTool::Dropper, ZKStandardCursor::Dropper}, {ZKTool::Eraser, ZKStandardCursor::Eraser},
    {ZKTool::Field, ZKStandardCursor::Plus},      {ZKTool::Graphic, ZKStandardCursor::Plus},
    {ZKTool::Help, ZKStandardCursor::Help},       {ZKTool::Image, ZKStandardCursor::Plus},
    {ZKTool::Lasso, ZKStandardCursor::Plus},      {ZKTool::Line, ZKStandardCursor::Plus},
    {ZKTool::Oval, ZKStandardCursor::Plus},       {ZKTool::Pencil, ZKStandardCursor::Pencil},
    {ZKTool::Pointer, ZKStandardCursor::Arrow},   {ZKTool::Polygon, ZKStandardCursor::Plus},
    {ZKTool::Rectangle, ZKStandardCursor::Plus},  {ZKTool::RegularPolygon, ZKStandardCursor::Plus},
    {ZKTool::RoundRect, ZKStandardCursor::Plus},  {ZKTool::Scrollbar, ZKStandardCursor::Plus},
    {ZKTool::Player, ZKStandardCursor::Plus},     {ZKTool::Select, ZKStandardCursor::Plus},
    {ZKTool::Spray, ZKStandardCursor::Spray},     {ZKTool::Text, ZKStandardCursor::Plus},
};

ZKPlatformCursor* standardCursor(ZKStandardCursor cursor)
{
    return gZKCursors.standard[static_cast<size_t>(cursor)];
}

// The cursor of the browse tool, and of tools that have none of their own.
ZKPlatformCursor* fallbackCursor()
{
    if (gZKStacks.cursorChangeCount != 0)
        return standardCursor(ZKStandardCursor::IBeam);
    if (gZKCursors.defaultCursorId != 0 && gZKCursors.defaultCursor)
        return gZKCursors.defaultCursor;
    return standardCursor(ZKStandardCursor::Hand);
}

} // namespace

ZKPlatformCursor* ZKStack::getToolCursorIndex() const
{
    const ZKControl* first = m_controls.first();
    const bool isMagnifier = first && first->is(ZKObjectType::Magnifier);
    const ZKTool tool = isMagnifier ? gZKTool.current : getCurrentTool();
    for (const ToolCursor& entry : kToolCursors) {
        if (entry.tool == tool)
            return standardCursor(entry.cursor);
    }
    return fallbackCursor();
}

void ZKStack::getToolCursor(bool force)
{
    setCursor(getToolCursorIndex(), force ? ZKCursorRefresh::Always : ZKCursorRefresh::IfChanged);
}

void ZKStack::setCursor(ZKPlatformCursor* cursor, ZKCursorRefresh refresh)
{
    if (!m_window)
        return;
    if (gZKCursors.busy)
        cursor = standardCursor(ZKStandardCursor::Watch);
    else if (gZKCursors.cursor)
        cursor = gZKCursors.cursor;
    if (cursor == m_windowCursor && refresh == ZKCursorRefresh::IfChanged)
        return;
    m_windowCursor = cursor;
    gZKDisplay->setCursor(m_window, cursor);
}

void ZKStack::setCursor(ZKStandardCursor cursor, ZKCursorRefresh refresh)
{
    setCursor(standardCursor(cursor), refresh);
}

void ZKStack::forgetCursor()
{
    if (std::find(gZKCursors.standard.begin(), gZKCursors.standard.end(), m_windowCursor) != gZKCursors.standard.end())
        m_windowCursor = nullptr;
}

void ZKStack::resetCursor()
{
    if (!isOpen())
        return;
    if (gZKStacks.cursorChangeCount > 0)
        --gZKStacks.cursorChangeCount;
    getToolCursor();
}

// The menu bar. The desktop shows the buttons of the stack's menu bar group as a bar of its own, at the top of the
// window, so the card is scrolled up until the group lies above the window: the scroll is the group's bottom.

int16_t ZKStack::getMenubarBottom()
{
    if (hasState(ZKStackState::EditMenus) || ZKNameIsEmpty(m_menubar) || !m_currentCard)
        return 0;
    ZKGroup* group;
    {
        ZKScopedErrorLock quiet;
        group = findBackgroundByName(m_menubar);
    }
    if (!group || !group->isOpen() || !group->hasFlag(ZKObjectFlag::Visible))
        return 0;
    const ZKRectangle rect = group->rect();
    return static_cast<int16_t>(std::max(rect.y + rect.height, 0));
}

// The group that the stack's menu bar names, or null when the engine's own menu bar is to be left empty.
ZKGroup* ZKStack::menubarGroup()
{
    if (hasState(ZKStackState::EditMenus) && m_mode != ZKWindowMode::Palette)
        return nullptr;
    // The tool in effect decides: a stack that is not top-level is browsed whatever tool is chosen.
    if (getCurrentTool() != ZKTool::Browse && gZKStacks.defaultMenuBar)
        return nullptr;
    ZKScopedErrorLock quiet;
    return findBackgroundByName(m_menubar);
}

void ZKStack::updateMenubar()
{
    if (!isOpen() || !isActive() || gZKWindowSettings.lockMenus)
        return;
    gZKStacks.menuBar = ZKNameIsEmpty(m_menubar) ? nullptr : menubarGroup();
    gZKDisplay->updateMenuBar(true);
}

// The window takes the rectangle that scripts gave the stack while it was hidden or the screen was locked, less the
// part of the card that the menu bar group covers.
void ZKStack::updateMenubarScroll()
{
    if (gZKSystem.noUserInterface || !isOpen())
        return;
    if (!m_window) {
        {
            ZKScopedScreenLock locked;
            resizeCardToWindow(m_rect.width, m_rect.height);
        }
        ZKModeMenubarScrolled(this);
        return;
    }
    updateMenubarOffset();
    const ZKRectangle old = getWindowRect();
    m_rect = requestViewRect(m_rect);
    const ZKRectangle now = getWindowRect();
    if (now.width != old.width || now.height != old.height)
        resizeCardToWindow(old.width, old.height);
}

// The card keeps its height: the window loses what the scroll gains.
void ZKStack::updateMenubarOffset()
{
    const int32_t bottom = getMenubarBottom();
    if (bottom == m_scroll)
        return;
    m_rect.height = static_cast<uint16_t>(std::max<int32_t>(m_scroll + m_rect.height - bottom, 0));
    m_scroll = bottom;
    requestViewRect(m_rect);
    dirtyAll();
}

void ZKStack::clearMenubarOffset()
{
    if (m_scroll == 0)
        return;
    m_rect.height = static_cast<uint16_t>(m_rect.height + m_scroll);
    m_scroll = 0;
    requestViewRect(m_rect);
}
