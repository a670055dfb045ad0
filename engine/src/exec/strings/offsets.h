// Where one text occurs in another. The answer is the number of the chunk, counted from 1 after `skip` chunks, or 0.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKStringsEvalLineOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalParagraphOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalSentenceOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalItemOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalWordOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalTrueWordOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalCodepointOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalCodeunitOffset(ZKExecutionContext&, ZKStringRef part, ZKStringRef whole, uint32_t skip, uint32_t&);
void ZKStringsEvalByteOffset(ZKExecutionContext&, ZKDataRef part, ZKDataRef whole, uint32_t skip, uint32_t&);
