// Opening the font plug-in the first time that text or a font is asked for.
#include "graphics/text/text_library.h"

#include "foundation/system/plug_ins.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Fontconfig keeps a few bytes of the configuration files it parses, even after the configuration is destroyed. Its
// frames have no frame pointers, so only the library can be named.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
#endif

namespace {

struct Loaded {
    std::once_flag once;
    std::atomic<ZKGTextLibrary*> library = nullptr;
};

[[clang::no_destroy]] Loaded gLoaded;

ZKGTextLibrary* load()
{
    std::string failure;
    auto* create = reinterpret_cast<ZKGTextLibraryCreateFunction*>(
        ZKSPlugInOpen(kZKGTextLibraryFileName, kZKGTextLibraryCreateName, failure));
    if (!create) {
        // Without the plug-in there are no fonts: text measures nothing and draws nothing, as with none installed.
        std::fprintf(stderr, "vexel: no fonts: %s\n", failure.c_str());
        return nullptr;
    }
    return create();
}

} // namespace

ZKGTextLibrary* ZKGGetTextLibrary()
{
    std::call_once(gLoaded.once, [] { gLoaded.library = load(); });
    return gLoaded.library;
}

ZKGTextLibrary* ZKGGetOpenedTextLibrary()
{
    return gLoaded.library;
}
