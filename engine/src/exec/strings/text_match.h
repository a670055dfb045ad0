// Matching a text against a regular expression, and replacing what matches.
#pragma once

#include "foundation/ref.h"

#include <span>

class ZKExecutionContext;

// The outputs receive the text of each group, or for the chunk form its first and last position. One that is left
// null counts as empty.
void ZKStringsEvalMatchText(ZKExecutionContext& context, ZKStringRef text, ZKStringRef pattern,
                            std::span<ZKRef<ZKStringRef>> outputs, bool& matched);
void ZKStringsEvalMatchChunk(ZKExecutionContext& context, ZKStringRef text, ZKStringRef pattern,
                             std::span<ZKRef<ZKStringRef>> outputs, bool& matched);

// Every match, left to right, gives way to the replacement as it stands; a pattern that starts with "^" replaces only
// the first.
void ZKStringsEvalReplaceText(ZKExecutionContext& context, ZKStringRef source, ZKStringRef pattern,
                              ZKStringRef replacement, ZKStringRef& result);
