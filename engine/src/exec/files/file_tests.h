// The tests there is a file, a folder and a process.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKFilesEvalThereIsAFile(ZKExecutionContext& context, ZKStringRef path, bool& result);
void ZKFilesEvalThereIsAFolder(ZKExecutionContext& context, ZKStringRef path, bool& result);
// A process that open process started, by the name it was given.
void ZKFilesEvalThereIsAProcess(ZKExecutionContext& context, ZKStringRef name, bool& result);
