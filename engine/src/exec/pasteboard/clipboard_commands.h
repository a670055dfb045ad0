// The commands copy, cut and paste, with the general clipboard.
#pragma once

#include "lang/chunk_targets.h"

#include <vector>

class ZKExecutionContext;

// The focused field's selected text, or else the selection of the image being painted, or else the selected objects.
void ZKPasteboardExecCopy(ZKExecutionContext& context);
// The same, and then deletes what was copied.
void ZKPasteboardExecCut(ZKExecutionContext& context);

// Only while the field is open on the chunk's card; the range is selected first, as a user would.
void ZKPasteboardExecCopyTextToClipboard(ZKExecutionContext& context, const ZKObjectChunk& chunk);
void ZKPasteboardExecCutTextToClipboard(ZKExecutionContext& context, const ZKObjectChunk& chunk);

void ZKPasteboardExecCopyObjectsToClipboard(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects);
void ZKPasteboardExecCutObjectsToClipboard(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects);

// Text into the focused field, objects onto the current card, a picture as a new image. "it" becomes the long id of
// the object pasted last.
void ZKPasteboardExecPaste(ZKExecutionContext& context);
