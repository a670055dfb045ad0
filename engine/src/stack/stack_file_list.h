// The stackFiles property of a stack: where to look for the stack of each name.
#pragma once

#include "foundation/ref.h"

// Where to look for the stack of that name.
struct ZKStackFile {
    ZKRef<ZKStringRef> name;
    ZKRef<ZKStringRef> path;
};
