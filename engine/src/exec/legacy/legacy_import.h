// The import of the formats of older systems: EPS files into EPS controls, and HyperCard stacks.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// A new EPS control on the current card of the default stack, holding the file's PostScript.
void ZKLegacyExecImportEps(ZKExecutionContext& context, ZKStringRef path);
// The HyperCard stack in the file, converted into a new stack and opened.
void ZKLegacyExecImportHypercardStack(ZKExecutionContext& context, ZKStringRef path);
