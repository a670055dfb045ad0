// Base64, gzip and URL encodings, as the script functions see them.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKFiltersEvalBase64Encode(ZKExecutionContext& context, ZKDataRef data, ZKStringRef& result);
void ZKFiltersEvalBase64Decode(ZKExecutionContext& context, ZKStringRef text, ZKDataRef& result);
void ZKFiltersEvalCompress(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result);
void ZKFiltersEvalDecompress(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result);
// Both work on the text's native characters.
void ZKFiltersEvalUrlEncode(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);
void ZKFiltersEvalUrlDecode(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);
