// The browser library's C interface: its factory table, its browsers and the run-loop actions that call their handlers.
#include "modules/browser/browser_library.h"

#include "modules/browser/browser_values.h"
#include "modules/browser/web_view_browser.h"
#include "support/c_strings.h"
#include "support/global.h"

#include <cstdlib>
#include <new>

namespace {

// A record of the run-loop list, which the allocate hook makes.
struct ZKBrowserRunloopAction {
    // The callback and its context together identify a record; the same function with another
    // context is a separate action.
    ZKBrowserRunloopCallback callback;
    void* context;
    // How many adds of the pair are still to be matched by a remove. The record goes when this
    // reaches 0.
    uint32_t references;
    // Set when the last reference goes during a run. From then on the record is neither called nor
    // found; it stays in the list just so that walks under way can still follow its `next`.
    bool removed;
    ZKBrowserRunloopAction* next;
};

// One row of the factory table. `instance` stays null until the factory is first asked for, and
// then holds the table's own reference until the library is finalized.
struct FactoryEntry {
    const char* name;
    ZKBrowserFactory* instance;
    ZKBrowserFactory* (*create)();
};

// The last entry, with no name, ends the table.
using ZKBrowserFactoryTable = FactoryEntry[2];

// Fits malloc to the hook's form, in which the block goes out through a pointer and the result
// tells of success.
bool defaultAllocate(size_t size, void** block)
{
    *block = std::malloc(size);
    return *block != nullptr;
}

// When realloc fails, the old block remains valid and still belongs to the caller, though
// `newBlock` is set to null. A caller must therefore keep its old pointer until it has seen the
// result.
bool defaultReallocate(void* block, size_t size, void** newBlock)
{
    *newBlock = std::realloc(block, size);
    return *newBlock != nullptr;
}

// The state that all the functions below share. The three memory hooks work as a set: a block is
// freed by whichever deallocator is installed at that time, not by the one that matched its
// allocator, so they have to be changed together and before any block is made.
struct BrowserLibraryState {
    ZKBrowserAllocator allocate = defaultAllocate;
    ZKBrowserDeallocator deallocate = std::free;
    ZKBrowserReallocator reallocate = defaultReallocate;
    ZKBrowserWaitFunction wait = nullptr;
    ZKBrowserBreakWaitFunction breakWait = nullptr;
    // Newest first.
    ZKBrowserRunloopAction* actions = nullptr;
    // How many runs of the list are under way; while one is, removed records stay linked.
    uint32_t runs = 0;
    // The order counts: a request for the default factory tries the entries from the top.
    ZKBrowserFactoryTable factories = {{"WebView", nullptr, ZKWebViewBrowserFactoryCreate},
                                       {nullptr, nullptr, nullptr}};
};

ZK_GLOBAL BrowserLibraryState gBrowserLibrary;

// Passes over removed records, so a pair that is added again during the run that removed it gets a
// fresh record instead of reviving the old one.
ZKBrowserRunloopAction* findAction(ZKBrowserRunloopCallback callback, void* context)
{
    for (ZKBrowserRunloopAction* action = gBrowserLibrary.actions; action; action = action->next) {
        if (!action->removed && action->callback == callback && action->context == context)
            return action;
    }
    return nullptr;
}

void unlink(ZKBrowserRunloopAction* action)
{
    // Walks the links rather than the records, so that the head of the list needs no case of its
    // own. The record must be in the list, since the loop has no check for its end.
    ZKBrowserRunloopAction** link = &gBrowserLibrary.actions;
    while (*link != action)
        link = &(*link)->next;
    *link = action->next;
    // The record has a trivial destructor, so handing back its memory is enough to end it.
    ZKBrowserMemoryDeallocate(action);
}

bool instantiate(FactoryEntry& entry)
{
    // A factory that could not be made leaves the entry null, so the next request tries again.
    if (!entry.instance)
        entry.instance = entry.create();
    return entry.instance != nullptr;
}

// The request callback with its context, as an event handler.
class ZKBrowserRequestHandlerAdapter final : public ZKBrowserEventHandler {
public:
    // The context is borrowed: it is handed back with each call and not freed when the adapter
    // goes.
    ZKBrowserRequestHandlerAdapter(ZKBrowserRequestCallback callback, void* context)
        : m_callback(callback), m_context(context)
    {}

    void onNavigationBegin(ZKBrowser& browser, bool inFrame, const char* url) override
    {
        call(browser, kZKBrowserRequestTypeNavigate, kZKBrowserRequestStateBegin, inFrame, url, nullptr);
    }
    void onNavigationComplete(ZKBrowser& browser, bool inFrame, const char* url) override
    {
        call(browser, kZKBrowserRequestTypeNavigate, kZKBrowserRequestStateComplete, inFrame, url, nullptr);
    }
    void onNavigationFailed(ZKBrowser& browser, bool inFrame, const char* url, const char* error) override
    {
        call(browser, kZKBrowserRequestTypeNavigate, kZKBrowserRequestStateFailed, inFrame, url, error);
    }
    void onDocumentLoadBegin(ZKBrowser& browser, bool inFrame, const char* url) override
    {
        call(browser, kZKBrowserRequestTypeDocumentLoad, kZKBrowserRequestStateBegin, inFrame, url, nullptr);
    }
    void onDocumentLoadComplete(ZKBrowser& browser, bool inFrame, const char* url) override
    {
        call(browser, kZKBrowserRequestTypeDocumentLoad, kZKBrowserRequestStateComplete, inFrame, url, nullptr);
    }
    void onDocumentLoadFailed(ZKBrowser& browser, bool inFrame, const char* url, const char* error) override
    {
        call(browser, kZKBrowserRequestTypeDocumentLoad, kZKBrowserRequestStateFailed, inFrame, url, error);
    }
    void onNavigationRequestUnhandled(ZKBrowser& browser, bool inFrame, const char* url) override
    {
        // An unhandled request is reported as a state of the navigate type; document loads have no
        // such state.
        call(browser, kZKBrowserRequestTypeNavigate, kZKBrowserRequestStateUnhandled, inFrame, url, nullptr);
    }

private:
    void call(ZKBrowser& browser, ZKBrowserRequestType type, ZKBrowserRequestState state, bool inFrame, const char* url,
              const char* error)
    {
        // The callback needs no null check, because ZKBrowserSetRequestHandler makes an adapter
        // just for a callback that is not null.
        m_callback(m_context, &browser, type, state, inFrame, url, error);
    }

    ZKBrowserRequestCallback m_callback;
    void* m_context;
};

class ZKBrowserJavaScriptHandlerAdapter final : public ZKBrowserJavaScriptHandler {
public:
    ZKBrowserJavaScriptHandlerAdapter(ZKBrowserJavaScriptCallback callback, void* context)
        : m_callback(callback), m_context(context)
    {}

    void onJavaScriptCall(ZKBrowser& browser, const char* handler, ZKBrowserList* arguments) override
    {
        m_callback(m_context, &browser, handler, arguments);
    }

private:
    ZKBrowserJavaScriptCallback m_callback;
    void* m_context;
};

// Retains the new one before releasing the old, which may be the same.
template <typename Handler>
void replace(Handler*& slot, Handler* handler)
{
    // If the slot already holds this handler with one reference, the count goes from 1 to 2 and
    // back to 1. The other order would destroy the handler and then store it.
    if (handler)
        handler->retain();
    if (slot)
        slot->release();
    slot = handler;
}

} // namespace

void ZKBrowserRefCounted::release()
{
    // The last reference is not counted down: the count is still 1 while destroy() runs. By
    // default that deletes the object, so no member may be touched afterwards.
    if (m_references <= 1) {
        destroy();
        return;
    }
    --m_references;
}

// Browsers

ZKBrowser::~ZKBrowser()
{
    // Gives up the browser's references to its handlers. The cast is there because the template
    // cannot deduce the handler type from a bare nullptr.
    replace(m_eventHandler, static_cast<ZKBrowserEventHandler*>(nullptr));
    replace(m_javaScriptHandler, static_cast<ZKBrowserJavaScriptHandler*>(nullptr));
}

void ZKBrowser::setEventHandler(ZKBrowserEventHandler* handler)
{
    replace(m_eventHandler, handler);
}

void ZKBrowser::setJavaScriptHandler(ZKBrowserJavaScriptHandler* handler)
{
    replace(m_javaScriptHandler, handler);
}

void ZKBrowser::onNavigationBegin(bool inFrame, const char* url)
{
    // Without a handler the event is dropped, here and in the functions that follow; nothing is
    // kept for a handler set later.
    if (m_eventHandler)
        m_eventHandler->onNavigationBegin(*this, inFrame, url);
}

void ZKBrowser::onNavigationComplete(bool inFrame, const char* url)
{
    if (m_eventHandler)
        m_eventHandler->onNavigationComplete(*this, inFrame, url);
}

void ZKBrowser::onNavigationFailed(bool inFrame, const char* url, const char* error)
{
    if (m_eventHandler)
        m_eventHandler->onNavigationFailed(*this, inFrame, url, error);
}

void ZKBrowser::onDocumentLoadBegin(bool inFrame, const char* url)
{
    if (m_eventHandler)
        m_eventHandler->onDocumentLoadBegin(*this, inFrame, url);
}

void ZKBrowser::onDocumentLoadComplete(bool inFrame, const char* url)
{
    if (m_eventHandler)
        m_eventHandler->onDocumentLoadComplete(*this, inFrame, url);
}

void ZKBrowser::onDocumentLoadFailed(bool inFrame, const char* url, const char* error)
{
    if (m_eventHandler)
        m_eventHandler->onDocumentLoadFailed(*this, inFrame, url, error);
}

void ZKBrowser::onNavigationRequestUnhandled(bool inFrame, const char* url)
{
    if (m_eventHandler)
        m_eventHandler->onNavigationRequestUnhandled(*this, inFrame, url);
}

void ZKBrowser::onJavaScriptCall(const char* handler, ZKBrowserList* arguments)
{
    if (m_javaScriptHandler)
        m_javaScriptHandler->onJavaScriptCall(*this, handler, arguments);
}

// Memory hooks

bool ZKBrowserMemoryAllocate(size_t size, void*& block)
{
    return gBrowserLibrary.allocate(size, &block);
}

void ZKBrowserMemoryDeallocate(void* block)
{
    gBrowserLibrary.deallocate(block);
}

bool ZKBrowserMemoryReallocate(void* block, size_t size, void*& newBlock)
{
    return gBrowserLibrary.reallocate(block, size, &newBlock);
}

ZK_EXPORT void ZKBrowserLibrarySetAllocator(ZKBrowserAllocator allocator)
{
    // Null brings back the default, as it does for the other two hooks.
    gBrowserLibrary.allocate = allocator ? allocator : defaultAllocate;
}

ZK_EXPORT void ZKBrowserLibrarySetDeallocator(ZKBrowserDeallocator deallocator)
{
    gBrowserLibrary.deallocate = deallocator ? deallocator : std::free;
}

ZK_EXPORT void ZKBrowserLibrarySetReallocator(ZKBrowserReallocator reallocator)
{
    gBrowserLibrary.reallocate = reallocator ? reallocator : defaultReallocate;
}

// Run-loop actions and waits

bool ZKBrowserRunloopActionAdd(ZKBrowserRunloopCallback callback, void* context)
{
    // Adding a pair twice gives one record with two references: it is called once per run, and
    // takes two removes to go.
    if (ZKBrowserRunloopAction* action = findAction(callback, context)) {
        ++action->references;
        return true;
    }
    void* block = nullptr;
    if (!ZKBrowserMemoryAllocate(sizeof(ZKBrowserRunloopAction), block))
        return false;
    // The new record goes in at the head, behind any walk in progress, so an action added by a
    // callback is first called in the next run to start.
    gBrowserLibrary.actions = new (block) ZKBrowserRunloopAction{callback, context, 1, false, gBrowserLibrary.actions};
    return true;
}

void ZKBrowserRunloopActionRemove(ZKBrowserRunloopCallback callback, void* context)
{
    ZKBrowserRunloopAction* action = findAction(callback, context);
    // The count is compared before it is lowered: from 2 it drops to 1 and the action stays, from
    // 1 it drops to 0 and the code goes on to take the record out. An unknown pair is ignored.
    if (!action || action->references-- > 1)
        return;
    // A walk may be standing on this record or have it saved as its next one, so freeing it now
    // would leave that walk with a dangling pointer.
    if (gBrowserLibrary.runs > 0)
        action->removed = true;
    else
        unlink(action);
}

ZK_EXPORT void ZKBrowserRunloopRun(void*)
{
    // Counts rather than flags, because a callback may itself run the list again, for instance by
    // waiting in the host's event loop.
    ++gBrowserLibrary.runs;
    for (ZKBrowserRunloopAction* action = gBrowserLibrary.actions; action;) {
        // Read before the record can be freed by unlink. It stays valid through the callback too:
        // removes just mark records while a run is under way, and a nested run, with a count of 2
        // or more, unlinks none.
        ZKBrowserRunloopAction* next = action->next;
        // Records removed in an earlier run are unlinked now; those removed in this one wait for the next run.
        if (action->removed && gBrowserLibrary.runs == 1)
            unlink(action);
        else if (!action->removed)
            action->callback(action->context);
        // A record that a callback removes further down the list is unlinked when this outermost
        // walk reaches it; one that is already passed, or that removes itself, stays linked until
        // a later run.
        action = next;
    }
    --gBrowserLibrary.runs;
}

bool ZKBrowserLibraryWait()
{
    // Without a wait function this returns at once, so a caller that loops until something happens
    // goes round without a pause.
    return gBrowserLibrary.wait ? gBrowserLibrary.wait() : true;
}

void ZKBrowserLibraryBreakWait()
{
    if (gBrowserLibrary.breakWait)
        gBrowserLibrary.breakWait();
}

ZK_EXPORT void ZKBrowserLibrarySetWaitFunction(ZKBrowserWaitFunction function)
{
    gBrowserLibrary.wait = function;
}

ZK_EXPORT void ZKBrowserLibrarySetBreakWaitFunction(ZKBrowserBreakWaitFunction function)
{
    gBrowserLibrary.breakWait = function;
}

ZK_EXPORT bool ZKBrowserLibraryGetRunloopCallback(ZKBrowserRunloopCallback* callback, void** context)
{
    if (!callback || !context)
        return false;
    *callback = ZKBrowserRunloopRun;
    *context = nullptr;
    // The context is null because ZKBrowserRunloopRun ignores its argument. The host calls the
    // pair from its event loop to drive the actions.
    return true;
}

// The library and its factories

ZK_EXPORT bool ZKBrowserLibraryInitialize()
{
    // Nothing needs setting up: the state starts with its defaults, and factories are made on
    // demand.
    return true;
}

ZK_EXPORT void ZKBrowserLibraryFinalize()
{
    // Drops the table's references and empties the entries, so a later request makes new
    // factories. The hooks, wait functions and run-loop actions are left as they are.
    for (FactoryEntry* entry = gBrowserLibrary.factories; entry->name; ++entry) {
        if (entry->instance)
            std::exchange(entry->instance, nullptr)->release();
    }
}

// The factory handed out is borrowed from the table: it is not retained here, so a caller that
// needs it beyond ZKBrowserLibraryFinalize must hold a reference of its own. On failure `factory`
// is not written.
ZK_EXPORT bool ZKBrowserFactoryGet(const char* name, ZKBrowserFactoryRef* factory)
{
    if (!factory)
        return false;
    const bool anyFactory = !name || !*name || ZKCStringEqualCaseless(name, "default");
    for (FactoryEntry* entry = gBrowserLibrary.factories; entry->name; ++entry) {
        if (!anyFactory && !ZKCStringEqualCaseless(name, entry->name))
            continue;
        if (instantiate(*entry)) {
            *factory = entry->instance;
            return true;
        }
        // A named factory that cannot be made ends the search, while a default request goes on to
        // the next entry.
        if (!anyFactory)
            return false;
    }
    return false;
}

ZK_EXPORT bool ZKBrowserFactoryCreateBrowser(ZKBrowserFactoryRef factory, void* display, void* parentView,
                                             ZKBrowserRef* browser)
{
    // The null checks come first, so a bad argument answers false without reaching the factory.
    // The functions below guard their browser and pointers in the same way.
    return factory && browser && factory->createBrowser(display, parentView, *browser);
}

// Browsers, by their exported functions

ZK_EXPORT ZKBrowserRef ZKBrowserRetain(ZKBrowserRef browser)
{
    if (browser)
        browser->retain();
    return browser;
}

ZK_EXPORT void ZKBrowserRelease(ZKBrowserRef browser)
{
    if (browser)
        browser->release();
}

ZK_EXPORT void* ZKBrowserGetNativeLayer(ZKBrowserRef browser)
{
    return browser ? browser->getNativeLayer() : nullptr;
}

ZK_EXPORT bool ZKBrowserGetRect(ZKBrowserRef browser, ZKBrowserRect* rect)
{
    return browser && rect && browser->getRect(*rect);
}

ZK_EXPORT bool ZKBrowserSetRect(ZKBrowserRef browser, const ZKBrowserRect* rect)
{
    return browser && rect && browser->setRect(*rect);
}

ZK_EXPORT bool ZKBrowserGetBoolProperty(ZKBrowserRef browser, int32_t property, bool* value)
{
    // The number is not checked against the known properties; an unknown one reaches the browser's
    // own method, which decides the answer.
    return browser && value && browser->getBoolProperty(static_cast<ZKBrowserProperty>(property), *value);
}

ZK_EXPORT bool ZKBrowserSetBoolProperty(ZKBrowserRef browser, int32_t property, bool value)
{
    return browser && browser->setBoolProperty(static_cast<ZKBrowserProperty>(property), value);
}

ZK_EXPORT bool ZKBrowserGetStringProperty(ZKBrowserRef browser, int32_t property, char** value)
{
    return browser && value && browser->getStringProperty(static_cast<ZKBrowserProperty>(property), *value);
}

ZK_EXPORT bool ZKBrowserSetStringProperty(ZKBrowserRef browser, int32_t property, const char* value)
{
    // A null value is refused rather than taken as a request to clear the property; an empty
    // string is passed on.
    return browser && value && browser->setStringProperty(static_cast<ZKBrowserProperty>(property), value);
}

ZK_EXPORT bool ZKBrowserGoBack(ZKBrowserRef browser)
{
    return browser && browser->goBack();
}

ZK_EXPORT bool ZKBrowserGoForward(ZKBrowserRef browser)
{
    return browser && browser->goForward();
}

ZK_EXPORT bool ZKBrowserGoToURL(ZKBrowserRef browser, const char* url)
{
    return browser && url && browser->goToURL(url);
}

ZK_EXPORT bool ZKBrowserEvaluateJavaScript(ZKBrowserRef browser, const char* script, char** result)
{
    return browser && script && result && browser->evaluateJavaScript(script, *result);
}

ZK_EXPORT bool ZKBrowserSetRequestHandler(ZKBrowserRef browser, ZKBrowserRequestCallback callback, void* context)
{
    if (!browser)
        return false;
    if (!callback) {
        browser->setEventHandler(nullptr);
        return true;
    }
    // Allocation that does not throw lets a shortage of memory come back as false, with the
    // previous handler still in place.
    auto* adapter = new (std::nothrow) ZKBrowserRequestHandlerAdapter(callback, context);
    if (!adapter)
        return false;
    browser->setEventHandler(adapter);
    // The adapter starts with one reference and the browser adds a second; releasing the first
    // leaves the browser as its sole owner, so the adapter goes when it is replaced or the browser
    // is destroyed.
    adapter->release();
    return true;
}

ZK_EXPORT bool ZKBrowserSetJavaScriptHandler(ZKBrowserRef browser, ZKBrowserJavaScriptCallback callback, void* context)
{
    if (!browser)
        return false;
    if (!callback) {
        // Takes away the JavaScript handler alone; the request handler has its own slot and is not
        // affected.
        browser->setJavaScriptHandler(nullptr);
        return true;
    }
    auto* adapter = new (std::nothrow) ZKBrowserJavaScriptHandlerAdapter(callback, context);
    if (!adapter)
        return false;
    browser->setJavaScriptHandler(adapter);
    // Ownership passes to the browser as with the request adapter: 1 reference, then 2, then 1.
    adapter->release();
    return true;
}
