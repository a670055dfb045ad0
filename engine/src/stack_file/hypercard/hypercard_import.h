// Importing a HyperCard stack: the file is unwrapped, read and built into a new main stack, and what the import met
// on the way is kept as its log, which scripts read as the hcImportStat.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "support/global.h"
#include "support/io_status.h"

class ZKIOHandle;
class ZKStack;

struct ZKHyperCardImportGlobals {
    // The lines of the last import, joined by line feeds. Never null while the engine is open.
    ZKRef<ZKStringRef> log;
    // The last import had more to say than which file it loaded.
    bool hasNews = false;
};
ZK_GLOBAL ZKHyperCardImportGlobals gZKHyperCardImport;

// Converts the file open on the stream into a new main stack, not yet among the open stacks, named after the path's
// last part. Normal with the stack; Error, with no stack, when the file is no HyperCard stack or cannot be read.
ZKIOStatus ZKHyperCardImport(ZKStringRef path, ZKIOHandle& stream, ZKStack*& stack);
// Once the imported stack is among the open stacks: when the import had something to say and error dialogs are not
// locked, opens the stack and, above it, the stack "HyperCard Import Status" that shows the log. Answers whether it
// opened the stack.
bool ZKHyperCardShowNews(ZKStack* imported);
