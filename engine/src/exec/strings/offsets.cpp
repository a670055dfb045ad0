// Where one text occurs in another, counted in chunks. These have not been built yet.
#include "exec/strings/offsets.h"

#include "support/unavailable.h"

void ZKStringsEvalLineOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalParagraphOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalSentenceOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalItemOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalWordOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalTrueWordOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalCodepointOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalCodeunitOffset(ZKExecutionContext& context, ZKStringRef, ZKStringRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}

void ZKStringsEvalByteOffset(ZKExecutionContext& context, ZKDataRef, ZKDataRef, uint32_t, uint32_t&)
{
    ZKUnavailable(context, "offset functions");
}
