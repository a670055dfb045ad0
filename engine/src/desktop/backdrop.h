// The plain window that can cover the desktop behind the program's other windows.
#pragma once

#include "platform/core/window.h"
#include "render/pattern.h"
#include "support/color.h"

class ZKBackdrop {
public:
    ZKBackdrop();
    ~ZKBackdrop();

    // Null when the window is no backdrop.
    static ZKBackdrop* ofWindow(const ZKPlatformWindow* window);

    void show(const ZKPlatformRectangle& screen);
    void hide();
    // The pattern may be null.
    void configure(ZKColor color, ZKPattern* pattern);
    void draw(ZKPlatformSurface& surface, ZKGRegionRef region) const;

private:
    ZKPlatformOwnedWindow m_window;
    ZKColor m_color;
    ZKOwnedPattern m_pattern;
};
