// Embedding levels of mixed left-to-right and right-to-left text, after the Unicode Bidirectional Algorithm. Level runs
// are resolved one by one, and neither bracket pairs nor the line-level rules are applied.
#pragma once

#include "foundation/base.h"

// Takes the paragraph level from the first strong character.
inline constexpr uint32_t kZKBidiAutomaticLevel = UINT32_MAX;

// One level for each code unit: even runs left to right, odd right to left. The caller frees the levels with
// ZKMemoryDeallocate.
ZK_EXPORT bool ZKBidiComputeLevels(ZKStringRef string, uint32_t paragraphLevel, uint8_t*& levels, uint32_t& count);
ZK_EXPORT bool ZKBidiFirstStrongIsRightToLeft(ZKStringRef string, uint32_t start);
ZK_EXPORT bool ZKStringResolvesLeftToRight(ZKStringRef string);
