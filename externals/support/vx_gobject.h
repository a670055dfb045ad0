// A GLib object that lets go of its reference when it goes, for externals that hold objects of GLib's libraries.
#pragma once

#include <glib-object.h>

#include <memory>

struct VXGObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using VXGObject = std::unique_ptr<T, VXGObjectRelease>;
