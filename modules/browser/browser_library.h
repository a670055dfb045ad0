// The browser library: web pages in the views of widgets. A browser comes from a factory of the table, shows its page
// in a native view, navigates, runs JavaScript, and tells its handlers what it loads and what the page calls. Its C
// functions, the ZKBrowser family, are exported by name for the builder language. Everything here belongs to the main
// thread.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKBrowser;
class ZKBrowserList;
class ZKBrowserDictionary;

// The base of every object of the library: a count of references that starts at 1; the last release destroys it.
class ZKBrowserRefCounted {
public:
    virtual ~ZKBrowserRefCounted() = default;
    ZKBrowserRefCounted() = default;
    ZKBrowserRefCounted(const ZKBrowserRefCounted&) = delete;
    ZKBrowserRefCounted& operator=(const ZKBrowserRefCounted&) = delete;

    virtual void destroy() { delete this; }
    void retain() { ++m_references; }
    void release();

private:
    uint32_t m_references = 1;
};

// The names and values of these are part of the interface.
enum ZKBrowserProperty : int32_t {
    kZKBrowserPropertyVerticalScrollbarEnabled = 0,
    kZKBrowserPropertyHorizontalScrollbarEnabled = 1,
    kZKBrowserPropertyAllowNewWindows = 2,
    kZKBrowserPropertyEnableContextMenu = 3,
    kZKBrowserPropertyUrl = 4,
    kZKBrowserPropertyHtmlText = 5,
    kZKBrowserPropertyUserAgent = 6,
    // The names of the page's JavaScript handlers, one to a line.
    kZKBrowserPropertyJavaScriptHandlers = 7,
};

enum ZKBrowserRequestType : int32_t {
    kZKBrowserRequestTypeNavigate = 0,
    kZKBrowserRequestTypeDocumentLoad = 1,
};

enum ZKBrowserRequestState : int32_t {
    kZKBrowserRequestStateBegin = 0,
    kZKBrowserRequestStateComplete = 1,
    kZKBrowserRequestStateFailed = 2,
    kZKBrowserRequestStateUnhandled = 3,
};

// Pixels, in the coordinates of the parent view.
struct ZKBrowserRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Told, in this order, of the browser's navigations and document loads. `inFrame` is true for a frame other than
// the page's own.
class ZKBrowserEventHandler : public ZKBrowserRefCounted {
public:
    virtual void onNavigationBegin(ZKBrowser&, bool inFrame, const char* url) = 0;
    virtual void onNavigationComplete(ZKBrowser&, bool inFrame, const char* url) = 0;
    virtual void onNavigationFailed(ZKBrowser&, bool inFrame, const char* url, const char* error) = 0;
    virtual void onDocumentLoadBegin(ZKBrowser&, bool inFrame, const char* url) = 0;
    virtual void onDocumentLoadComplete(ZKBrowser&, bool inFrame, const char* url) = 0;
    virtual void onDocumentLoadFailed(ZKBrowser&, bool inFrame, const char* url, const char* error) = 0;
    virtual void onNavigationRequestUnhandled(ZKBrowser&, bool inFrame, const char* url) = 0;
};

// Told of the page's calls of its JavaScript handlers; the arguments are borrowed for the call.
class ZKBrowserJavaScriptHandler : public ZKBrowserRefCounted {
public:
    virtual void onJavaScriptCall(ZKBrowser&, const char* handler, ZKBrowserList* arguments) = 0;
};

// One browser. Strings handed out are copies that the caller frees with ZKCStringFree.
class ZKBrowser : public ZKBrowserRefCounted {
public:
    ~ZKBrowser() override;

    // The handler is retained; the one it replaces is released.
    void setEventHandler(ZKBrowserEventHandler* handler);
    void setJavaScriptHandler(ZKBrowserJavaScriptHandler* handler);

    virtual void* getNativeLayer() = 0;
    virtual bool getRect(ZKBrowserRect& rect) = 0;
    virtual bool setRect(const ZKBrowserRect& rect) = 0;
    virtual bool getBoolProperty(ZKBrowserProperty property, bool& value) = 0;
    virtual bool setBoolProperty(ZKBrowserProperty property, bool value) = 0;
    virtual bool getStringProperty(ZKBrowserProperty property, char*& value) = 0;
    virtual bool setStringProperty(ZKBrowserProperty property, const char* value) = 0;
    virtual bool goBack() = 0;
    virtual bool goForward() = 0;
    virtual bool goToURL(const char* url) = 0;
    virtual bool evaluateJavaScript(const char* script, char*& result) = 0;

    // What implementations call to tell the handlers.
    void onNavigationBegin(bool inFrame, const char* url);
    void onNavigationComplete(bool inFrame, const char* url);
    void onNavigationFailed(bool inFrame, const char* url, const char* error);
    void onDocumentLoadBegin(bool inFrame, const char* url);
    void onDocumentLoadComplete(bool inFrame, const char* url);
    void onDocumentLoadFailed(bool inFrame, const char* url, const char* error);
    void onNavigationRequestUnhandled(bool inFrame, const char* url);
    void onJavaScriptCall(const char* handler, ZKBrowserList* arguments);

private:
    ZKBrowserEventHandler* m_eventHandler = nullptr;
    ZKBrowserJavaScriptHandler* m_javaScriptHandler = nullptr;
};

class ZKBrowserFactory : public ZKBrowserRefCounted {
public:
    // The new browser has one reference.
    virtual bool createBrowser(void* display, void* parentView, ZKBrowser*& result) = 0;
};

using ZKBrowserRef = ZKBrowser*;
using ZKBrowserFactoryRef = ZKBrowserFactory*;
using ZKBrowserListRef = ZKBrowserList*;
using ZKBrowserDictionaryRef = ZKBrowserDictionary*;

using ZKBrowserRequestCallback = void (*)(void* context, ZKBrowserRef browser, ZKBrowserRequestType type,
                                          ZKBrowserRequestState state, bool inFrame, const char* url,
                                          const char* error);
using ZKBrowserJavaScriptCallback = void (*)(void* context, ZKBrowserRef browser, const char* handler,
                                             ZKBrowserListRef arguments);
// The host's wait, which runs its event loop until something happens or the break-wait function is called. It answers
// false when whatever waits should give up.
using ZKBrowserWaitFunction = bool (*)();
using ZKBrowserBreakWaitFunction = void (*)();
using ZKBrowserRunloopCallback = void (*)(void* context);
using ZKBrowserAllocator = bool (*)(size_t size, void** block);
using ZKBrowserDeallocator = void (*)(void* block);
using ZKBrowserReallocator = bool (*)(void* block, size_t size, void** newBlock);

// The memory hooks, through which the library's own arrays and records are made.
bool ZKBrowserMemoryAllocate(size_t size, void*& block);
void ZKBrowserMemoryDeallocate(void* block);
bool ZKBrowserMemoryReallocate(void* block, size_t size, void*& newBlock);

// For implementations: actions that the host's event loop runs, and the host's wait.
bool ZKBrowserRunloopActionAdd(ZKBrowserRunloopCallback callback, void* context);
void ZKBrowserRunloopActionRemove(ZKBrowserRunloopCallback callback, void* context);
// False when the host gives the wait up; true when no wait function is set.
bool ZKBrowserLibraryWait();
void ZKBrowserLibraryBreakWait();

ZK_EXPORT bool ZKBrowserLibraryInitialize();
ZK_EXPORT void ZKBrowserLibraryFinalize();
ZK_EXPORT void ZKBrowserLibrarySetWaitFunction(ZKBrowserWaitFunction function);
ZK_EXPORT void ZKBrowserLibrarySetBreakWaitFunction(ZKBrowserBreakWaitFunction function);
ZK_EXPORT bool ZKBrowserLibraryGetRunloopCallback(ZKBrowserRunloopCallback* callback, void** context);
ZK_EXPORT void ZKBrowserRunloopRun(void* context);
ZK_EXPORT void ZKBrowserLibrarySetAllocator(ZKBrowserAllocator allocator);
ZK_EXPORT void ZKBrowserLibrarySetDeallocator(ZKBrowserDeallocator deallocator);
ZK_EXPORT void ZKBrowserLibrarySetReallocator(ZKBrowserReallocator reallocator);

// A null or empty name, or "default", answers the first factory of the table that can be made.
ZK_EXPORT bool ZKBrowserFactoryGet(const char* name, ZKBrowserFactoryRef* factory);
ZK_EXPORT bool ZKBrowserFactoryCreateBrowser(ZKBrowserFactoryRef factory, void* display, void* parentView,
                                             ZKBrowserRef* browser);

ZK_EXPORT ZKBrowserRef ZKBrowserRetain(ZKBrowserRef browser);
ZK_EXPORT void ZKBrowserRelease(ZKBrowserRef browser);
ZK_EXPORT void* ZKBrowserGetNativeLayer(ZKBrowserRef browser);
ZK_EXPORT bool ZKBrowserGetRect(ZKBrowserRef browser, ZKBrowserRect* rect);
ZK_EXPORT bool ZKBrowserSetRect(ZKBrowserRef browser, const ZKBrowserRect* rect);
ZK_EXPORT bool ZKBrowserGetBoolProperty(ZKBrowserRef browser, int32_t property, bool* value);
ZK_EXPORT bool ZKBrowserSetBoolProperty(ZKBrowserRef browser, int32_t property, bool value);
ZK_EXPORT bool ZKBrowserGetStringProperty(ZKBrowserRef browser, int32_t property, char** value);
ZK_EXPORT bool ZKBrowserSetStringProperty(ZKBrowserRef browser, int32_t property, const char* value);
ZK_EXPORT bool ZKBrowserGoBack(ZKBrowserRef browser);
ZK_EXPORT bool ZKBrowserGoForward(ZKBrowserRef browser);
ZK_EXPORT bool ZKBrowserGoToURL(ZKBrowserRef browser, const char* url);
ZK_EXPORT bool ZKBrowserEvaluateJavaScript(ZKBrowserRef browser, const char* script, char** result);
// A null callback takes the handler away.
ZK_EXPORT bool ZKBrowserSetRequestHandler(ZKBrowserRef browser, ZKBrowserRequestCallback callback, void* context);
ZK_EXPORT bool ZKBrowserSetJavaScriptHandler(ZKBrowserRef browser, ZKBrowserJavaScriptCallback callback, void* context);
