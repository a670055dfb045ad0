// The uuid function's identifiers, as 36 lower-case hexadecimal characters with hyphens.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKEngineEvalRandomUuid(ZKExecutionContext& context, ZKStringRef& result);

// The namespace must be the text of a UUID; the name goes as its native characters.
void ZKEngineEvalMD5Uuid(ZKExecutionContext& context, ZKStringRef space, ZKStringRef name, ZKStringRef& result);
void ZKEngineEvalSHA1Uuid(ZKExecutionContext& context, ZKStringRef space, ZKStringRef name, ZKStringRef& result);
