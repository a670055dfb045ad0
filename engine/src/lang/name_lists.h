// The comma-separated lists of names with which scripts see the variables of handlers and scripts.
#pragma once

#include "foundation/ref.h"

#include <span>

// Never null unless memory runs out.
ZKRef<ZKStringRef> ZKNamesJoin(std::span<const ZKNameRef> names, char separator = ',');
ZKRef<ZKStringRef> ZKStringsJoinLines(std::span<const ZKRef<ZKStringRef>> lines);
