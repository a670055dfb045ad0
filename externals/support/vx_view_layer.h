// The layer of the stack's window that visual externals put their views into, for externals that link the toolkit.
// The window shows its card in a drawing area, with the toolkit's views in a fixed container over it.
#pragma once

#include "externals/support/vx_support.h"

#include <gtk/gtk.h>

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
