// isoToMac and macToIso: bytes between ISO 8859-1 and Mac OS Roman.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKFiltersEvalIsoToMac(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result);
void ZKFiltersEvalMacToIso(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result);
