// Owners of GLib's objects and memory, for externals that hold what GLib's libraries hand out.
#pragma once

#include "externals/support/vx_owned.h"

#include <glib-object.h>

template <typename T>
using VXGObject = VXOwned<T, g_object_unref>;
// Text or memory that GLib allocated and leaves the caller to free with g_free.
template <typename T = gchar>
using VXGMemory = VXOwned<T, g_free>;
using VXGText = VXGMemory<gchar>;
