// Drawing the dirty parts of the windows, and the pixel scale. A stack without a window has nothing to draw; drawing
// into one has not been built yet.
#include "render/redraw.h"

#include "stack/stack.h"
#include "stack/stack_list.h"
#include "support/unavailable.h"

#include <vector>

void ZKRedrawUpdateScreen()
{
    for (ZKStack* stack : std::vector(gZKOpenStacks.stacks())) {
        if (stack->hasWindow())
            stack->applyUpdates();
    }
}

void ZKRedrawAllStacks()
{
    for (ZKStack* stack : std::vector(gZKOpenStacks.stacks()))
        stack->dirtyAll();
}

void ZKRedrawInitializePixelScale()
{
    ZKUnavailable("the pixel scale");
}
