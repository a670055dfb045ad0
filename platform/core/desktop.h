// Opening the desktop, and what can be asked of it as a whole.
#pragma once

#include "foundation/base.h"
#include "graphics/graphics_ref.h"
#include "platform/core/platform_types.h"

#include <optional>
#include <string>
#include <vector>

struct ZKPlatformCallbacks;

// Loads the toolkit and connects to the display, the default one for an empty name. The callbacks must outlast it.
bool ZKPlatformOpenDesktop(const ZKPlatformCallbacks&, const std::string& displayName, std::string& failure);
void ZKPlatformCloseDesktop();
bool ZKPlatformIsDesktopOpen();

// The primary screen comes first.
std::vector<ZKPlatformScreen> ZKPlatformGetScreens();
ZKPlatformSystemProperties ZKPlatformGetSystemProperties();
// Empty with no desktop.
std::string ZKPlatformGetServerVendor();
// The toolkit's handle of the display (a GdkDisplay), or null with no desktop.
void* ZKPlatformGetNativeDisplay();

void ZKPlatformBeep();

// An alert with an OK button, which returns when it is dismissed. With no desktop the text goes to standard error.
void ZKPlatformShowMessageDialog(ZKStringRef title, ZKStringRef message);

// Snapshots have the requested size, or else that of their area. A failed one is null.
using ZKPlatformSnapshotSize = std::optional<ZKPlatformSize>;
ZKGOwnedImage ZKPlatformScreenSnapshot(const ZKPlatformRectangle& area, ZKPlatformSnapshotSize);
// The user drags the area out; a click takes the primary screen.
ZKGOwnedImage ZKPlatformScreenSnapshotOfUserArea(ZKPlatformSnapshotSize);
// The window's own content, whatever covers it.
ZKGOwnedImage ZKPlatformScreenSnapshotOfWindow(uint32_t windowId, const ZKPlatformRectangle& area,
                                               ZKPlatformSnapshotSize);
ZKGOwnedImage ZKPlatformScreenSnapshotOfWindowArea(uint32_t windowId, ZKPlatformSnapshotSize);
