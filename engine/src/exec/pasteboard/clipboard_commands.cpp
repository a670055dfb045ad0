// The commands copy, cut and paste, with the general clipboard.
#include "exec/pasteboard/clipboard_commands.h"
#include "controls/image/image.h"

#include "controls/field/field.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/dispatch.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/exec_errors.h"
#include "support/result.h"

namespace {

// Keeps the order and any duplicates of the references. The part number in each reference is
// dropped, and the pointers are borrowed, so the list must be used while the objects still exist.
std::vector<ZKObject*> objectsOf(const std::vector<ZKObjectReference>& references)
{
    std::vector<ZKObject*> objects;
    for (const ZKObjectReference& reference : references)
        objects.push_back(reference.object);
    return objects;
}

// Whether what goes to the clipboard stays where it was or is taken away.
enum class Transfer : bool { Copy, Cut };

void copyOrCutSelection(ZKExecutionContext& context, Transfer transfer)
{
    // The three sources are tried in a fixed order and the first one present takes the command,
    // even when its own selection is empty. A focused field therefore hides a selected image area,
    // and both hide selected objects.
    const bool cut = transfer == Transfer::Cut;
    if (ZKField* field = gZKInput.activeField) {
        // Held until the text call has returned, since the field is used through a bare pointer
        // taken from global state.
        ZKObjectPin pin(field);
        cut ? field->cutText() : field->copyText();
        return;
    }
    if (gZKPaint.activeImage) {
        context.check(gZKPaint.activeImage->copySelection(cut));
        return;
    }
    gZKSelection.copyOrCut(cut);
}

void copyOrCutText(ZKExecutionContext& context, const ZKObjectChunk& chunk, Transfer transfer)
{
    // A chunk of anything but a field is ignored without an error, and the cast below relies on
    // this test.
    if (!chunk.object->is(ZKObjectType::Field))
        return;
    auto& field = static_cast<ZKField&>(*chunk.object);
    ZKCard* card = field.getCard(chunk.part);
    // Selecting text needs a field that is on show: open, and on the card its stack is showing
    // now. Otherwise the command does nothing and the clipboard keeps its contents.
    if (!field.isOpen() || !card || card != field.getStack()->currentCard())
        return;
    // Taking the focus is essential, because copyOrCutSelection finds the field through
    // gZKInput.activeField and never sees the chunk.
    field.setSelectionRange(static_cast<int32_t>(chunk.mark.start), static_cast<int32_t>(chunk.mark.finish),
                            {.takeFocus = true, .redraw = true});
    // If selecting the range left the context in any other state, the clipboard and the text are
    // not touched.
    if (context.status() == ZKExecStatus::Normal)
        copyOrCutSelection(context, transfer);
}

void copyOrCutObjects(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects, Transfer transfer)
{
    // An empty list is no error here; without this return it would reach the switch and its
    // outcomes.
    if (objects.empty())
        return;
    switch (ZKCopyObjectsToClipboard(objectsOf(objects), transfer == Transfer::Cut)) {
    case ZKClipboardWrite::NothingToCopy:
        return context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
    case ZKClipboardWrite::Protected:
        // Objects that are protected end the command silently: no error is raised and the result
        // is not set.
        return;
    case ZKClipboardWrite::Busy:
    case ZKClipboardWrite::Refused:
        // The script carries on after a failed write and can find out by looking at the result.
        return ZKResultSetText("unable to write to clipboard");
    case ZKClipboardWrite::Written:
        return;
    }
}

} // namespace

void ZKPasteboardExecCopy(ZKExecutionContext& context)
{
    copyOrCutSelection(context, Transfer::Copy);
}

void ZKPasteboardExecCut(ZKExecutionContext& context)
{
    copyOrCutSelection(context, Transfer::Cut);
}

void ZKPasteboardExecCopyTextToClipboard(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    copyOrCutText(context, chunk, Transfer::Copy);
}

void ZKPasteboardExecCutTextToClipboard(ZKExecutionContext& context, const ZKObjectChunk& chunk)
{
    copyOrCutText(context, chunk, Transfer::Cut);
}

void ZKPasteboardExecCopyObjectsToClipboard(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects)
{
    copyOrCutObjects(context, objects, Transfer::Copy);
}

void ZKPasteboardExecCutObjectsToClipboard(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects)
{
    copyOrCutObjects(context, objects, Transfer::Cut);
}

void ZKPasteboardExecPaste(ZKExecutionContext& context)
{
    ZKObject* pasted = nullptr;
    if (!gZKDispatch->pasteFromClipboard(pasted, ZKPasteTool::Any)) {
        ZKResultSetText("can't paste (empty clipboard or locked destination)");
        return;
    }
    // A paste can succeed without yielding an object, and then "it" keeps its earlier value.
    if (!pasted)
        return;
    ZKRef<ZKStringRef> longId;
    pasted->getNameProperty(ZKPropertyCode::LongId, longId.inOut());
    // A string reference is also a value reference, so the cast only changes the static type.
    // longId still owns the string while setIt runs.
    context.setIt(reinterpret_cast<ZKValueRef>(longId.get()));
}
