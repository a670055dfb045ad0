// Replacing a file's contents so that a failure or a crash at any moment leaves the old file or the new one whole.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <string_view>

enum class ZKReplaceResult { Replaced, CannotCreate, CannotWrite };

// An existing file keeps its permissions and, where that is allowed, its owner; a new one gets `newMode`. A symbolic
// link stays, and the file that it names is replaced.
ZKReplaceResult ZKServicesReplaceFile(ZKStringRef path, std::string_view bytes, uint16_t newMode);
