// Opening the desktop, and what can be asked of it as a whole.
#include "platform/core/desktop.h"

#include "foundation/string.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "platform/core/input.h"
#include "platform/core/pointer.h"
#include "platform/core/session.h"
#include "platform/core/wait.h"
#include "platform/core/window_object.h"

#include <cstdio>

namespace {

// Long enough for the window manager and other programs to repaint what a closed window uncovered.
constexpr double kRepaintDelay = 0.05;

// `source` is in pixels and `size` is that of the result.
ZKGOwnedImage scaledCopy(const ZKGRaster& pixels, const ZKGRectangle& source, ZKPlatformSize size)
{
    ZKGOwnedImage whole;
    ZKGOwnedImage result;
    // The cast comes before the multiplication so that the product is formed in size_t. A width or
    // height of 0 leaves the vector empty, which the check below turns into a null image.
    ZKToolkitPicture picture = {size.width, size.height, std::vector<uint32_t>(size_t(size.width) * size.height)};
    ZKGOwnedContext context;
    if (picture.pixels.empty() || !ZKGImageCreateWithRasterNoCopy(pixels, whole.out()) ||
        !ZKGContextCreateWithRaster(picture.raster(), context.out()))
        return result;

    const ZKGRectangle destination = ZKGRectangleMake(0, 0, size.width, size.height);
    // Filtering is needed only when the size changes. A source of 200 by 100 pixels drawn into 100
    // by 50 is filtered; one of 100 by 50 is copied as it is.
    const bool sameSize = source.width == destination.width && source.height == destination.height;
    ZKGContextDrawRectOfImage(context.get(), whole.get(), source, destination,
                              sameSize ? ZKGImageFilter::None : ZKGImageFilter::Medium);
    // The result outlives `picture`, whose pixels end with this function, so the NoCopy form used
    // for `whole` would not do here.
    ZKGImageCreateWithRaster(picture.raster(), result.out());
    return result;
}

std::optional<uint32_t> reportedButton(uint32_t queriedButton)
{
    // Callers count buttons from 1 and the toolkit from 0, so button 1 becomes 0. No value stands
    // for any button.
    return queriedButton == kZKPlatformAnyButton ? std::nullopt : std::optional(queriedButton - 1);
}

} // namespace

std::vector<ZKPlatformScreen> ZKPlatformGetScreens()
{
    // Needs an open desktop; the three queries that follow answer an empty value without one.
    return ZKPlatformGetToolkit()->screens();
}

ZKPlatformSystemProperties ZKPlatformGetSystemProperties()
{
    return ZKPlatformIsDesktopOpen() ? ZKPlatformGetToolkit()->systemProperties() : ZKPlatformSystemProperties{};
}

std::string ZKPlatformGetServerVendor()
{
    return ZKPlatformIsDesktopOpen() ? ZKPlatformGetToolkit()->serverVendor() : std::string();
}

void* ZKPlatformGetNativeDisplay()
{
    return ZKPlatformIsDesktopOpen() ? ZKPlatformGetToolkit()->nativeDisplay() : nullptr;
}

void ZKPlatformBeep()
{
    if (ZKPlatformIsDesktopOpen())
        ZKPlatformGetToolkit()->beep();
}

void ZKPlatformShowMessageDialog(ZKStringRef title, ZKStringRef message)
{
    const std::string titleText = ZKStringToStdUTF8(title);
    const std::string messageText = ZKStringToStdUTF8(message);
    // An open desktop is not enough: the loop below waits for events, so where waiting is not
    // allowed the text goes to standard error too.
    if (!ZKPlatformIsDesktopOpen() || !ZKPlatformIsWaitAllowed()) {
        std::fprintf(stderr, "%s: %s\n", titleText.c_str(), messageText.c_str());
        return;
    }

    constexpr double kWaitTime = 60;
    ZKPlatformGetPointer().releaseMouseWindow();
    const auto panel = ZKPlatformGetToolkit()->showMessagePanel(titleText, messageText);
    // The time limits one wait and not the dialog: if it runs out with no answer, the loop waits
    // again.
    while (panel->answer().result == ZKPlatformDialogResult::Running)
        ZKPlatformWaitForEvent(kWaitTime, ZKPlatformWaitInput::Dispatch);
}

ZKGOwnedImage ZKPlatformScreenSnapshot(const ZKPlatformRectangle& area, ZKPlatformSnapshotSize size)
{
    // Events that come in during the delay stay queued, so the program's own handlers do not run
    // between the request and the capture.
    ZKPlatformWaitForEvent(kRepaintDelay, ZKPlatformWaitInput::KeepQueued);
    auto picture = ZKPlatformGetToolkit()->captureScreen(area);
    if (!picture)
        return {};
    // The picture may have more pixels than the area has units, so all of it is the source, and
    // the area gives the default size. An area of 100 by 50 captured as 200 by 100 comes back as
    // 100 by 50.
    return scaledCopy(picture->raster(), ZKGRectangleMake(0, 0, picture->width, picture->height),
                      size.value_or(ZKPlatformSize{area.width, area.height}));
}

ZKGOwnedImage ZKPlatformScreenSnapshotOfUserArea(ZKPlatformSnapshotSize size)
{
    ZKPlatformGetPointer().releaseMouseWindow();
    const auto area = ZKPlatformGetToolkit()->selectScreenArea();
    // No area and an empty area are different answers: the first ends in a null image, while the
    // second is the click that stands for the whole primary screen.
    if (!area)
        return {};
    return ZKPlatformScreenSnapshot(area->isEmpty() ? ZKPlatformGetScreens().front().viewport : *area, size);
}

ZKGOwnedImage ZKPlatformScreenSnapshotOfWindow(uint32_t windowId, const ZKPlatformRectangle& area,
                                               ZKPlatformSnapshotSize size)
{
    ZKPlatformWindow* window = ZKPlatformGetWindowWithId(windowId);
    if (!window)
        return {};
    // Has to come before the pixels are read, or the snapshot could show content that is due to be
    // redrawn.
    window->update();
    const float scale = window->scale();
    // The area is in window units and the content in pixels. At a scale of 2 the area 10, 20, 30,
    // 40 reads from 20, 40, 60, 80, and the result is still 30 by 40 unless another size was asked
    // for.
    const auto source = ZKGRectangleMake(area.x * scale, area.y * scale, area.width * scale, area.height * scale);
    return scaledCopy(window->contentPixels(), source, size.value_or(ZKPlatformSize{area.width, area.height}));
}

ZKGOwnedImage ZKPlatformScreenSnapshotOfWindowArea(uint32_t windowId, ZKPlatformSnapshotSize size)
{
    ZKPlatformWindow* window = ZKPlatformGetWindowWithId(windowId);
    return window ? ZKPlatformScreenSnapshotOfWindow(windowId, window->bounds(), size) : ZKGOwnedImage{};
}

bool ZKPlatformGetMouseButtonState(uint32_t button)
{
    const uint32_t held = ZKPlatformGetToolkit()->pointerState().buttons;
    const auto wanted = reportedButton(button);
    // The range is checked first because shifting by 32 or more is undefined for a 32-bit value.
    // With `held` at 5, binary 101, button 3 looks at bit 2 and is down, and button 2 looks at bit
    // 1 and is up.
    return wanted ? *wanted < ZKPlatformPointer::kButtonCount && (held >> *wanted & 1) : held != 0;
}

std::optional<ZKPlatformPoint> ZKPlatformGetMouseClick(uint32_t button)
{
    return ZKPlatformGetToolkit()->takeClick(reportedButton(button));
}

ZKPlatformPoint ZKPlatformGetMousePosition()
{
    return ZKPlatformGetToolkit()->pointerState().position;
}

void ZKPlatformSetMousePosition(ZKPlatformPoint position)
{
    ZKPlatformGetToolkit()->warpPointer(position);
}

ZKPlatformModifiers ZKPlatformGetModifiersState()
{
    return ZKPlatformGetToolkit()->pointerState().modifiers;
}

std::vector<uint32_t> ZKPlatformGetKeyState()
{
    return ZKPlatformGetToolkit()->keysDown();
}

uint32_t ZKPlatformGetEventTime()
{
    return ZKPlatformIsDesktopOpen() ? ZKPlatformGetToolkit()->eventTime() : 0;
}

void ZKPlatformGrabPointer(ZKPlatformWindow* window)
{
    ZKPlatformGetPointer().grab(window);
}

void ZKPlatformUngrabPointer()
{
    ZKPlatformGetPointer().ungrab();
}
