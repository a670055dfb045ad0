// What the desktop knows of a file: its content type, the applications that open that type, and the icons of the
// type in the icon theme.
#pragma once

#include "externals/support/vx_pixbuf.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

template <typename T>
using DocObject = VXGObject<T>;

std::string DocContentType(const std::string& path);
// The applications that open the type, the default first. Each is a new reference.
std::vector<DocObject<GAppInfo>> DocApplications(const std::string& contentType);
// Opens the file with the application, which the desktop entry starts with the file as an argument of its own; no
// shell reads the path.
bool DocLaunch(GAppInfo* application, const std::string& path);

// The sizes, in pixels, at which the theme has the type's first icon that it has at all, smallest first.
std::vector<int> DocIconSizes(const std::string& contentType);
// The type's icon at that size as PNG bytes; empty when the theme has none of exactly that size.
std::string DocIconPNG(const std::string& contentType, int width, int height);
