// GTK menus, made from the platform layer's descriptions.
#pragma once

#include "platform/gtk/input_queue.h"

// The bar at the top of one window. Each menu is filled afresh as it opens.
class ZKGtkMenubar {
public:
    ZKGtkMenubar(ZKGtkEventQueue&, ZKToolkitListener&, std::function<bool()> acceptsInput);

    // The caller puts it into a window, which then owns it.
    GtkWidget* widget() const { return m_clip; }
    int height() const { return m_height; }
    bool isOpen() const;

    void setTitles(const ZKToolkitMenubar&);

private:
    void rebuild();
    void addTitle(const ZKToolkitMenubarTitle&, uint32_t index);

    ZKGtkEventQueue& m_queue;
    ZKToolkitListener& m_listener;
    GtkWidget* m_clip;
    GtkWidget* m_bar;
    ZKToolkitMenubar m_titles;
    bool m_stale = false;
    int m_height = 0;
    ZKGtkTimer m_rebuildTimer;
};

// Returns when the menu closes. The location is on the screen.
std::optional<ZKToolkitMenuPath> ZKGtkRunMenu(ZKGtkEventQueue&, const ZKToolkitMenu&, GtkWidget* owner,
                                              ZKPlatformPoint location, std::optional<uint32_t> currentItem,
                                              uint32_t minimumWidth);
