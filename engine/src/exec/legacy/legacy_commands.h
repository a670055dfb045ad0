// Commands that scripts of older systems use.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// Runs the script behind a menu item of the classic menus in the context's object; an item that no menu has leaves
// "doMenu "item" not implemented" in the result.
void ZKLegacyExecDoMenu(ZKExecutionContext& context, ZKStringRef item);
