// Keys that the platform reports for a window. They have not been built yet.
#include "desktop/event_handlers.h"

#include "support/unavailable.h"

void ZKHandleKeyDown(ZKPlatformWindow*, ZKPlatformKey)
{
    ZKUnavailable("keyboard input");
}

void ZKHandleRawKeyDown(ZKPlatformWindow*, ZKPlatformKey)
{
    ZKUnavailable("keyboard input");
}

void ZKHandleRawKeyUp(ZKPlatformWindow*, ZKPlatformKey)
{
    ZKUnavailable("keyboard input");
}
