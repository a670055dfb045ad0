// Start-up and shutdown of the graphics library.
#include "graphics/library.h"

#include "graphics/text/text_caches.h"

void ZKGInitialize()
{
    // The blend tables are constants and the font system starts on first use, so there is only the state of an earlier
    // run to forget.
    ZKGFinalize();
}

void ZKGFinalize()
{
    ZKGTextMeasureCacheFinalize();
    ZKGPlatformTextFinalize();
}
