// The entries' examples, as one file that tests/docs/reference_examples.kiv runs.
//
// Each example is a line "where<TAB>kind name<TAB>script lines<TAB>expected lines", followed by the script that it
// runs and then the lines that the message box must hold. The script's statements are the handler "runExample";
// handlers that the example defines follow it.
#pragma once

#include "entries.h"

#include <string>

std::string ZKReferenceExamples(const ZKReferenceSource& source);
