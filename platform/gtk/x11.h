// GDK's X11 interface, without the macro of Xlib's that collides with our own names.
#pragma once

#include <gdk/gdkx.h>

#undef None

// Another program can destroy a window of ours on the server at any time, and what is asked of it until GDK has read
// of its end fails; the error can come even after that. Such errors, and those of freeing a pixmap that could not be
// made for such a window, are let pass once this is installed, and the rest go to GDK's own handler, which ends the
// program on one that nobody expected.
void ZKGtkPassErrorsOfDestroyedWindows();
void ZKGtkNoteWindowDestroyed(XID);

// Ignores the errors of the requests made while it lives.
class ZKGtkIgnoredErrors {
public:
    explicit ZKGtkIgnoredErrors(GdkDisplay* display = gdk_display_get_default()) : m_display(display)
    {
        gdk_x11_display_error_trap_push(m_display);
    }
    ZKGtkIgnoredErrors(const ZKGtkIgnoredErrors&) = delete;
    ZKGtkIgnoredErrors& operator=(const ZKGtkIgnoredErrors&) = delete;
    ~ZKGtkIgnoredErrors() { gdk_x11_display_error_trap_pop_ignored(m_display); }

private:
    GdkDisplay* m_display;
};
