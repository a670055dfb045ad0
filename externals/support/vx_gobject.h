// Owners of GLib's objects and memory, for externals that hold what GLib's libraries hand out.
#pragma once

#include "externals/support/vx_owned.h"

#include <glib-object.h>

#include <optional>
#include <string>

template <typename T>
using VXGObject = VXOwned<T, g_object_unref>;
// Text or memory that GLib allocated and leaves the caller to free with g_free.
template <typename T = gchar>
using VXGMemory = VXOwned<T, g_free>;
using VXGText = VXGMemory<gchar>;

// The UTF-8 text in Mac OS Roman, the character set in which externals have always read the numbers of a script's
// coordinates, rectangles and colours; none when a character has no byte there, so that such a text reads as no value.
inline std::optional<std::string> VXMacRomanText(const std::string& text)
{
    gsize length = 0;
    const VXGText native(g_convert(text.data(), gssize(text.size()), "MACINTOSH", "UTF-8", nullptr, &length, nullptr));
    if (!native)
        return std::nullopt;
    return std::string(native.get(), length);
}
