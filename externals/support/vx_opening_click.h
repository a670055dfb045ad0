// The click that opens a menu that a script opens, for externals that link the toolkit. Such a menu has no click of
// its own; the toolkit is given one of the pointer's, so that it knows which device to grab for the menu.
#pragma once

#include "externals/support/vx_owned.h"

#include <gtk/gtk.h>

using VXGdkEvent = VXOwned<GdkEvent, gdk_event_free>;

inline VXGdkEvent VXOpeningClick(GdkWindow* window)
{
    VXGdkEvent click(gdk_event_new(GDK_BUTTON_PRESS));
    click->button.window = GDK_WINDOW(g_object_ref(window));
    click->button.time = GDK_CURRENT_TIME;
    click->button.button = GDK_BUTTON_PRIMARY;
    gdk_event_set_device(click.get(),
                         gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
    return click;
}
