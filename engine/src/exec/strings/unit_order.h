// Ordering many runs of text by their UTF-16 code units, as an exact comparison orders them, without comparing whole
// keys at each step of the sort.
#pragma once

#include "foundation/proper_list.h"
#include "foundation/text/text_view.h"

#include <cstdint>
#include <span>
#include <vector>

// The indices of the keys in code-unit order, or in the reverse order when descending. Keys with the same units keep
// the order in which they were given. Native keys take the units of their characters, so native and UTF-16 keys mix.
std::vector<uint32_t> ZKUnitOrder(std::span<const ZKTextView> keys, ZKSortOrder order);
