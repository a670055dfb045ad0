// Replacing a file's contents so that a failure or a crash at any moment leaves the old file or the new one whole, and
// no other file beside them: the new contents are written into an unnamed file that takes the old one's place at
// once, and what a crash left behind by a save into the same folder is removed by the next.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <string_view>

// CannotReplace: the new contents were written, but could not take the old file's place, which stays as it was.
enum class ZKReplaceResult { Replaced, CannotCreate, CannotWrite, CannotReplace };

// An existing file keeps its permissions and, where that is allowed, its owner; a new one gets `newMode`. A symbolic
// link stays, and the file that it names is replaced, or made when it is not there yet; links in a loop are refused
// with CannotCreate and errno set.
ZKReplaceResult ZKServicesReplaceFile(ZKStringRef path, std::string_view bytes, uint16_t newMode);
