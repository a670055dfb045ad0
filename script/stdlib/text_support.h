// What the modules over strings, data and lists share: taking an inout target for changing, and giving it back.
#pragma once

#include "foundation/error.h"
#include "foundation/ref.h"
#include "foundation/string.h"

// Takes the target's reference as a mutable string; a null target is the empty string. Changes in place when nothing
// else holds the target. On failure the target is left as it was.
inline bool ZKStdTakeMutableString(ZKStringRef* target, ZKRef<ZKStringRef>& text)
{
    if (!*target)
        return ZKStringCreateMutable(0, text.out());
    ZKStringRef mutableString = nullptr;
    if (!ZKStringMutableCopyAndRelease(*target, mutableString))
        return false;
    *target = nullptr;
    text = ZKRef<ZKStringRef>::adopt(mutableString);
    return true;
}

// Makes the string immutable and the target's value.
inline void ZKStdGiveString(ZKRef<ZKStringRef>& text, ZKStringRef* target)
{
    ZKStringRef done = nullptr;
    if (text.consume(ZKStringCopyAndRelease, done)) {
        ZKValueRelease(*target);
        *target = done;
        return;
    }
    *target = text.release();
}

inline bool ZKStdThrowOutOfRange()
{
    return ZKErrorThrowGeneric(ZKSTR("chunk index out of range"));
}

#include "foundation/proper_list.h"

// Takes the target's reference as a mutable list, in place when nothing else holds it.
inline bool ZKStdTakeMutableList(ZKProperListRef* target, ZKRef<ZKProperListRef>& list)
{
    ZKProperListRef mutableList = nullptr;
    if (!ZKProperListMutableCopyAndRelease(*target, mutableList))
        return false;
    *target = nullptr;
    list = ZKRef<ZKProperListRef>::adopt(mutableList);
    return true;
}

inline void ZKStdGiveList(ZKRef<ZKProperListRef>& list, ZKProperListRef* target)
{
    ZKProperListRef done = nullptr;
    if (list.consume(ZKProperListCopyAndRelease, done)) {
        ZKValueRelease(*target);
        *target = done;
        return;
    }
    *target = list.release();
}
