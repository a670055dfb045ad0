// The global properties of the pixel scale of windows, and the backdrop behind them.
#include "exec/interface/display_properties.h"

#include "controls/image/image_patterns.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "support/color.h"
#include "support/exec_errors.h"
#include "support/global.h"
#include "support/numbers.h"

#include <algorithm>

namespace {

// Reads and sets the pixel scale settings, which live in the redraw module, and the backdrop,
// which is kept here in gBackdrop. Setting a backdrop parses the text into a local value, compares
// it with the current one, and only then replaces the shared state and reconfigures the display.
// Reading it back turns the stored kind into text again.
enum class BackdropKind : uint8_t { None = 0, Color = 1, Pattern = 2 };

struct Backdrop {
    BackdropKind kind = BackdropKind::None;
    // The image id of the pattern; 0 for the other kinds.
    uint32_t pattern = 0;
    // The text the colour was given as, which is what reads back.
    ZKRef<ZKStringRef> colorName;
    ZKColor color;
    // Of the pattern cache, while the backdrop shows the pattern.
    ZKPattern* tile = nullptr;
};
ZK_GLOBAL Backdrop gBackdrop;

// The desktop always shows windows at the display's own scale.
constexpr bool kScaleCanBeSet = false;

// Leaves the tile out, since the new backdrop has none yet when it is compared. Colour names match
// whatever their case, so "Red" after "red" counts as no change, but "255,0,0" after "red" is a
// change.
bool isSame(const Backdrop& a, const Backdrop& b)
{
    if (a.kind != b.kind || a.pattern != b.pattern)
        return false;
    if (a.colorName && b.colorName)
        return ZKStringIsEqualTo(a.colorName, b.colorName, kZKStringOptionCompareCaseless);
    return !a.colorName && !b.colorName && a.color == b.color;
}

// False, with the error raised, for text that is neither none, a number nor a colour.
bool parseBackdrop(ZKExecutionContext& context, ZKStringRef text, Backdrop& backdrop)
{
    if (ZKStringIsEmpty(text) || ZKStringIsEqualToCString(text, "none", kZKStringOptionCompareCaseless))
        return true;
    // Numbers are tried before colours: "12" selects pattern 12, and "0" means no backdrop, like
    // "none".
    if (uint32_t pattern = 0; ZKStringToUnsigned(text, pattern)) {
        backdrop.kind = pattern == 0 ? BackdropKind::None : BackdropKind::Pattern;
        backdrop.pattern = pattern;
        return true;
    }
    if (!ZKDisplayConnection::parseColor(text, backdrop.color)) {
        context.raiseError(ZKExecError::PenColorBadColor);
        return false;
    }
    backdrop.kind = BackdropKind::Color;
    // The text belongs to the caller, so the backdrop takes a reference of its own to keep it.
    backdrop.colorName = ZKRetain(text);
    return true;
}

} // namespace

double ZKInterfaceGetPixelScale()
{
    return ZKRedrawGetPixelScale();
}

void ZKInterfaceSetPixelScale(ZKExecutionContext& context, double scale)
{
    // Written as a negation so that NaN is refused as well as zero and negative scales.
    if (!(scale > 0))
        return context.raiseError(ZKExecError::PixelScaleNotValidScaleValue);
    if (!kScaleCanBeSet)
        return context.raiseError(ZKExecError::PixelScalePixelScalePropertyCannotBeSetOnThis);
    ZKRedrawSetPixelScale(static_cast<float>(scale));
}

bool ZKInterfaceGetUsePixelScaling()
{
    return ZKRedrawGetUsePixelScaling();
}

void ZKInterfaceSetUsePixelScaling(ZKExecutionContext& context, bool use)
{
    if (!ZKRedrawSetUsePixelScaling(use))
        context.raiseError(ZKExecError::UsePixelScalingUsePixelScalingPropertyCannotBeSetOnThis);
}

double ZKInterfaceGetScreenPixelScale()
{
    std::vector<double> scales = ZKRedrawGetScreenPixelScales(false);
    // Calling front on an empty list is undefined, so a scale of 1 stands in when no screens are
    // reported.
    return scales.empty() ? 1.0 : scales.front();
}

ZKLines<double> ZKInterfaceGetScreenPixelScales()
{
    return ZKRedrawGetScreenPixelScales(true);
}

double ZKInterfaceGetSystemPixelScale()
{
    std::vector<double> scales = ZKRedrawGetScreenPixelScales(true);
    // The largest scale among the screens: 1 and 2 give 2. The maximum of an empty list is
    // undefined, hence the test.
    return scales.empty() ? 1.0 : std::ranges::max(scales);
}

ZKRef<ZKStringRef> ZKInterfaceGetBackdrop()
{
    ZKRef<ZKStringRef> text;
    switch (gBackdrop.kind) {
    case BackdropKind::Pattern:
        ZKStringFormat(text.out(), "%u", gBackdrop.pattern);
        break;
    case BackdropKind::Color:
        // The colour reads back as it was written, so a name isn't turned into numbers.
        if (gBackdrop.colorName)
            return gBackdrop.colorName;
        ZKStringFormat(text.out(), "%d,%d,%d", gBackdrop.color.red >> 8, gBackdrop.color.green >> 8,
                       gBackdrop.color.blue >> 8);
        break;
    case BackdropKind::None:
        ZKStringFormat(text.out(), "none");
        break;
    }
    return text;
}

void ZKInterfaceSetBackdrop(ZKExecutionContext& context, ZKStringRef value)
{
    Backdrop backdrop;
    // Text that can't be parsed leaves the current backdrop untouched, and an equal one returns
    // before a tile is acquired that nobody would release.
    if (!parseBackdrop(context, value, backdrop) || isSame(backdrop, gBackdrop))
        return;
    // Without an image of the id, the backdrop shows its colour.
    if (backdrop.kind == BackdropKind::Pattern && context.object())
        backdrop.tile = ZKPatternCacheAcquire(backdrop.pattern, *context.object());
    // The old tile has to be released before the assignment overwrites its pointer, because a
    // Backdrop doesn't release its tile itself.
    ZKPatternCacheRelease(gBackdrop.tile);
    gBackdrop = std::move(backdrop);
    if (gBackdrop.kind == BackdropKind::Pattern) {
        gZKDisplay->configureBackdrop(gBackdrop.color, gBackdrop.tile);
        gZKDisplay->enableBackdrop();
        return;
    }
    if (gBackdrop.kind == BackdropKind::Color) {
        // The null tile makes the display drop any pattern it showed before.
        gZKDisplay->configureBackdrop(gBackdrop.color, nullptr);
        gZKDisplay->enableBackdrop();
        return;
    }
    // Without a backdrop, the display is also set back to its own background colour and no tile,
    // so it no longer refers to the tile released above.
    gZKDisplay->disableBackdrop();
    gZKDisplay->configureBackdrop(gZKDisplay->background(), nullptr);
}
