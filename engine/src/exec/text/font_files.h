// Fonts that scripts load from files. A failure is put into the result.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

#include <vector>

class ZKExecutionContext;

void ZKTextExecStartUsingFont(ZKExecutionContext& context, ZKStringRef path, bool globally);
void ZKTextExecStopUsingFont(ZKExecutionContext& context, ZKStringRef path);
// The full paths of the files loaded, the newest first.
std::vector<ZKRef<ZKStringRef>> ZKTextGetFontFilesInUse();
