// Card transitions that the desktop supplies by name.
#pragma once

#include "foundation/base.h"

// A Linux desktop supplies none, so the engine always draws a transition itself.
inline bool ZKPlatformBeginEffect(ZKStringRef)
{
    return false;
}
