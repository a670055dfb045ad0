// "The result", for services that report to a script without having its context. Before the engine is open these do
// nothing. They are defined in lang/result.cpp, since they reach the running script.
#pragma once

#include "foundation/base.h"

#include <string_view>

void ZKResultClear();
void ZKResultSetText(std::string_view nativeText);
void ZKResultSetValue(ZKValueRef value);
void ZKResultSetNumber(double number);
bool ZKResultIsEmpty();
