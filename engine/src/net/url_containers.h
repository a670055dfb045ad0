// URLs as containers: local files are read and written here, and other schemes go to the script's URL library.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// The contents are the empty string when nothing could be read; the result says why.
void ZKURLGetContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef& contents);
void ZKURLPutContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef contents);
