// The "WebView" browser: a page in the toolkit's web view, and the values that pass between the page and its handlers.
#include "modules/browser/web_view_browser.h"

#include "modules/browser/browser_library.h"
#include "modules/browser/browser_values.h"
#include "platform/core/web_view.h"
#include "support/c_strings.h"

#include <memory>
#include <new>

namespace {

// The address of pages given as text. Its host never resolves, so such a page shares an origin with no server.
constexpr char kHTMLBaseURL[] = "http://vexel.invalid/";

// Lets a unique_ptr give back a reference where it would otherwise delete. Each early return below
// thereby drops a half-filled list or dictionary.
struct BrowserValueReleaser {
    void operator()(ZKBrowserRefCounted* value) const { value->release(); }
};
using OwnedList = std::unique_ptr<ZKBrowserList, BrowserValueReleaser>;
using OwnedDictionary = std::unique_ptr<ZKBrowserDictionary, BrowserValueReleaser>;

// Declared ahead because store() and dictionaryOf() call each other: a dictionary's elements may
// themselves be dictionaries, to any depth the page sends.
bool store(const ZKWebValue& value, ZKBrowserValue* element);

OwnedDictionary dictionaryOf(const ZKWebValue& value)
{
    OwnedDictionary dictionary(ZKBrowserDictionary::create(static_cast<uint32_t>(value.keys.size())));
    if (!dictionary)
        return nullptr;
    // Keys and elements are parallel arrays, and the loop stops at the shorter one, so neither is
    // read past its end. One element that cannot be converted fails the whole dictionary.
    for (size_t index = 0; index < value.keys.size() && index < value.elements.size(); ++index) {
        if (!store(value.elements[index], dictionary->findOrAdd(value.keys[index].c_str())))
            return nullptr;
    }
    return dictionary;
}

// Writes one page value into a slot of a list or dictionary. On success the slot owns what it
// holds.
bool store(const ZKWebValue& value, ZKBrowserValue* element)
{
    // Takes care of a null slot from findOrAdd() or at(), so the callers can pass their result
    // straight in.
    if (!element)
        return false;
    using Kind = ZKWebValue::Kind;
    switch (value.kind) {
    case Kind::Null:
        ZKBrowserValueClear(*element);
        return true;
    case Kind::Boolean:
        return ZKBrowserValueCopy({kZKBrowserValueTypeBoolean, {.boolean = value.boolean}}, *element);
    case Kind::Double:
        return ZKBrowserValueCopy({kZKBrowserValueTypeDouble, {.number = value.number}}, *element);
    case Kind::String: {
        char* copy = nullptr;
        // The copy is made before the slot is cleared, so a failure leaves the old value whole.
        // The text travels as a C string and therefore ends at its first zero character.
        if (!ZKCStringDuplicate(value.text.c_str(), copy))
            return false;
        ZKBrowserValueClear(*element);
        *element = {kZKBrowserValueTypeUTF8String, {.string = copy}};
        return true;
    }
    case Kind::Dictionary: {
        OwnedDictionary dictionary = dictionaryOf(value);
        if (!dictionary)
            return false;
        // As with strings, the slot is cleared only once the new value exists. release() then
        // moves the reference into the slot, and the unique_ptr no longer drops it.
        ZKBrowserValueClear(*element);
        *element = {kZKBrowserValueTypeDictionary, {.dictionary = dictionary.release()}};
        return true;
    }
    }
    // A kind without a case above ends here and fails the conversion, and with it the list or
    // dictionary around it.
    return false;
}

// What a page passed, as a list; none when the arguments could not be read or one of them could not be converted. The
// handler is told of the call either way.
OwnedList argumentsOf(const std::optional<std::vector<ZKWebValue>>& arguments)
{
    // No arguments and unreadable arguments differ: an empty vector goes on to make an empty list,
    // while an absent one gives null.
    if (!arguments)
        return nullptr;
    OwnedList list(ZKBrowserList::create(static_cast<uint32_t>(arguments->size())));
    if (!list)
        return nullptr;
    for (uint32_t index = 0; index < arguments->size(); ++index) {
        if (!store((*arguments)[index], list->at(index)))
            return nullptr;
    }
    return list;
}

bool copyOut(const std::string& text, char*& result)
{
    return ZKCStringDuplicate(text.c_str(), result);
}

// The split yields views into the text, so each line is copied into a string of its own that can
// outlive it. "a\nb" gives "a" and "b".
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::string_view line : ZKCStringSplit(text, '\n'))
        lines.emplace_back(line);
    return lines;
}

// Stands between the host and the toolkit. The host drives it through ZKBrowser, and the view
// reports back through the privately inherited listener, whose calls become the on… notifications
// of the base class. The object is reference-counted and has no view until initialize() succeeds,
// so the overrides test m_view first and answer false without one.
class ZKWebViewBrowser final : public ZKBrowser, private ZKWebViewListener {
public:
    // Kept apart from the constructor, which could not report that no view was made. The view
    // receives this object as its listener.
    bool initialize()
    {
        std::string failure;
        m_view = ZKPlatformCreateWebView(*this, failure);
        return m_view != nullptr;
    }

    void* getNativeLayer() override { return m_view ? m_view->widget() : nullptr; }

    // The native layer places the view; the rectangle is what the browser was last given.
    bool getRect(ZKBrowserRect& rect) override { return m_view && (rect = m_rect, true); }
    // The comma expression stores the rectangle and then yields true. Without a view the && stops
    // before it, and nothing is stored.
    bool setRect(const ZKBrowserRect& rect) override { return m_view && (m_rect = rect, true); }

    // The toolkit's view has scroll bars and menus of its own, so the boolean properties change nothing.
    bool getBoolProperty(ZKBrowserProperty, bool&) override { return m_view != nullptr; }
    bool setBoolProperty(ZKBrowserProperty, bool) override { return m_view != nullptr; }

    bool getStringProperty(ZKBrowserProperty property, char*& value) override;
    bool setStringProperty(ZKBrowserProperty property, const char* value) override;

    // True means that the view was asked, not that the page moved. What comes of it is told
    // through loadChanged(), as it is for goForward() and goToURL().
    bool goBack() override { return m_view && (m_view->goBack(), true); }
    bool goForward() override { return m_view && (m_view->goForward(), true); }
    bool goToURL(const char* url) override { return m_view && (m_view->loadURL(url), true); }
    bool evaluateJavaScript(const char* script, char*& result) override;

private:
    // Shared by the waiting call and the view's callback. `done` is separate from `value` because
    // an answer may come without a value, and the wait must end then too.
    struct Evaluation {
        bool done = false;
        std::optional<std::string> value;
    };

    // Keeps the browser while a wait runs scripts, which may release it.
    class Pin {
    public:
        explicit Pin(ZKBrowser& browser) : m_browser(browser) { m_browser.retain(); }
        ~Pin() { m_browser.release(); }
        // A copy would release a reference that it never retained.
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

    private:
        ZKBrowser& m_browser;
    };

    void loadChanged(ZKWebLoad load, ZKWebLoadState state, bool inFrame, const std::string& url,
                     const std::string& error) override;
    void handlerCalled(const std::string& handler, const std::optional<std::vector<ZKWebValue>>& arguments) override;
    bool setJavaScriptHandlers(const char* text);

    std::unique_ptr<ZKWebView> m_view;
    ZKBrowserRect m_rect{};
    // What was last set, and what the getter answers; it is empty until a script sets one,
    // whatever the view itself sends.
    std::string m_userAgent;
    // The text exactly as given, so that reading the property returns what was set and not a list
    // joined again.
    std::string m_handlerText;
};

bool ZKWebViewBrowser::getStringProperty(ZKBrowserProperty property, char*& value)
{
    if (!m_view)
        return false;
    switch (property) {
    case kZKBrowserPropertyUrl:
        return copyOut(m_view->currentURL(), value);
    case kZKBrowserPropertyHtmlText:
        // Reads the page as it stands now, including changes made by its scripts, and not the text
        // last loaded. It goes through the wait below, so other scripts may run meanwhile and it
        // can fail.
        return evaluateJavaScript("document.documentElement.outerHTML", value);
    case kZKBrowserPropertyUserAgent:
        return copyOut(m_userAgent, value);
    case kZKBrowserPropertyJavaScriptHandlers:
        return copyOut(m_handlerText, value);
    default:
        // Other properties succeed and leave `value` as the caller had it.
        return true;
    }
}

// An address is not loaded here: kZKBrowserPropertyUrl falls to the default, which changes nothing
// and answers true. Loading goes through goToURL().
bool ZKWebViewBrowser::setStringProperty(ZKBrowserProperty property, const char* value)
{
    if (!m_view)
        return false;
    switch (property) {
    case kZKBrowserPropertyHtmlText:
        m_view->loadHTML(value, kHTMLBaseURL);
        return true;
    case kZKBrowserPropertyUserAgent:
        // `value` must not be null, since a std::string is assigned from it; the same holds for
        // the handler names.
        m_userAgent = value;
        m_view->setUserAgent(m_userAgent);
        return true;
    case kZKBrowserPropertyJavaScriptHandlers:
        return setJavaScriptHandlers(value);
    default:
        return true;
    }
}

bool ZKWebViewBrowser::setJavaScriptHandlers(const char* text)
{
    m_handlerText = text;
    // Each setting replaces the names as a whole. Empty text is handled apart, so that it means no
    // handlers and never a handler with an empty name.
    m_view->setHandlerNames(m_handlerText.empty() ? std::vector<std::string>() : linesOf(m_handlerText));
    return true;
}

// The page answers later, so the host's wait runs until it has, or until the host gives up.
bool ZKWebViewBrowser::evaluateJavaScript(const char* script, char*& result)
{
    if (!m_view)
        return false;
    // Taken before the script starts and held until every return below, so m_view and the other
    // members outlive the wait.
    Pin pin(*this);
    // The callback holds its own share and does not capture this object. It may therefore run
    // after the host has given up and this call has returned, and it then writes to memory that is
    // still alive.
    auto evaluation = std::make_shared<Evaluation>();
    m_view->evaluate(script, [evaluation](std::optional<std::string> value) {
        evaluation->value = std::move(value);
        evaluation->done = true;
        ZKBrowserLibraryBreakWait();
    });
    // The flag is tested around each wait because a wait can end for another reason, such as the
    // answer to a nested evaluation. If the callback has already run inside evaluate(), there is
    // no wait at all.
    while (!evaluation->done) {
        // The answer, should it come, goes to the evaluation that the callback keeps.
        if (!ZKBrowserLibraryWait())
            return false;
    }
    // An answer without a value is a failure and leaves `result` alone; an empty string is still a
    // value and is copied out.
    return evaluation->value && copyOut(*evaluation->value, result);
}

void ZKWebViewBrowser::loadChanged(ZKWebLoad load, ZKWebLoadState state, bool inFrame, const std::string& url,
                                   const std::string& error)
{
    const char* address = url.c_str();
    // In a navigation, any state other than the three named counts as an unhandled request. For a
    // document the chain below has no such last branch, so another state is passed over in
    // silence.
    if (load == ZKWebLoad::Navigation) {
        if (state == ZKWebLoadState::Begun)
            onNavigationBegin(inFrame, address);
        else if (state == ZKWebLoadState::Completed)
            onNavigationComplete(inFrame, address);
        else if (state == ZKWebLoadState::Failed)
            onNavigationFailed(inFrame, address, error.c_str());
        else
            onNavigationRequestUnhandled(inFrame, address);
        return;
    }
    if (state == ZKWebLoadState::Begun)
        onDocumentLoadBegin(inFrame, address);
    else if (state == ZKWebLoadState::Completed)
        onDocumentLoadComplete(inFrame, address);
    else if (state == ZKWebLoadState::Failed)
        onDocumentLoadFailed(inFrame, address, error.c_str());
}

void ZKWebViewBrowser::handlerCalled(const std::string& handler,
                                     const std::optional<std::vector<ZKWebValue>>& arguments)
{
    // The list belongs to this call and is released when it returns, so the receiver of
    // onJavaScriptCall() only borrows it, as it does the handler's name.
    OwnedList list = argumentsOf(arguments);
    onJavaScriptCall(handler.c_str(), list.get());
}

class ZKWebViewBrowserFactory final : public ZKBrowserFactory {
public:
    // Web views need neither the display nor a parent: they are placed through the widget's native layer.
    bool createBrowser(void*, void*, ZKBrowser*& result) override
    {
        auto* browser = new (std::nothrow) ZKWebViewBrowser;
        if (!browser)
            return false;
        if (!browser->initialize()) {
            // The browser is given up by its reference and not by delete, like any other holder
            // would. `result` is written only when everything has succeeded.
            browser->release();
            return false;
        }
        result = browser;
        return true;
    }
};

} // namespace

ZKBrowserFactory* ZKWebViewBrowserFactoryCreate()
{
    return new (std::nothrow) ZKWebViewBrowserFactory;
}
