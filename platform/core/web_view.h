// A web page in a view of the toolkit's. The view is a plug-in over WebKitGTK that is opened when a script first makes
// a browser, so that a run that shows no page never maps the library; pages run in WebKit's own processes. It takes no
// symbol from the program, so only plain and standard types cross here. Main thread only, with the toolkit open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A value that a page passes to its host: what JavaScript has, less undefined and functions. An object's enumerable
// properties are the keys and elements of a dictionary, in their order, so an array is a dictionary keyed "0", "1" and
// so on. Numbers are doubles, as they are in JavaScript.
struct ZKWebValue {
    enum class Kind : uint8_t { Null, Boolean, Double, String, Dictionary };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<std::string> keys;
    std::vector<ZKWebValue> elements;
};

enum class ZKWebLoad : uint8_t { Navigation, Document };
enum class ZKWebLoadState : uint8_t { Begun, Completed, Failed, Unhandled };

class ZKWebViewListener {
public:
    // A navigation of the page, or the loading of a document into it or into one of its frames. `error` says what
    // went wrong for Failed, and is empty otherwise.
    virtual void loadChanged(ZKWebLoad load, ZKWebLoadState state, bool inFrame, const std::string& url,
                             const std::string& error) = 0;

    // The page called one of the handlers named by setHandlerNames. None when its arguments could not be read.
    virtual void handlerCalled(const std::string& handler, const std::optional<std::vector<ZKWebValue>>& arguments) = 0;

protected:
    ~ZKWebViewListener() = default;
};

class ZKWebView {
public:
    virtual ~ZKWebView() = default;

    // The toolkit's widget, which the caller places; the web view keeps a reference of its own to it.
    virtual void* widget() = 0;

    virtual void loadURL(const std::string& url) = 0;
    // Loads the text as a page whose address is `baseURL`. Such a load is not reported to the listener.
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual std::string currentURL() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    // Empty gives the default.
    virtual void setUserAgent(const std::string& agent) = 0;

    // The page's object "vexel" calls the listener for these names in the page's own frame, in this document and in
    // every later one; other names do nothing.
    virtual void setHandlerNames(const std::vector<std::string>& names) = 0;

    // Runs the script in the page and calls `done` later with its value as text; none when it threw or its value is
    // undefined.
    virtual void evaluate(const std::string& script, std::function<void(std::optional<std::string>)> done) = 0;
};

// WebKit draws its pages in its own processes, so a web view cannot draw itself into a picture when asked. It keeps
// the last picture it took of its page on its widget, under this key, as a cairo image surface, and the window draws
// that in its place.
inline constexpr char kZKViewPictureKey[] = "vexel-view-picture";

// The plug-in's one export.
using ZKWebViewCreateFunction = ZKWebView*(ZKWebViewListener& listener);
inline constexpr char kZKWebViewCreateName[] = "ZKWebViewCreate";
inline constexpr char kZKWebViewFileName[] = "libvexel-webkit.so";

// Opens the plug-in on the first call. Null, with the reason in `failure`, when there is no display or the plug-in
// cannot be loaded.
std::unique_ptr<ZKWebView> ZKPlatformCreateWebView(ZKWebViewListener& listener, std::string& failure);
