// The screen external: the brightness of the machine's main screen, as a whole percentage. The screen is the first
// backlight the kernel lists under /sys/class/backlight, a firmware one before a platform one before a raw one; its
// level is read there and written there, or through the login manager where the file may not be written by us.
#include "externals/support/vx_glue.h"
#include "externals/tolvScreen/backlight.h"

namespace {

int32_t tolvScreenGetBrightness()
{
    const std::optional<Backlight> backlight = BacklightOfMainScreen();
    if (!backlight)
        return kBrightnessWithoutBacklight;
    // Single precision throughout, so that a level reads back as it always has: 53 set reads as 52.
    const float fraction = float(backlight->level) / float(backlight->maximum);
    return static_cast<int32_t>(fraction * 100.0f);
}

void tolvScreenSetBrightness(int32_t pBrightness)
{
    const std::optional<Backlight> backlight = BacklightOfMainScreen();
    if (!backlight)
        return;
    const float fraction = float(pBrightness) / 100.0f;
    BacklightSetLevel(*backlight, BacklightLevelOf(*backlight, fraction));
}

constexpr VXParameter kSetParameters[] = {{"pBrightness"}};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvScreenGetBrightness, kVXNoParameters, VXThread::System>("tolvScreenGetBrightness"),
    VXCommand<tolvScreenSetBrightness, kSetParameters, VXThread::System>("tolvScreenSetBrightness"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvScreen", kZKExternalHandlers, nullptr, nullptr)
