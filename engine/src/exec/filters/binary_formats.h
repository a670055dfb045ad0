// binaryEncode and binaryDecode: a language of format letters for packing numbers and text into bytes and back.
#pragma once

#include "foundation/ref.h"

#include <span>

class ZKExecutionContext;

void ZKFiltersEvalBinaryEncode(ZKExecutionContext& context, ZKStringRef format,
                               std::span<const ZKRef<ZKValueRef>> values, ZKDataRef& result);
// Fills the slots in order, leaving those of skipped tokens null, and answers how many slots the tokens reached.
void ZKFiltersEvalBinaryDecode(ZKExecutionContext& context, ZKStringRef format, ZKDataRef data,
                               std::span<ZKRef<ZKValueRef>> slots, int32_t& result);
