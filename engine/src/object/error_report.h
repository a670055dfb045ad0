// The report of an uncaught error on standard error when there is no user interface.
#pragma once

#include "foundation/base.h"

class ZKObject;

enum class ZKErrorListKind : uint8_t { Execution, Parsing };

// Writes the standard line, "program: Script execution error at line L, column C" (or parsing), then "program: where:
// what": the file, or else the object's script, the handler that the error ended, and the message of the first error
// with its hint; then a line for each handler that called that one. A line in the file of a script-only stack is
// given as the file's line. `errors` is the text of the error list, whose first error happened in the script of
// `scriptObject`, on its line `firstLine` at `firstColumn`.
void ZKPrintScriptError(ZKStringRef errors, ZKErrorListKind, ZKObject& scriptObject, uint16_t firstLine,
                        uint16_t firstColumn);
