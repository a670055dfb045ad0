// The keys that the stack handles when its card has left them: the default button, going from card to card with the
// arrows, the clipboard's keys and mnemonics.
#include "controls/button/button.h"
#include "controls/image/image.h"
#include "object/current_tool.h"
#include "object/dispatch.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "render/appearance_globals.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/tool.h"
#include "support/charsets.h"
#include "support/unavailable.h"

namespace {

// What a key asks for among the clipboard, undo and delete actions. None lets handleKeyDown go on
// to its next reading of the key.
enum class Edit { None, Copy, Cut, Paste, Undo, Delete };

// Given several modifiers in one mask, this answers true when at least one of them is down, so
// negating it means that none of them is.
bool isDown(uint16_t modifiers)
{
    return (gZKInput.modifiers & modifiers) != 0;
}

Edit editOfSpecialKey(uint32_t key)
{
    switch (key) {
    case kZKKeyInsert:
        return isDown(kZKModifierShift) ? Edit::Paste : Edit::Copy;
    case kZKKeyDelete:
        // Option is tested before Shift, so Delete with both held gives Undo rather than Cut.
        return isDown(kZKModifierOption) ? Edit::Undo : isDown(kZKModifierShift) ? Edit::Cut : Edit::Delete;
    case kZKKeyBackspace:
        return isDown(kZKModifierOption) ? Edit::Undo : Edit::Delete;
    case kZKKeyCopy:
        return Edit::Copy;
    case kZKKeyCut:
        return Edit::Cut;
    case kZKKeyPaste:
        return Edit::Paste;
    case kZKKeyUndo:
        return Edit::Undo;
    default:
        return Edit::None;
    }
}

Edit editOfCommandKey(uint32_t key)
{
    // The letters count only while Command is down, and in the Motif look not even then. They go
    // on to clickMnemonic instead.
    if (!isDown(kZKModifierCommand) || gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif)
        return Edit::None;
    switch (key) {
    case 'c':
    case 'C':
        return Edit::Copy;
    case 'v':
    case 'V':
        return Edit::Paste;
    case 'x':
    case 'X':
        return Edit::Cut;
    case 'z':
    case 'Z':
        return Edit::Undo;
    default:
        return Edit::None;
    }
}

// The tools that paint into an image, which then owns the selection.
bool isPaintTool(ZKTool tool)
{
    switch (tool) {
    case ZKTool::Brush:
    case ZKTool::Bucket:
    case ZKTool::Curve:
    case ZKTool::Line:
    case ZKTool::Oval:
    case ZKTool::Pencil:
    case ZKTool::Polygon:
    case ZKTool::Rectangle:
    case ZKTool::RegularPolygon:
    case ZKTool::RoundRect:
    case ZKTool::Spray:
    case ZKTool::Text:
    case ZKTool::Select:
    case ZKTool::Lasso:
    case ZKTool::Eraser:
        return true;
    default:
        return false;
    }
}

// The selection of the image being painted, when there is one.
bool editPaintSelection(Edit edit)
{
    ZKImage* image = gZKPaint.activeImage;
    if (!image)
        return false;
    switch (edit) {
    case Edit::Copy:
        return image->copySelection(false);
    case Edit::Cut:
        return image->copySelection(true);
    case Edit::Delete:
        image->clearSelection();
        return true;
    default:
        return false;
    }
}

// Paste and Undo bypass the image being painted, because editPaintSelection knows only Copy, Cut
// and Delete and would answer false for them. The answer becomes handleKeyDown's own, so false
// reports the key as not handled.
bool perform(Edit edit)
{
    // Without an image being painted the keys work on the selected objects, whatever the tool.
    if (edit != Edit::Paste && edit != Edit::Undo && isPaintTool(gZKTool.current) && gZKPaint.activeImage)
        return editPaintSelection(edit);
    switch (edit) {
    case Edit::Copy:
        return gZKSelection.copy();
    case Edit::Cut:
        return gZKSelection.cut();
    case Edit::Delete:
        return gZKSelection.deleteSelection();
    case Edit::Undo:
        return gZKUndo.undo();
    case Edit::Paste: {
        // The top stack becomes the default stack before the paste runs, and nothing here puts the
        // former one back.
        gZKStacks.defaultStack = gZKStacks.topStack;
        ZKObject* pasted = nullptr;
        return gZKDispatch->pasteFromClipboard(pasted);
    }
    default:
        return false;
    }
}

} // namespace

bool ZKStack::handleKeyDown(ZKStringRef text, uint32_t key)
{
    if (!takesInput())
        return false;
    // The stack's members are read again after the card has handled the key, so the stack is
    // pinned for the whole call.
    ZKObjectPin pin(this);
    // Handling the key may leave the stack unable to take input. The key then counts as handled,
    // and none of the steps below run on such a stack.
    if (m_currentCard->handleKeyDown(text, key) || !takesInput())
        return true;
    if ((key == kZKKeyReturn || key == kZKKeyEnter) && !isDown(kZKModifierCommand | kZKModifierOption))
        return clickDefaultButton(key);
    // The range test relies on the four arrow codes being consecutive, with Left lowest and Down
    // highest, and the mode test on the order of ZKWindowMode. With navigationArrows off, an arrow
    // falls through to the later tests.
    if (key >= kZKKeyLeft && key <= kZKKeyDown && m_mode <= ZKWindowMode::Sheet && gZKInputSettings.navigationArrows)
        return goByArrow(key);
    const Edit edit = editOfSpecialKey(key);
    if (edit != Edit::None)
        return perform(edit);
    if (const Edit shortcut = editOfCommandKey(key); shortcut != Edit::None)
        return perform(shortcut);
    return clickMnemonic(key);
}

// The card's active default button goes before its ordinary one. Return and Enter count as handled
// even when the card has neither.
bool ZKStack::clickDefaultButton(uint32_t key)
{
    ZKButton* button = m_currentCard->m_activeDefaultButton.getAs<ZKButton>();
    if (!button)
        button = m_currentCard->m_defaultButton.getAs<ZKButton>();
    if (button)
        button->activate(key);
    return true;
}

bool ZKStack::goByArrow(uint32_t key)
{
    // Command turns a single step into a jump to the end. Left and Right follow the order of the
    // cards in the stack, Up and Down the list of recent cards.
    const bool toEnd = isDown(kZKModifierCommand);
    ZKCard* card = nullptr;
    switch (key) {
    case kZKKeyLeft:
        card = resolveCard(toEnd ? ZKOrdinal::First : ZKOrdinal::Previous);
        break;
    case kZKKeyRight:
        card = resolveCard(toEnd ? ZKOrdinal::Last : ZKOrdinal::Next);
        break;
    case kZKKeyUp:
        toEnd ? gZKRecentCards.goFirstOrLast(true) : gZKRecentCards.goRelative(-1);
        break;
    default:
        toEnd ? gZKRecentCards.goFirstOrLast(false) : gZKRecentCards.goRelative(1);
        break;
    }
    // The card is null after Up and Down, where gZKRecentCards does the moving, and when no other
    // card qualifies. The arrow counts as handled all the same.
    if (card)
        gotoCard(card);
    return true;
}

bool ZKStack::clickMnemonic(uint32_t key)
{
    // Entries are compared with the lowered key, so they match only if stored in lower case. The
    // button still receives the key as it was pressed.
    const uint32_t lowered = ZKKeyCodeToLower(key);
    for (const Mnemonic& entry : std::vector(m_mnemonics)) {
        if (entry.key == lowered && entry.button->isVisible() && !entry.button->isDisabled()) {
            entry.button->activate(key);
            return true;
        }
    }
    return false;
}
