// isoToMac and macToIso: bytes between ISO 8859-1 and Mac OS Roman.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKFiltersEvalIsoToMac(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result);
void ZKFiltersEvalMacToIso(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result);

// UTF-16 in host byte order, with no byte-order mark. With a language the other side is data in the language's
// character set.
void ZKFiltersEvalUniEncode(ZKExecutionContext& context, ZKStringRef text, ZKDataRef& result);
void ZKFiltersEvalUniEncodeWithLanguage(ZKExecutionContext& context, ZKDataRef data, ZKNameRef language,
                                        ZKDataRef& result);
void ZKFiltersEvalUniDecode(ZKExecutionContext& context, ZKDataRef units, ZKStringRef& result);
void ZKFiltersEvalUniDecodeWithLanguage(ZKExecutionContext& context, ZKDataRef units, ZKNameRef language,
                                        ZKDataRef& result);
