// The entries of the current folder, one to a line.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// For the forms with an adjective, such as `the detailed files`. A folder that cannot be listed fails the context.
void ZKFilesGetFiles(ZKExecutionContext& context, bool folders, bool detailed, ZKStringRef& result);
