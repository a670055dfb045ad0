// The layer of the stack's window that visual externals put their views into, for externals that link the toolkit.
// The window shows its card in a drawing area, with the toolkit's views in a fixed container over it.
#pragma once

#include "externals/support/vx_gobject.h"
#include "externals/support/vx_owned.h"
#include "externals/support/vx_support.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <optional>
#include <string>

inline GtkWidget* VXViewLayerIn(GtkWidget* widget)
{
    if (GTK_IS_OVERLAY(widget)) {
        GtkWidget* found = nullptr;
        gtk_container_foreach(
            GTK_CONTAINER(widget),
            +[](GtkWidget* child, gpointer result) {
                if (GTK_IS_FIXED(child))
                    *static_cast<GtkWidget**>(result) = child;
            },
            &found);
        return found;
    }
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = VXViewLayerIn(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

// The fixed container of the default stack's window; null without a window, as under -ui.
inline GtkWidget* VXViewLayer()
{
    ZKExternalView engine{};
    if (VXInterfaceQueryView(&engine) != kVXErrorNone || !engine.container)
        return nullptr;
    return VXViewLayerIn(GTK_WIDGET(engine.container));
}

// The rect of the calling handler's target, as its text says it; empty where there is no target.
inline std::string VXTargetRectText()
{
    VXObjectRef target = nullptr;
    char* rect = nullptr;
    if (VXContextTarget(&target) == kVXErrorNone && target) {
        VXObjectGet(target, kVXValueKindCString, "rect", nullptr, &rect);
        VXObjectRelease(target);
    }
    const VXMalloced<char> owned(rect);
    return rect ? rect : "";
}

// A rectangle given as left, top, right and bottom in the engine's pixels, in the view's points; an empty text takes
// the target's rect. False, with the rectangle as it was, when the text is not four numbers.
inline bool VXViewRectOfTextOrTarget(const std::string& text, GdkRectangle& rect)
{
    const std::optional<std::string> given = VXMacRomanText(text.empty() ? VXTargetRectText() : text);
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    constexpr int kNumbers = 4;
    if (!given || std::sscanf(given->c_str(), " %lf , %lf , %lf , %lf", &left, &top, &right, &bottom) != kNumbers)
        return false;
    const double scale = VXInterfaceViewScale();
    rect = {int(left / scale), int(top / scale), int((right - left) / scale), int((bottom - top) / scale)};
    return true;
}
