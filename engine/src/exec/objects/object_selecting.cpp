// The select command: objects, the text of a field or a button, or nothing.
#include "exec/objects/object_selecting.h"

#include "controls/button/button.h"
#include "controls/field/field.h"
#include "foundation/string.h"
#include "lang/codes.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/exec_errors.h"

namespace {

// Objects that have never been given an id, as templates, can be selected closed.
bool isSelectable(ZKExecutionContext& context, const ZKObject& object)
{
    if (object.isOpen() || object.id() == 0)
        return true;
    context.raiseError(ZKExecError::ChunkCantSelectObjectThatIsntOpen);
    return false;
}

// A field takes a script's selection only while it is open and takes part in traversal: one that can't be tabbed
// into has no text selection to show.
bool takesTextSelection(const ZKField& field)
{
    return field.isOpen() && field.hasFlag(ZKObjectFlag::TraversalOn);
}

// The item goes in through the MenuHistory property of part 0, with items counted from 1: callers
// pass either the constant 1 or the result of lineAt, which is never below 1.
void chooseMenuItem(ZKExecutionContext& context, ZKButton& button, int32_t item)
{
    button.setPropertyFrom<int32_t>(context, 0, ZKPropertyCode::MenuHistory, ZKPropertyForm::Plain, item);
}

// One more than the line ends before the offset.
int32_t lineAt(ZKStringRef text, uint32_t offset)
{
    int32_t line = 1;
    uint32_t end = std::min(offset, ZKStringGetLength(text));
    for (uint32_t i = 0; i < end; ++i) {
        if (ZKStringGetCharAtIndex(text, i) == '\n')
            ++line;
    }
    return line;
}

} // namespace

void ZKInterfaceExecSelectEmpty(ZKExecutionContext&)
{
    gZKSelection.clear(true);
    ZKField* field = gZKInput.activeField;
    if (!field)
        return;
    // The handle tells, once the text is unselected, whether the field still exists; the plain
    // pointer could not.
    ZKObjectHandle handle(field);
    field->unselectText({.stopBeingActive = true, .releasePrimary = true});
    if (handle && field->getStack() && field->getStack()->currentCard())
        field->getStack()->currentCard()->loseKeyboardFocus();
}

void ZKInterfaceExecSelectObjects(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects)
{
    // Handles are taken for the whole list before the selection is touched, so an object that goes
    // away while others are being selected is skipped rather than used.
    std::vector<ZKObjectHandle> handles;
    for (const ZKObjectReference& object : objects)
        handles.emplace_back(object.object);
    bool first = true;
    for (const ZKObjectHandle& object : handles) {
        if (!object || !isSelectable(context, *object.get()))
            continue;
        // The old selection is cleared only when the first selectable object turns up. With a
        // closed A and open B and C, A raises the error, B clears and is added, and C joins it; if
        // none is selectable, the old selection stays.
        if (std::exchange(first, false))
            gZKSelection.clearSilently();
        gZKSelection.add(object.get());
    }
}

void ZKInterfaceExecSelectAllTextOfField(ZKExecutionContext& context, ZKField& field)
{
    // The two tests fail differently: a closed field with an id raises an error, while an open
    // field without traversal is passed over silently.
    if (!isSelectable(context, field) || !takesTextSelection(field))
        return;
    ZKRef<ZKStringRef> text;
    if (!field.getPropertyAs<ZKStringRef>(context, 0, ZKPropertyCode::Text, ZKPropertyForm::Plain, text.inOut()))
        return;
    // An empty text gives the range 0 to 0, which still takes the focus.
    field.setSelectionRange(0, static_cast<int32_t>(ZKStringGetLength(text)), {.takeFocus = true, .redraw = true});
}

// A combo box selects what its entry holds; any other button with items chooses the first.
void ZKInterfaceExecSelectAllTextOfButton(ZKExecutionContext& context, ZKButton& button)
{
    if (!isSelectable(context, button))
        return;
    // A combo box without an entry field falls through and is treated like other buttons.
    if (ZKField* entry = button.isMenu(ZKMenuMode::ComboBox) ? button.entryField() : nullptr)
        return ZKInterfaceExecSelectAllTextOfField(context, *entry);
    ZKRef<ZKStringRef> text;
    // Without text there is no first item to choose, so the menu history is left alone.
    if (button.getPropertyAs<ZKStringRef>(context, 0, ZKPropertyCode::Text, ZKPropertyForm::Plain, text.inOut()) &&
        !ZKStringIsEmpty(text))
        chooseMenuItem(context, button, 1);
}

void ZKInterfaceExecSelectTextOfField(ZKExecutionContext& context, ZKPreposition preposition,
                                      const ZKObjectChunk& chunk)
{
    // The cast is unchecked: the caller must have made sure that the chunk's object is a field.
    auto& field = static_cast<ZKField&>(*chunk.object);
    if (!isSelectable(context, field) || !takesTextSelection(field))
        return;
    auto start = static_cast<int32_t>(chunk.mark.start);
    auto finish = static_cast<int32_t>(chunk.mark.finish);
    // For a chunk from 4 to 9, Before selects 4 to 4, After selects 9 to 9, and other prepositions
    // select 4 to 9.
    if (preposition == ZKPreposition::Before)
        finish = start;
    else if (preposition == ZKPreposition::After)
        start = finish;
    field.setSelectionRange(start, finish, {.takeFocus = true, .redraw = true});
}

void ZKInterfaceExecSelectTextOfButton(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    auto& button = static_cast<ZKButton&>(*chunk.object);
    if (!isSelectable(context, button))
        return;
    ZKRef<ZKStringRef> text;
    // The text is read for the chunk's own part, because the chunk's start is an offset into that
    // text.
    if (button.getPropertyAs<ZKStringRef>(context, chunk.part, ZKPropertyCode::Text, ZKPropertyForm::Plain,
                                          text.inOut()))
        chooseMenuItem(context, button, lineAt(text, chunk.mark.start));
}
