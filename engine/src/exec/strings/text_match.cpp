// Matching a text against a regular expression. It has not been built yet.
#include "exec/strings/text_match.h"

#include "support/unavailable.h"

void ZKStringsEvalMatchText(ZKExecutionContext& context, ZKStringRef, ZKStringRef, std::span<ZKRef<ZKStringRef>>, bool&)
{
    ZKUnavailable(context, "regular expressions");
}

void ZKStringsEvalMatchChunk(ZKExecutionContext& context, ZKStringRef, ZKStringRef, std::span<ZKRef<ZKStringRef>>,
                             bool&)
{
    ZKUnavailable(context, "regular expressions");
}
