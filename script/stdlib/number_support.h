// What the modules over numbers share: reading a number as a real, and making a real the value of an out target.
#pragma once

#include "foundation/number.h"
#include "foundation/value.h"

inline double ZKStdRealOf(ZKNumberRef number)
{
    return ZKNumberFetchAsReal(number);
}

// Releases what the target held and makes the new number its value. On failure the target is left as it was.
inline void ZKStdSetReal(double value, ZKNumberRef* target)
{
    ZKNumberRef made = nullptr;
    if (!ZKNumberCreateWithReal(value, made))
        return;
    ZKValueRelease(*target);
    *target = made;
}
