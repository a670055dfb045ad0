// Opening the web view plug-in when the first browser is made and making views through it.
#include "platform/core/web_view.h"

#include "foundation/system/plug_ins.h"
#include "platform/core/desktop.h"

std::unique_ptr<ZKWebView> ZKPlatformCreateWebView(ZKWebViewListener& listener, std::string& failure)
{
    // Web views are widgets of the toolkit, which a run without a display never starts.
    if (!ZKPlatformIsDesktopOpen()) {
        failure = "there is no display to show a web page on";
        return nullptr;
    }
    // The plug-in stays mapped: WebKit keeps threads and processes of its own.
    [[clang::no_destroy]] static const auto create =
        ZKSPlugInFind<ZKWebViewCreateFunction>(kZKWebViewFileName, kZKWebViewCreateName);
    failure = create.failure;
    if (!create.address)
        return nullptr;
    std::unique_ptr<ZKWebView> view(create.address(listener));
    if (!view)
        failure = "the web view could not be made";
    return view;
}
