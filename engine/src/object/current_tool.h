// Which tool is chosen, and choosing another.
#pragma once

#include "foundation/base.h"
#include "stack/tool.h"

class ZKExecutionContext;

struct ZKToolGlobals {
    ZKTool current = ZKTool::Browse;
    ZKTool previous = ZKTool::Browse;
};
inline ZKToolGlobals gZKTool;

const char* ZKToolGetName(ZKTool tool);

// Chooses `tool` or, when that is ZKTool::None, the one that the first three letters of `name` select.
void ZKChooseTool(ZKExecutionContext& context, ZKStringRef name, ZKTool tool = ZKTool::None);
