// Rectangles between the platform interface and GDK, whose sizes are signed ints.
#pragma once

#include "platform/core/platform_types.h"

#include <gdk/gdk.h>

inline GdkRectangle ZKGtkRectangleFromPlatform(const ZKPlatformRectangle& rect)
{
    return {rect.x, rect.y, static_cast<int>(rect.width), static_cast<int>(rect.height)};
}

inline ZKPlatformRectangle ZKGtkRectangleToPlatform(const GdkRectangle& rect)
{
    return ZKGIntegerRectangleMake(rect.x, rect.y, rect.width, rect.height);
}
