// A colour as a script set it, with the name it was given by.
#pragma once

#include "foundation/ref.h"
#include "support/color.h"

// A colour setting that remembers the name by which a script gave it; the name is null for one given in numbers.
struct ZKColorSetting {
    ZKColor color;
    ZKRef<ZKStringRef> name = {};
};
