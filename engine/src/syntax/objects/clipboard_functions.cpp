// the clipboard: what kind of thing the clipboard holds; the dragSource, the dragDestination and the dropChunk.

#include "exec/pasteboard/clipboard_data.h"
#include "exec/pasteboard/drag_data.h"
#include "lang/factories.h"
#include "syntax/function.h"

void ZKRegisterClipboardFunctions(ZKSyntaxRegistry& registry)
{
    registry.function<ZKNullaryEvalFunction<ZKPasteboardEvalClipboard, "Pasteboard.Clipboard">>(
        ZKFunctionCode::Clipboard);
    registry.function<ZKNullaryEvalFunction<ZKPasteboardEvalDragSource, "Pasteboard.DragSource">>(
        ZKFunctionCode::DragSource);
    registry.function<ZKNullaryEvalFunction<ZKPasteboardEvalDragDestination, "Pasteboard.DragDestination">>(
        ZKFunctionCode::DragDestination);
    registry.function<ZKNullaryEvalFunction<ZKPasteboardEvalDropChunk, "Pasteboard.DropChunk">>(
        ZKFunctionCode::DropChunk);
}
