// The browser widget's native half. Each widget keeps a record of what its script set, makes its browser when its card
// opens and lets it go when the card closes; what the browser reports is posted to the widget as messages.
#include "modules/browser/browser_widget.h"

#include "foundation/array.h"
#include "foundation/foreign.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "modules/browser/browser_library.h"
#include "modules/browser/browser_module.h"
#include "modules/browser/browser_values.h"
#include "modules/canvas/canvas_functions.h"
#include "modules/engine/engine_functions.h"
#include "modules/widget/widget_functions.h"
#include "platform/core/desktop.h"
#include "runloop/display_connection.h"
#include "support/c_strings.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"

#include <iterator>
#include <memory>
#include <new>

namespace {

// What the widget paints in place of a page, and what `do` answers, when it cannot show one.
constexpr char kCannotShow[] = "The browser cannot show a page without a display.";
constexpr char kNoWebEngine[] = "The browser cannot show a page without a web engine.";
constexpr char kWithheld[] = "The browser cannot show a page in secure mode.";
// Of the canvas's alignments in each direction, -1 before, 0 in the middle and 1 after.
constexpr int32_t kMiddle = 0;

// The messages that the widget's script is sent, by the browser's request type and state.
constexpr const char* kNavigationMessages[] = {"browserNavigateBegin", "browserNavigateComplete",
                                               "browserNavigateFailed", "browserUnhandledLoadRequest"};
constexpr const char* kDocumentMessages[] = {"browserDocumentLoadBegin", "browserDocumentLoadComplete",
                                             "browserDocumentLoadFailed", nullptr};
constexpr const char* kFrameMessages[] = {"browserFrameDocumentLoadBegin", "browserFrameDocumentLoadComplete",
                                          "browserFrameDocumentLoadFailed", nullptr};

struct BrowserWidget {
    ZKBrowserRef browser = nullptr;
    // The widget, as a script object that lets go of the control when it is deleted.
    ZKRef<ZKValueRef> target;
    std::string url;
    std::string htmlText;
    std::string userAgent;
    std::string javaScriptHandlers;
    // Why the widget shows no page, or null while it can show one.
    const char* cannotShow = nullptr;
};

BrowserWidget* widgetOf(void* state)
{
    return static_cast<BrowserWidget*>(state);
}

void post(BrowserWidget& widget, const char* message, ZKProperListRef arguments)
{
    ZKRef<ZKStringRef> name;
    if (widget.target && ZKStringCreateWithCString(message, name.out()))
        ZKEngineExecPostToScriptObjectWithArguments(name, widget.target, arguments);
}

ZKRef<ZKProperListRef> texts(std::initializer_list<const char*> items)
{
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return nullptr;
    for (const char* item : items) {
        ZKRef<ZKStringRef> text = ZKStringFromUTF8(item ? item : "");
        if (!text || !ZKProperListPushElementOntoBack(list, reinterpret_cast<ZKValueRef>(text.get())))
            return nullptr;
    }
    return list;
}

void heardRequest(void* context, ZKBrowserRef, ZKBrowserRequestType type, ZKBrowserRequestState state, bool inFrame,
                  const char* url, const char* error)
{
    const auto& messages = type == kZKBrowserRequestTypeNavigate ? kNavigationMessages
                           : inFrame                             ? kFrameMessages
                                                                 : kDocumentMessages;
    const char* message = state >= 0 && size_t(state) < std::size(messages) ? messages[state] : nullptr;
    if (!message)
        return;
    ZKRef<ZKProperListRef> arguments = state == kZKBrowserRequestStateFailed ? texts({url, error}) : texts({url});
    if (arguments)
        post(*widgetOf(context), message, arguments);
}

// The page's call becomes a message of the handler's name with the call's arguments; null ones are empty. A call
// whose arguments the page could not hand over comes with no list, and reaches the script without them.
void heardCall(void* context, ZKBrowserRef, const char* handler, ZKBrowserListRef arguments)
{
    ZKRef<ZKProperListRef> values;
    if (!arguments ? !ZKProperListCreate(nullptr, 0, values.out())
                   : !ZKBrowserListToValues(arguments, ZKBrowserNoneElement::Nothing, values.out()))
        return;
    post(*widgetOf(context), handler, values);
}

bool setString(BrowserWidget& widget, ZKBrowserProperty property, const std::string& value)
{
    return widget.browser && ZKBrowserSetStringProperty(widget.browser, property, value.c_str());
}

std::string getString(BrowserWidget& widget, ZKBrowserProperty property)
{
    char* text = nullptr;
    if (!widget.browser || !ZKBrowserGetStringProperty(widget.browser, property, &text))
        return {};
    std::string value = text ? text : "";
    ZKCStringFree(text);
    return value;
}

// Gives the new browser what the script set before it was there.
void applySettings(BrowserWidget& widget)
{
    if (!widget.userAgent.empty())
        setString(widget, kZKBrowserPropertyUserAgent, widget.userAgent);
    if (!widget.javaScriptHandlers.empty())
        setString(widget, kZKBrowserPropertyJavaScriptHandlers, widget.javaScriptHandlers);
    if (!widget.url.empty())
        ZKBrowserGoToURL(widget.browser, widget.url.c_str());
    else if (!widget.htmlText.empty())
        setString(widget, kZKBrowserPropertyHtmlText, widget.htmlText);
}

// A page's own processes reach the network and the disk whatever the page asks, and so does its JavaScript: while
// secure mode withholds either, no page is made.
bool mayShowPages()
{
    return ZKSecureModeCanAccessNetwork() && ZKSecureModeCanAccessDisk();
}

void openBrowser(BrowserWidget& widget)
{
    if (!mayShowPages()) {
        widget.cannotShow = kWithheld;
        ZKWidgetExecRedrawAll();
        return;
    }
    ZKBrowserModuleInit();
    ZKBrowserFactoryRef factory = nullptr;
    void* display = nullptr;
    void* parent = nullptr;
    ZKWidgetGetMyStackNativeDisplay(&display);
    ZKWidgetGetMyStackNativeView(&parent);
    if (!ZKBrowserFactoryGet(nullptr, &factory) ||
        !ZKBrowserFactoryCreateBrowser(factory, display, parent, &widget.browser)) {
        // With a display, what is missing is the web view's plug-in or the WebKit that it opens.
        widget.cannotShow = ZKPlatformIsDesktopOpen() ? kNoWebEngine : kCannotShow;
        ZKWidgetExecRedrawAll();
        return;
    }
    widget.cannotShow = nullptr;
    ZKBrowserSetRequestHandler(widget.browser, heardRequest, &widget);
    ZKBrowserSetJavaScriptHandler(widget.browser, heardCall, &widget);
    applySettings(widget);
    ZKWidgetSetMyNativeLayer(ZKBrowserGetNativeLayer(widget.browser));
}

void closeBrowser(BrowserWidget& widget)
{
    if (!widget.browser)
        return;
    ZKWidgetSetMyNativeLayer(nullptr);
    ZKBrowserSetRequestHandler(widget.browser, nullptr, nullptr);
    ZKBrowserSetJavaScriptHandler(widget.browser, nullptr, nullptr);
    ZKBrowserRelease(std::exchange(widget.browser, nullptr));
}

std::string textOf(ZKStringRef string)
{
    return string ? ZKStringToStdUTF8(string) : std::string();
}

ZKStringRef newString(const std::string& text)
{
    return ZKStringFromUTF8(text).release();
}

} // namespace

ZK_EXPORT void ZKBrowserWidgetCreate(void** state)
{
    *state = new (std::nothrow) BrowserWidget;
}

ZK_EXPORT void ZKBrowserWidgetDestroy(void* state)
{
    if (BrowserWidget* widget = widgetOf(state)) {
        closeBrowser(*widget);
        delete widget;
    }
}

ZK_EXPORT void ZKBrowserWidgetOpen(void* state)
{
    BrowserWidget* widget = widgetOf(state);
    if (!widget || widget->browser)
        return;
    ZKRef<ZKValueRef> target;
    ZKWidgetGetMyScriptObject(&target.out());
    widget->target = target;
    openBrowser(*widget);
}

ZK_EXPORT void ZKBrowserWidgetClose(void* state)
{
    if (BrowserWidget* widget = widgetOf(state))
        closeBrowser(*widget);
}

// The page covers the widget; only a widget that cannot show one paints, to say so.
ZK_EXPORT void ZKBrowserWidgetPaint(void* state)
{
    BrowserWidget* widget = widgetOf(state);
    if (!widget || !widget->cannotShow)
        return;
    double width = 0;
    double height = 0;
    ZKWidgetGetMyWidth(&width);
    ZKWidgetGetMyHeight(&height);
    ZKRef<ZKValueRef> canvas;
    ZKRef<ZKValueRef> bounds;
    ZKRef<ZKValueRef> color;
    ZKRef<ZKValueRef> paint;
    ZKCanvasThisCanvas(&canvas.out());
    ZKCanvasRectangleMakeWithLTRB(0, 0, float(width), float(height), &bounds.out());
    ZKCanvasColorMakeRGBA(0.3f, 0.3f, 0.3f, 1, &color.out());
    ZKCanvasSolidPaintMakeWithColor(color, &paint.out());
    ZKRef<ZKStringRef> text = ZKStringFromUTF8(widget->cannotShow);
    if (!canvas || !bounds || !paint || !text)
        return;
    ZKCanvasSetPaint(paint, canvas);
    int32_t centred = 0;
    ZKCanvasAlignmentEvaluate(kMiddle, kMiddle, &centred);
    ZKCanvasFillTextAligned(text, centred, bounds, canvas);
}

// The value of the script's last expression as text goes into the result; a widget without a page says why not.
ZK_EXPORT void ZKBrowserWidgetDo(void* state, ZKStringRef script)
{
    BrowserWidget* widget = widgetOf(state);
    if (!widget || !widget->browser) {
        ZKResultSetText(widget && widget->cannotShow ? widget->cannotShow : kCannotShow);
        return;
    }
    char* answer = nullptr;
    if (!ZKBrowserEvaluateJavaScript(widget->browser, textOf(script).c_str(), &answer)) {
        ZKResultClear();
        return;
    }
    ZKRef<ZKStringRef> value = ZKStringFromUTF8(answer);
    ZKCStringFree(answer);
    ZKResultSetValue(reinterpret_cast<ZKValueRef>(value.get()));
}

ZK_EXPORT void ZKBrowserWidgetGo(void* state, bool forward)
{
    BrowserWidget* widget = widgetOf(state);
    if (widget && widget->browser)
        forward ? ZKBrowserGoForward(widget->browser) : ZKBrowserGoBack(widget->browser);
}

ZK_EXPORT ZKStringRef ZKBrowserWidgetGetProperty(void* state, int32_t property)
{
    BrowserWidget* widget = widgetOf(state);
    if (!widget)
        return newString({});
    switch (property) {
    case kZKBrowserPropertyUrl:
        return newString(widget->browser ? getString(*widget, kZKBrowserPropertyUrl) : widget->url);
    case kZKBrowserPropertyHtmlText:
        return newString(widget->browser ? getString(*widget, kZKBrowserPropertyHtmlText) : widget->htmlText);
    case kZKBrowserPropertyUserAgent:
        return newString(widget->userAgent);
    case kZKBrowserPropertyJavaScriptHandlers:
        return newString(widget->javaScriptHandlers);
    default:
        return newString({});
    }
}

// Setting the URL goes there; setting the text shows it. Either replaces the other.
ZK_EXPORT void ZKBrowserWidgetSetProperty(void* state, int32_t property, ZKStringRef value)
{
    BrowserWidget* widget = widgetOf(state);
    if (!widget)
        return;
    const std::string text = textOf(value);
    switch (property) {
    case kZKBrowserPropertyUrl:
        widget->url = text;
        widget->htmlText.clear();
        if (widget->browser)
            ZKBrowserGoToURL(widget->browser, text.c_str());
        return;
    case kZKBrowserPropertyHtmlText:
        widget->htmlText = text;
        widget->url.clear();
        setString(*widget, kZKBrowserPropertyHtmlText, text);
        return;
    case kZKBrowserPropertyUserAgent:
        widget->userAgent = text;
        setString(*widget, kZKBrowserPropertyUserAgent, text);
        return;
    case kZKBrowserPropertyJavaScriptHandlers:
        widget->javaScriptHandlers = text;
        setString(*widget, kZKBrowserPropertyJavaScriptHandlers, text);
        return;
    default:
        return;
    }
}

// The state kept in the stack: what the script set, not what the page has become.
ZK_EXPORT void ZKBrowserWidgetSave(void* state, ZKArrayRef* result)
{
    BrowserWidget* widget = widgetOf(state);
    ZKRef<ZKArrayRef> array;
    if (!widget || !ZKArrayCreateMutable(array.out()))
        return;
    const std::pair<const char*, const std::string*> entries[] = {{"url", &widget->url},
                                                                  {"htmlText", &widget->htmlText},
                                                                  {"userAgent", &widget->userAgent},
                                                                  {"javaScriptHandlers", &widget->javaScriptHandlers}};
    for (const auto& [key, text] : entries) {
        ZKRef<ZKNameRef> name = ZKNameFromString(ZKStringFromUTF8(key));
        ZKRef<ZKStringRef> value = ZKStringFromUTF8(*text);
        if (!name || !value ||
            !ZKArrayStoreValue(array, ZKKeyCase::Insensitive, name, reinterpret_cast<ZKValueRef>(value.get())))
            return;
    }
    *result = array.release();
}

ZK_EXPORT void ZKBrowserWidgetLoad(void* state, ZKArrayRef saved)
{
    BrowserWidget* widget = widgetOf(state);
    if (!widget || !saved)
        return;
    const std::pair<const char*, std::string*> entries[] = {{"url", &widget->url},
                                                            {"htmlText", &widget->htmlText},
                                                            {"userAgent", &widget->userAgent},
                                                            {"javaScriptHandlers", &widget->javaScriptHandlers}};
    for (const auto& [key, text] : entries) {
        ZKRef<ZKNameRef> name = ZKNameFromString(ZKStringFromUTF8(key));
        ZKValueRef value = nullptr;
        if (name && ZKArrayFetchValue(saved, ZKKeyCase::Insensitive, name, value))
            *text = textOf(ZKValueAs<ZKStringRef>(value));
    }
}
