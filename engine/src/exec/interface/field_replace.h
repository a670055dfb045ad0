// Replacing text within a field, keeping or dropping the styles of what is replaced.
#pragma once

#include "foundation/value.h"

class ZKExecutionContext;
struct ZKObjectChunk;

// Every match of the pattern within the chunk's range is replaced; with `preserving` the new text takes the style of
// the text that it replaces, otherwise the field's plain style.
void ZKInterfaceExecReplaceInField(ZKExecutionContext& context, ZKStringRef pattern, ZKStringRef replacement,
                                   const ZKObjectChunk& chunk, bool preserving);
