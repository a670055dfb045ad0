// Windows.
#include "platform/core/window.h"

#include "platform/core/session.h"
#include "platform/core/window_object.h"

#include <algorithm>

// Gives the engine plain functions over the window objects, most of them forwarding straight to a
// ZKPlatformWindow. The desktop's side of a window is its native(), which is null until realize()
// has made it. Functions that need an answer from it or put something into it realize the window
// first, while those that change or remove what is already there do nothing without it. Views are
// opaque pointers, and calls that concern a view alone go to the toolkit, which may be absent. The
// lookups at the end walk ZKPlatformWindow::all() and hand out pointers without adding a
// reference.
void ZKPlatformCreateWindow(ZKPlatformWindow*& result)
{
    result = new ZKPlatformWindow;
}

// ZKPlatformOwnedWindow is built on this function and ZKPlatformReleaseWindow, so their signatures
// have to keep fitting ZKGOwned.
ZKPlatformWindow* ZKPlatformRetainWindow(ZKPlatformWindow* window)
{
    return ZKPlatformRetain(window);
}

void ZKPlatformReleaseWindow(ZKPlatformWindow* window)
{
    ZKPlatformRelease(window);
}

void ZKPlatformCreateWindowMask(uint32_t width, uint32_t height, uint32_t stride, std::vector<uint8_t> coverage,
                                ZKPlatformWindowMask*& result)
{
    // The product is taken in size_t, since 65536 rows of 65536 bytes would wrap to 0 in 32 bits
    // and let an empty buffer pass. The last row needs its full stride too: width 10, height 4 and
    // stride 16 ask for 64 bytes, not 58.
    const bool fits = stride >= width && coverage.size() >= size_t(stride) * height;
    // A buffer that does not fit gives null, which callers must expect. Whatever `result` held
    // before is overwritten, not released.
    result = fits ? new ZKPlatformWindowMask(width, height, stride, std::move(coverage)) : nullptr;
}

ZKPlatformWindowMask* ZKPlatformRetainWindowMask(ZKPlatformWindowMask* mask)
{
    return ZKPlatformRetain(mask);
}

void ZKPlatformReleaseWindowMask(ZKPlatformWindowMask* mask)
{
    ZKPlatformRelease(mask);
}

void ZKPlatformShowWindow(ZKPlatformWindow* window)
{
    window->show();
}

void ZKPlatformShowWindowAsSheet(ZKPlatformWindow* window, ZKPlatformWindow* parent)
{
    window->showAsSheet(parent);
}

void ZKPlatformHideWindow(ZKPlatformWindow* window)
{
    window->hide();
}

void ZKPlatformFocusWindow(ZKPlatformWindow* window)
{
    window->focus();
}

void ZKPlatformRaiseWindow(ZKPlatformWindow* window)
{
    window->raise();
}

void ZKPlatformIconifyWindow(ZKPlatformWindow* window)
{
    window->setIconified(true);
}

void ZKPlatformUniconifyWindow(ZKPlatformWindow* window)
{
    window->setIconified(false);
}

bool ZKPlatformIsWindowVisible(ZKPlatformWindow* window)
{
    return window->isVisible();
}

void ZKPlatformInvalidateWindow(ZKPlatformWindow* window, ZKGRegionRef region)
{
    window->invalidate(region);
}

void ZKPlatformUpdateWindow(ZKPlatformWindow* window)
{
    window->update();
}

void ZKPlatformConfigureTextInputInWindow(ZKPlatformWindow* window, bool active)
{
    window->configureTextInput(active);
}

void ZKPlatformResetTextInputInWindow(ZKPlatformWindow* window)
{
    window->resetTextInput();
}

void ZKPlatformSetWindowTitle(ZKPlatformWindow* window, ZKStringRef title)
{
    window->setTitle(title);
}

void ZKPlatformSetWindowDocumentFilename(ZKPlatformWindow* window, ZKStringRef filename)
{
    window->setDocumentFilename(filename);
}

void ZKPlatformSetWindowStyle(ZKPlatformWindow* window, ZKPlatformWindowStyle style)
{
    // Once the native window exists, a new style is dropped without notice, so the style has to be
    // set before anything realizes the window, which includes asking for its id or container.
    if (!window->native())
        window->setStyle(style);
}

void ZKPlatformSetWindowOpacity(ZKPlatformWindow* window, float opacity)
{
    window->setOpacity(opacity);
}

void ZKPlatformUpdateWindowSizeLimits(ZKPlatformWindow* window)
{
    window->applySizeLimits();
}

void ZKPlatformSetWindowMask(ZKPlatformWindow* window, ZKPlatformWindowMask* mask)
{
    window->setMask(mask);
}

void ZKPlatformSetWindowCursor(ZKPlatformWindow* window, ZKPlatformCursor* cursor)
{
    window->setCursor(cursor);
}

void ZKPlatformSetWindowBoolProperty(ZKPlatformWindow* window, ZKPlatformWindowProperty property, bool value)
{
    window->set(property, value);
}

uint32_t ZKPlatformGetWindowId(ZKPlatformWindow* window)
{
    // Asking for the id can therefore create the native window. 0 stands for a window that could
    // not be realized.
    return window->realize() ? window->native()->id() : 0;
}

void* ZKPlatformGetWindowContainer(ZKPlatformWindow* window)
{
    return window->realize() ? window->native()->container() : nullptr;
}

void ZKPlatformPlaceChildView(ZKPlatformWindow* window, void* view, void* container, const ZKPlatformRectangle& rect,
                              void* above)
{
    // Realizing here lets a view be placed before the window is first shown.
    if (window->realize())
        window->native()->placeChildView(view, container, rect, above);
}

void ZKPlatformRemoveChildView(ZKPlatformWindow* window, void* view)
{
    // Does not realize the window: without a native one no view has been placed through it, so
    // there is nothing to take out. Moving and showing follow the same rule.
    if (window->native())
        window->native()->removeChildView(view);
}

void ZKPlatformMoveChildView(ZKPlatformWindow* window, void* view, const ZKPlatformRectangle& rect)
{
    if (window->native())
        window->native()->moveChildView(view, rect);
}

void ZKPlatformShowChildView(ZKPlatformWindow* window, void* view, bool shown)
{
    if (window->native())
        window->native()->showChildView(view, shown);
}

bool ZKPlatformDrawChildView(ZKPlatformWindow* window, void* view, const ZKGRaster& raster)
{
    // False tells the caller that nothing was drawn, be it for want of a native window or because
    // the native window declined.
    return window->native() && window->native()->drawChildView(view, raster);
}

bool ZKPlatformPresentModalView(ZKPlatformWindow* window, void* view)
{
    return window->realize() && window->native()->presentModalView(view);
}

void ZKPlatformDismissModalView(void* view)
{
    // Needs no window, since the toolkit finds the presentation by the view alone.
    if (ZKToolkit* toolkit = ZKPlatformGetToolkit())
        toolkit->dismissModalView(view);
}

bool ZKPlatformIsModalViewPresented(void* view)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    return toolkit && toolkit->isModalViewPresented(view);
}

void ZKPlatformRetainView(void* view)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    // Null is filtered out here, so the toolkit gets only real views. Each retain is to be matched
    // by one ZKPlatformReleaseView.
    if (toolkit && view)
        toolkit->retainView(view);
}

void ZKPlatformReleaseView(void* view)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (toolkit && view)
        toolkit->releaseView(view);
}

void* ZKPlatformCreateContainerView()
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    return toolkit ? toolkit->createContainerView() : nullptr;
}

void ZKPlatformSetWindowContentRect(ZKPlatformWindow* window, const ZKPlatformRectangle& content)
{
    window->setContentRect(content);
}

ZKPlatformRectangle ZKPlatformGetWindowContentRect(ZKPlatformWindow* window)
{
    return window->contentRect();
}

ZKPlatformPoint ZKPlatformMapPointFromScreenToWindow(ZKPlatformWindow* window, ZKPlatformPoint point)
{
    return window->mapFromScreen(point);
}

ZKPlatformWindow* ZKPlatformGetWindowAtPoint(ZKPlatformPoint point)
{
    // Checked up front because the search by id below uses the toolkit without asking again.
    if (!ZKPlatformGetToolkit())
        return nullptr;

    // Pop-up windows lie above all others, and the window manager does not know them.
    const auto windows = ZKPlatformWindow::all();
    // Walked from the back, so of two pop-ups over the point the one later in the list is
    // answered.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if ((*window)->isVisible() && (*window)->style() == ZKPlatformWindowStyle::PopUp && (*window)->contains(point))
            return window->get();
    }
    // The id may belong to another program's window, in which case the lookup gives null.
    ZKPlatformWindow* window = ZKPlatformGetWindowWithId(ZKPlatformGetToolkit()->windowIdAt(point));
    // The window's own contains() has the last word. A point that it rejects gives null, and no
    // search is made for a window further down.
    return window && window->contains(point) ? window : nullptr;
}

ZKPlatformWindow* ZKPlatformGetWindowWithId(uint32_t id)
{
    for (const ZKPlatformOwnedWindow& window : ZKPlatformWindow::all()) {
        // Windows without a native side are passed over and not realized, so one that has never
        // been realized cannot be found by id.
        if (window->native() && window->native()->id() == id)
            return window.get();
    }
    return nullptr;
}

void ZKPlatformConfigureBackdrop(ZKPlatformWindow* backdrop)
{
    // Every window is told, not just the new backdrop, so the former one loses the role in the
    // same pass. With null no window matches and all are cleared.
    for (const ZKPlatformOwnedWindow& window : ZKPlatformWindow::all())
        window->setIsBackdrop(window.get() == backdrop);
}
