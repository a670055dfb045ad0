// Drawing the dirty parts of the windows, and the pixel scale. Neither has been built yet.
#include "render/redraw.h"

#include "support/unavailable.h"

void ZKRedrawUpdateScreen()
{
    ZKUnavailable("screen updates");
}

void ZKRedrawAllStacks()
{
    ZKUnavailable("screen updates");
}

void ZKRedrawInitializePixelScale()
{
    ZKUnavailable("the pixel scale");
}
