// The image libraries (libpng, libjpeg, giflib and Little CMS) each sit in a plug-in beside the program, opened the
// first time that a picture of that format is read or written, so that a run that reads no picture never maps them.
// Each plug-in exports one table of its library's functions (png_library.h and its siblings), which the library's
// own declarations type.
#pragma once

#include "foundation/system/plug_ins.h"

#include <cstdio>
#include <string>

// Each plug-in's file beside the program, and the function that answers its table.
inline constexpr char kZKPNGLibraryFileName[] = "libvexel-png.so";
inline constexpr char kZKPNGLibraryExportName[] = "ZKPNGLibraryGet";
inline constexpr char kZKJPEGLibraryFileName[] = "libvexel-jpeg.so";
inline constexpr char kZKJPEGLibraryExportName[] = "ZKJPEGLibraryGet";
inline constexpr char kZKGIFLibraryFileName[] = "libvexel-gif.so";
inline constexpr char kZKGIFLibraryExportName[] = "ZKGIFLibraryGet";
inline constexpr char kZKColorManagementLibraryFileName[] = "libvexel-lcms.so";
inline constexpr char kZKColorManagementLibraryExportName[] = "ZKColorManagementLibraryGet";

// The plug-in's table, opened on the first call. Null when the plug-in cannot be opened, which callers answer as they
// answer a library that fails to start. Safe from any thread.
template <typename Library, const char* FileName, const char* ExportName>
const Library* ZKCodecLibraryOpen()
{
    using Get = const Library*();
    static const Library* const library = [] {
        std::string failure;
        auto* get = reinterpret_cast<Get*>(ZKSPlugInOpen(FileName, ExportName, failure));
        if (!get)
            std::fprintf(stderr, "vexel: %s\n", failure.c_str());
        return get ? get() : nullptr;
    }();
    return library;
}
