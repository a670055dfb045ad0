// Which tool is chosen, and choosing another.
#include "object/current_tool.h"

#include "controls/field/field.h"
#include "controls/image/image.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "runloop/input_globals.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/char_span.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <optional>

namespace {

// Resolves a requested tool, winds up what the old one had under way, and tells the stacks and the
// object that asked. ZKChooseTool runs these steps in order, with switchTool changing the global
// state before tellStacks reports it. Names are looked up by enum value, so this table must keep
// the order of ZKTool.
constexpr const char* kToolNames[] = {
    "undefined",
    "browse",
    "brush",
    "bucket",
    "button",
    "curve",
    "dropper",
    "eraser",
    "field",
    "graphic",
    "help",
    "image",
    "lasso",
    "line",
    "oval",
    "pencil",
    "pointer",
    "polygon",
    "rectangle",
    "regular polygon",
    "rounded rectangle",
    "scrollbar",
    "player",
    "browser",
    "select",
    "spray",
    "text",
};
// Catches a missing or extra name, but not two that are swapped.
static_assert(std::size(kToolNames) == static_cast<size_t>(ZKTool::Text) + 1);

std::optional<ZKTool> toolNamed(ZKStringRef name)
{
    constexpr size_t kSignificantLetters = 3;
    std::string_view letters = ZKCharSpan(name).substr(0, kSignificantLetters);
    for (size_t index = 0; index < std::size(kToolNames); ++index) {
        // The first match in table order wins, so "bro" gives browse. A name of fewer than three
        // letters, such as "br", matches nothing.
        if (letters == std::string_view(kToolNames[index], kSignificantLetters))
            return static_cast<ZKTool>(index);
    }
    return std::nullopt;
}

void switchTool(ZKTool tool)
{
    // The gesture ends while the old tool is still current, and before editingImage is dropped
    // below.
    if (gZKPaint.editingImage)
        gZKPaint.editingImage->endPaintGesture();
    gZKTool.current = tool;
    gZKUndo.clear();
    // Only the pointer tool keeps the selected objects.
    if (tool != ZKTool::Pointer)
        gZKSelection.clear(true);
    if (tool != ZKTool::Select && gZKPaint.activeImage)
        gZKPaint.activeImage->flushEdits();
    gZKPaint.editingImage = nullptr;

    ZKStack* typingStack = gZKInput.activeField ? gZKInput.activeField->getStack() : nullptr;
    // Typing may go on only in a stack that still reports the browse tool.
    if (typingStack && typingStack->getCurrentTool() != ZKTool::Browse)
        typingStack->loseKeyboardFocus();
}

// Players hear of it as listeners of their stacks.
void tellStacks(ZKTool tool)
{
    if (tool == ZKTool::Browse)
        gZKOpenStacks.rescheduleIdle();
    if (ZKStack* stack = gZKStacks.menuBar ? gZKStacks.menuBar->getStack() : nullptr)
        stack->updateMenubar();
    gZKDispatch->forEachStack([=](ZKStack& stack) {
        if (stack.isOpen())
            stack.toolChanged(tool);
        // Listeners are told even when their stack is closed, unlike the stack itself.
        stack.notifyListeners(ZKStackEvent::ToolChanged);
        return true;
    });
}

} // namespace

const char* ZKToolGetName(ZKTool tool)
{
    return kToolNames[static_cast<size_t>(tool)];
}

void ZKChooseTool(ZKExecutionContext& context, ZKStringRef name, ZKTool tool)
{
    gZKTool.previous = gZKTool.current;
    std::optional<ZKTool> chosen = tool == ZKTool::None ? toolNamed(name) : tool;
    if (!chosen)
        return context.raiseError(ZKExecError::ChooseNotTool);
    // Choosing the current tool again must not clear the undo list or the selection, nor send a
    // message.
    if (*chosen == gZKTool.current)
        return;

    // Work done during the switch may delete the object, so it is held by a handle and tested
    // again before each use.
    ZKObjectHandle chooser = context.object();
    switchTool(*chosen);
    if (ZKStack* stack = chooser ? chooser->getStack() : nullptr)
        stack->getToolCursor(true);
    tellStacks(*chosen);
    if (chooser)
        chooser->sendMessageWithArgument(kZKNameNewTool, ZKStringFromNative(ZKToolGetName(*chosen)));
}
