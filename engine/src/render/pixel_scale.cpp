// The pixel scale: how many device pixels stand for one card pixel. Here the platform can always scale, its default
// scale is 1 and so is the system's.
#include "render/redraw.h"

#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/stack_list.h"
#include "support/global.h"

#include <cmath>

namespace {

constexpr float kDefaultScale = 1;
constexpr float kSystemScale = 1;

struct PixelScale {
    float scale = kDefaultScale;
    bool use = true;
};
ZK_GLOBAL PixelScale gPixelScale;

} // namespace

void ZKRedrawInitializePixelScale()
{
    gPixelScale = {kDefaultScale, true};
}

float ZKRedrawGetPixelScale()
{
    return gPixelScale.scale;
}

void ZKRedrawSetPixelScale(float scale)
{
    // A NaN is never equal, and so counts as a change.
    if (!gPixelScale.use || scale == gPixelScale.scale)
        return;
    gPixelScale.scale = scale;
    // Every window is made again at the new scale.
    gZKOpenStacks.recreateOpenWindows();
}

bool ZKRedrawGetUsePixelScaling()
{
    return gPixelScale.use;
}

bool ZKRedrawSetUsePixelScaling(bool use)
{
    if (use == gPixelScale.use)
        return true;
    gPixelScale.use = use;
    gPixelScale.scale = use ? kDefaultScale : 1;
    gZKOpenStacks.recreateOpenWindows();
    return true;
}

float ZKRedrawGetPixelScaleRatio()
{
    return gPixelScale.scale / kSystemScale;
}

std::vector<double> ZKRedrawGetScreenPixelScales(bool allDisplays)
{
    std::vector<double> scales;
    if (!gZKDisplay)
        return scales;
    for (const ZKDisplayInfo& display : gZKDisplay->getDisplays()) {
        scales.push_back(display.pixelScale);
        if (!allDisplays)
            break;
    }
    return scales;
}
