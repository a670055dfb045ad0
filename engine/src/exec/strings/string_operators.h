// The operators of text: &, &&, contains, begins with, ends with, is among the chunks of, and is ascii. Comparisons
// follow the handler's case and form sensitivity.
#pragma once

#include "foundation/base.h"
#include "lang/codes.h"

class ZKExecutionContext;

void ZKStringsEvalConcatenate(ZKExecutionContext& context, ZKStringRef left, ZKStringRef right, ZKStringRef& result);
void ZKStringsEvalConcatenateBytes(ZKExecutionContext& context, ZKDataRef left, ZKDataRef right, ZKDataRef& result);
void ZKStringsEvalConcatenateWithSpace(ZKExecutionContext& context, ZKStringRef left, ZKStringRef right,
                                       ZKStringRef& result);

void ZKStringsEvalContains(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result);
void ZKStringsEvalDoesNotContain(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result);
void ZKStringsEvalBeginsWith(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result);
void ZKStringsEvalEndsWith(ZKExecutionContext& context, ZKStringRef whole, ZKStringRef part, bool& result);

// Whether the part is one whole chunk of the text: a line, an item, a word and so on. Types without a text chunk of
// their own test tokens.
void ZKStringsEvalIsAmongTheChunksOf(ZKExecutionContext& context, ZKChunkType type, ZKStringRef part, ZKStringRef whole,
                                     bool& result);
// Whether the bytes of the part occur in the data.
void ZKStringsEvalIsAmongTheBytesOf(ZKExecutionContext& context, ZKDataRef part, ZKDataRef whole, bool& result);

// Every code unit is below 128.
void ZKStringsEvalIsAscii(ZKExecutionContext& context, ZKValueRef value, bool& result);
