// Opening the web view plug-in when the first browser is made and making views through it.
#include "platform/core/web_view.h"

#include "foundation/system/plug_ins.h"
#include "platform/core/desktop.h"

namespace {

struct Loaded {
    ZKWebViewCreateFunction* create = nullptr;
    std::string failure;
};

// The plug-in lies beside the program, and stays mapped: WebKit keeps threads and processes of its own.
Loaded load()
{
    Loaded loaded;
    loaded.create = reinterpret_cast<ZKWebViewCreateFunction*>(
        ZKSPlugInOpen(kZKWebViewFileName, kZKWebViewCreateName, loaded.failure));
    return loaded;
}

} // namespace

std::unique_ptr<ZKWebView> ZKPlatformCreateWebView(ZKWebViewListener& listener, std::string& failure)
{
    // Web views are widgets of the toolkit, which a run without a display never starts.
    if (!ZKPlatformIsDesktopOpen()) {
        failure = "there is no display to show a web page on";
        return nullptr;
    }
    [[clang::no_destroy]] static const Loaded loaded = load();
    failure = loaded.failure;
    if (!loaded.create)
        return nullptr;
    std::unique_ptr<ZKWebView> view(loaded.create(listener));
    if (!view)
        failure = "the web view could not be made";
    return view;
}
