// The errors of the system layer. For its own use only.
#pragma once

#include "foundation/base.h"

bool ZKSErrorsInitialize();
void ZKSErrorsFinalize();

// These throw an error that carries the system's description and number. The message is a template in which
// "%{path}", "%{temp_path}" and "%{description}" may stand; a file error without one has its type's own.
bool ZKSThrowFileError(const char* message, ZKStringRef path, int errorNumber, ZKStringRef temporaryPath = nullptr);
bool ZKSThrowStreamError(const char* message, int errorNumber);

bool ZKSThrowEndOfStream();
