// The clipboardData, dragData, fullClipboardData and fullDragData properties, keyed by format names; the
// rawClipboardData and rawDragData, keyed by the desktop's own types; and lock clipboard.
#pragma once

#include "foundation/ref.h"

class ZKClipboard;
class ZKExecutionContext;

// "objects", "files", "text", "image", "private" or "empty", by what the clipboard holds first. `result` receives a
// new reference.
void ZKPasteboardEvalClipboard(ZKExecutionContext& context, ZKStringRef& result);

// The format names that the board serves, one to a line; the result says why when it cannot tell.
void ZKPasteboardEvalKeysOfClipboardData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result);
void ZKPasteboardEvalKeysOfDragData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result);
bool ZKPasteboardIsAmongTheKeysOfData(ZKClipboard& board, ZKStringRef key);
// The same for fullClipboardData and fullDragData, with one key for each representation.
void ZKPasteboardEvalKeysOfFullClipboardData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result);
void ZKPasteboardEvalKeysOfFullDragData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result);
bool ZKPasteboardIsAmongTheKeysOfFullData(ZKClipboard& board, ZKStringRef key);
// The same for rawClipboardData and rawDragData, which raise an error unless the board is locked.
void ZKPasteboardEvalKeysOfRawClipboardData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result);
void ZKPasteboardEvalKeysOfRawDragData(ZKExecutionContext& context, ZKRef<ZKStringRef>& result);
bool ZKPasteboardIsAmongTheKeysOfRawData(ZKExecutionContext& context, ZKClipboard& board, ZKStringRef key);
ZKClipboard& ZKPasteboardClipboardBoard();
ZKClipboard& ZKPasteboardDragBoard();
