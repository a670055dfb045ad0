// GDK's X11 interface, without the macro of Xlib's that collides with our own names.
#pragma once

#include <gdk/gdkx.h>

#undef None
