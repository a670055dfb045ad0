// The menu of a combo box, and of an option menu in the Windows 95 look: one list field of the choices, on a stack of
// its own, whose line under the mouse or chosen by the arrow keys is hilited.
#include "controls/button/button.h"

#include "controls/field/field.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "render/appearance_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack_file/stack_protection.h"
#include "support/text_bridge.h"

namespace {

// The list stands this much inside the width of the button.
constexpr int32_t kMotifListInset = 2;
constexpr int32_t kListInset = 1;

} // namespace

bool ZKButton::usesListMenu() const
{
    return m_menuMode == ZKMenuMode::ComboBox ||
           (m_menuMode == ZKMenuMode::Option && gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95);
}

bool ZKButton::buildListMenu()
{
    auto lines = static_cast<uint32_t>(ZKStringPieces(m_text, '\n').size());
    bool scrolls = m_menuLines < lines;
    uint32_t shown = scrolls ? m_menuLines : lines;
    auto field = std::make_unique<ZKField>();
    uint16_t lineHeight = getTextHeight();
    if (!field->setupAsMenuField(m_text, lineHeight, scrolls))
        return false;
    setState(ZKButtonState::ListScrollbar, scrolls);
    int32_t inset = gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif ? kMotifListInset : kListInset;
    int32_t width = std::max(1, m_rect.width - 2 * inset);
    // Tall enough for the lines shown, besides what the field keeps around its text.
    constexpr int32_t kTrialHeight = 100;
    field->applyRect(ZKRectangleMake(0, 0, width, kTrialHeight));
    int32_t around = std::max(0, kTrialHeight - field->getTextAreaHeight());
    int32_t height = static_cast<int32_t>(shown) * lineHeight + around;
    field->applyRect(ZKRectangleMake(0, 0, width, height));

    ZKStack* stack = ZKStackCreate();
    stack->setupAsMenu({field.release()}, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    gZKDispatch->addMenuStack(stack);
    stack->setOwner(this);
    stack->registerMenuOwner(this);
    m_menu = stack;
    m_menuIsBuilt = true;
    return true;
}

ZKField* ZKButton::listMenuField() const
{
    ZKCard* card = m_menu && m_menuIsBuilt ? m_menu->currentCard() : nullptr;
    if (!card || card->controls().empty())
        return nullptr;
    ZKObject* first = card->controls().front().getObject();
    return first && first->is(ZKObjectType::Field) ? static_cast<ZKField*>(first) : nullptr;
}

void ZKButton::hiliteListLine(uint32_t number)
{
    ZKField* list = listMenuField();
    if (!list || !list->isOpen())
        return;
    uint32_t index = 0;
    bool changed = false;
    for (ZKParagraph& paragraph : list->paragraphs()) {
        bool on = ++index == number;
        if (paragraph.setHilite(on) != on)
            changed = true;
    }
    if (changed)
        list->invalidateAll();
}

uint32_t ZKButton::hilitedListLine() const
{
    ZKField* list = listMenuField();
    if (!list)
        return 0;
    uint32_t index = 1;
    for (const ZKParagraph& paragraph : list->paragraphs()) {
        if (paragraph.isHilited())
            return index;
        ++index;
    }
    return 0;
}

// The mouse in the button's coordinates hilites the line of the list under it, if any.
void ZKButton::trackListLine(int16_t x, int16_t y)
{
    ZKField* list = listMenuField();
    if (!list || !list->isOpen())
        return;
    ZKPoint point = getStack()->mapPointToStack({x, y}, m_menu);
    if (!ZKRectangleContainsPoint(list->getVisibleTextRect(), point.x, point.y)) {
        // Held outside the list, the mouse scrolls it a line a move: up while above the button's bottom edge.
        if (hasState(ZKButtonState::Pressed) && ZKNameIsEmpty(menuName()) && !isMouseOverMenu(*m_menu)) {
            int32_t line = std::max<int32_t>(1, getTextHeight());
            list->setVScroll(y < m_rect.bottom() ? -line : line, ZKScrollRedraw::Now);
            list->updateScrollbars(true);
        }
        return;
    }
    list->trackListHilite(point);
}

// The arrow keys move the hilite by one line, and scroll it into sight.
void ZKButton::stepListLine(int32_t step)
{
    ZKField* list = listMenuField();
    if (!list)
        return;
    auto count = static_cast<int32_t>(list->paragraphs().size());
    int32_t current = static_cast<int32_t>(hilitedListLine());
    int32_t next = current == 0 ? (step > 0 ? 1 : count) : std::clamp(current + step, 1, count);
    hiliteListLine(static_cast<uint32_t>(next));
    // The list scrolls by whole lines, so that none shows cut in half.
    int32_t lineHeight = std::max<int32_t>(1, getTextHeight());
    int32_t shown = std::max(1, list->getTextAreaHeight() / lineHeight);
    int32_t scroll = list->getVScrollOffset();
    int32_t firstShown = scroll / lineHeight + 1;
    if (next < firstShown)
        list->setVScroll((next - 1) * lineHeight - scroll, ZKScrollRedraw::Now);
    else if (next >= firstShown + shown)
        list->setVScroll((next - shown) * lineHeight - scroll, ZKScrollRedraw::Now);
    list->updateScrollbars(true);
}
