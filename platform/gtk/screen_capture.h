// Taking pictures of the screen.
#pragma once

#include "platform/gtk/input_queue.h"

// The picture is in device pixels, and clear where the area lies off the screen.
std::optional<ZKToolkitPicture> ZKGtkCaptureScreen(const ZKPlatformRectangle& area);
std::optional<ZKPlatformRectangle> ZKGtkSelectScreenArea(ZKGtkEventQueue&);
