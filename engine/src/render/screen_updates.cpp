// Drawing the dirty parts of the windows. Drawing has not been built yet; a stack without a
// window, as every stack is without a user interface, has nothing to draw into.
#include "render/redraw.h"

#include "stack/stack.h"
#include "stack/stack_list.h"
#include "support/unavailable.h"

namespace {

bool anyOpenStackHasAWindow()
{
    for (const ZKStack* stack : gZKOpenStacks.stacks()) {
        if (stack->getWindow())
            return true;
    }
    return false;
}

} // namespace

void ZKRedrawUpdateScreen()
{
    if (!ZKRedrawIsScreenLocked() && anyOpenStackHasAWindow())
        ZKUnavailable("screen updates");
}

void ZKRedrawAllStacks()
{
    if (anyOpenStackHasAWindow())
        ZKUnavailable("screen updates");
}
