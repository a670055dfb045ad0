// Windows. One is only a record of properties until it is first shown; the desktop's own window is made then.
#pragma once

#include "foundation/base.h"
#include "graphics/graphics_ref.h"
#include "platform/core/platform_types.h"

#include <vector>

// The properties that are switches. The widgets are those of the title bar, and are fixed once the window has been
// shown.
enum class ZKPlatformWindowProperty : uint32_t {
    IsOpaque = 7,
    HasTitleWidget,
    HasCloseWidget,
    HasCollapseWidget,
    HasZoomWidget,
    HasSizeWidget,
    HasShadow,
    HasModifiedMark,
    UsesLiveResizing,
    HidesOnSuspend = 19,
    IgnoresMouseEvents,
};

// Retaining and releasing accept null.
void ZKPlatformCreateWindow(ZKPlatformWindow*& result);
ZKPlatformWindow* ZKPlatformRetainWindow(ZKPlatformWindow*);
void ZKPlatformReleaseWindow(ZKPlatformWindow*);
using ZKPlatformOwnedWindow = ZKGOwned<ZKPlatformWindow*, ZKPlatformReleaseWindow, ZKPlatformRetainWindow>;

// A window's shape: one byte of coverage for each point, in rows of `stride` bytes.
void ZKPlatformCreateWindowMask(uint32_t width, uint32_t height, uint32_t stride, std::vector<uint8_t> coverage,
                                ZKPlatformWindowMask*& result);
ZKPlatformWindowMask* ZKPlatformRetainWindowMask(ZKPlatformWindowMask*);
void ZKPlatformReleaseWindowMask(ZKPlatformWindowMask*);
using ZKPlatformOwnedWindowMask =
    ZKGOwned<ZKPlatformWindowMask*, ZKPlatformReleaseWindowMask, ZKPlatformRetainWindowMask>;

void ZKPlatformShowWindow(ZKPlatformWindow*);
// Shows the window normally when the parent is hidden or cannot carry a sheet.
void ZKPlatformShowWindowAsSheet(ZKPlatformWindow*, ZKPlatformWindow* parent);
void ZKPlatformHideWindow(ZKPlatformWindow*);
void ZKPlatformFocusWindow(ZKPlatformWindow*);
void ZKPlatformRaiseWindow(ZKPlatformWindow*);
void ZKPlatformIconifyWindow(ZKPlatformWindow*);
void ZKPlatformUniconifyWindow(ZKPlatformWindow*);
bool ZKPlatformIsWindowVisible(ZKPlatformWindow*);

// Marks a region of a visible window as out of date; null means all of it.
void ZKPlatformInvalidateWindow(ZKPlatformWindow*, ZKGRegionRef);
// Has the engine draw what is out of date, and puts it on the screen before returning.
void ZKPlatformUpdateWindow(ZKPlatformWindow*);

void ZKPlatformConfigureTextInputInWindow(ZKPlatformWindow*, bool active);
// Abandons the composition in progress.
void ZKPlatformResetTextInputInWindow(ZKPlatformWindow*);

void ZKPlatformSetWindowTitle(ZKPlatformWindow*, ZKStringRef);
void ZKPlatformSetWindowDocumentFilename(ZKPlatformWindow*, ZKStringRef);
void ZKPlatformSetWindowStyle(ZKPlatformWindow*, ZKPlatformWindowStyle);
// From 0 to 1.
void ZKPlatformSetWindowOpacity(ZKPlatformWindow*, float);
// The engine's limits on the size of the window (the windowConstrain callback) have changed; the desktop is told the
// new ones before the user next resizes it.
void ZKPlatformUpdateWindowSizeLimits(ZKPlatformWindow*);
// Null makes the window rectangular, and gives it the arrow.
void ZKPlatformSetWindowMask(ZKPlatformWindow*, ZKPlatformWindowMask*);
void ZKPlatformSetWindowCursor(ZKPlatformWindow*, ZKPlatformCursor*);
void ZKPlatformSetWindowBoolProperty(ZKPlatformWindow*, ZKPlatformWindowProperty, bool);

// The desktop's number for the window, which is made now if it has not been.
uint32_t ZKPlatformGetWindowId(ZKPlatformWindow*);
// The toolkit's widget that holds the window's content; null without a toolkit.
void* ZKPlatformGetWindowContainer(ZKPlatformWindow*);
// Views of the toolkit over the window's content (ZKToolkitWindow's child views); each does nothing, or answers false,
// when the window cannot be realized.
void ZKPlatformPlaceChildView(ZKPlatformWindow*, void* view, void* container, const ZKPlatformRectangle&, void* above);
void ZKPlatformRemoveChildView(ZKPlatformWindow*, void* view);
void ZKPlatformMoveChildView(ZKPlatformWindow*, void* view, const ZKPlatformRectangle&);
void ZKPlatformShowChildView(ZKPlatformWindow*, void* view, bool shown);
bool ZKPlatformDrawChildView(ZKPlatformWindow*, void* view, const ZKGRaster&);
// A view of the toolkit's shown modally above the window, in a window of its own, until it is dismissed; false
// without a toolkit or when the view already has a parent.
bool ZKPlatformPresentModalView(ZKPlatformWindow*, void* view);
void ZKPlatformDismissModalView(void* view);
bool ZKPlatformIsModalViewPresented(void* view);
// A reference to a view of the toolkit's, which takes over the floating one a new view comes with; the window that
// places a view holds one of its own only while it is placed. Both do nothing without a toolkit or a view.
void ZKPlatformRetainView(void* view);
void ZKPlatformReleaseView(void* view);
// A view that holds child views (ZKToolkit::createContainerView); null without a toolkit.
void* ZKPlatformCreateContainerView();

// The content rectangle leaves out the title bar and the menu bar. Until the desktop has answered, it reads as it was
// set.
void ZKPlatformSetWindowContentRect(ZKPlatformWindow*, const ZKPlatformRectangle&);
ZKPlatformRectangle ZKPlatformGetWindowContentRect(ZKPlatformWindow*);

ZKPlatformPoint ZKPlatformMapPointFromScreenToWindow(ZKPlatformWindow*, ZKPlatformPoint);

// These answer a borrowed window of this program, or null.
ZKPlatformWindow* ZKPlatformGetWindowAtPoint(ZKPlatformPoint);
ZKPlatformWindow* ZKPlatformGetWindowWithId(uint32_t id);

// The backdrop stays behind all other windows of the program; null means none.
void ZKPlatformConfigureBackdrop(ZKPlatformWindow*);
