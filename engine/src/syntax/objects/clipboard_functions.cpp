// the clipboard: what kind of thing the clipboard holds.

#include "exec/pasteboard/clipboard_data.h"
#include "lang/factories.h"
#include "syntax/function.h"

void ZKRegisterClipboardFunctions(ZKSyntaxRegistry& registry)
{
    registry.function<ZKNullaryEvalFunction<ZKPasteboardEvalClipboard, "Pasteboard.Clipboard">>(
        ZKFunctionCode::Clipboard);
}
