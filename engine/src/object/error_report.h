// The words that follow the standard line of an uncaught error on standard error when there is no user interface.
#pragma once

#include "foundation/base.h"

class ZKObject;

enum class ZKErrorListKind : uint8_t { Execution, Parsing };

// Writes "program: where: what": the file and its line, or else the line of the object's script, the handler that
// the error ended, and the message of the first error with its hint. `errors` is the text of the error list, whose
// first error happened in the script of `scriptObject`, on its line `firstLine`.
void ZKPrintErrorDetails(ZKStringRef errors, ZKErrorListKind, ZKObject& scriptObject, uint16_t firstLine);
