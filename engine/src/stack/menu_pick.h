// What a stack used as a menu reports when an item of it is chosen.
#pragma once

#include "foundation/ref.h"

#include <cstdint>

// The item that was chosen in a menu stack. The text is null when none was.
struct ZKMenuPick {
    ZKRef<ZKStringRef> text;
    uint32_t number = 0;
};
