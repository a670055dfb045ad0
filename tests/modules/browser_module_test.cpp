// The browser module through the machine: builder-language code converts browser lists and reads properties by name.
#include "foundation/foreign.h"
#include "foundation/handler_value.h"
#include "foundation/type_info.h"
#include "modules/browser/browser_library.h"
#include "modules/browser/browser_values.h"
#include "modules/widget/widget_functions.h"
#include "runloop/display_connection.h"
#include "support/c_strings.h"
#include "tests/modules/canvas_calls.h"

#include <utility>

namespace {

using namespace canvas_calls;

// callBrowser gives this name to callBuiltin with each handler, as call in canvas_calls.h gives
// the canvas module's name.
constexpr char kModule[] = "com.vexel.extensions.libbrowser";

// Takes over one reference for each argument and gives back the slots as the handler left them. An
// out argument is therefore read at its own index: {list, nullptr} leaves the converted list in
// values[1]. An empty error means success.
Called callBrowser(const char* handler, std::vector<ZKValueRef> arguments)
{
    for (ZKValueRef& argument : arguments) {
        // The null value is retained because the slot is adopted below like any other.
        if (!argument)
            argument = ZKValueRetain(kZKNull);
    }
    Called called;
    if (!callBuiltin(kModule, handler, arguments, called.result.out()))
        called.error = takeError();
    // The slots are adopted after the call, as the handler may have put another value in one, and
    // after a failure too, so that each reference is given up once.
    for (ZKValueRef argument : arguments)
        called.values.push_back(ZKRef<ZKValueRef>::adopt(argument));
    return called;
}

// The value holds only the address, so the caller must keep the object alive through the call and
// release it afterwards. The reference returned is for callBrowser to take over.
ZKValueRef pointerTo(void* pointer)
{
    ZKForeignValueRef value = nullptr;
    // The address of the variable is passed, since the contents of a pointer value are the pointer
    // itself.
    EXPECT_TRUE(ZKForeignValueCreate(ZKForeignPointerTypeInfo(), &pointer, value));
    return reinterpret_cast<ZKValueRef>(value);
}

TEST(BrowserModule, AListWithANestedDictionaryBecomesAListWithAnArray)
{
    ZKBrowserListRef list = nullptr;
    ZKBrowserDictionaryRef inner = nullptr;
    ASSERT_TRUE(ZKBrowserListCreate(&list, 0) && ZKBrowserDictionaryCreate(&inner, 0));
    ASSERT_TRUE(ZKBrowserDictionarySetUTF8String(inner, "name", "Ada"));
    ASSERT_TRUE(ZKBrowserDictionarySetDouble(inner, "age", 36.5));
    ASSERT_TRUE(ZKBrowserListAppendInteger(list, 7));
    ASSERT_TRUE(ZKBrowserListAppendBoolean(list, true));
    ASSERT_TRUE(ZKBrowserListAppendDictionary(list, inner));
    // The test's own reference goes before the conversion, so the nested array can only come from
    // what the list keeps.
    ZKBrowserDictionaryRelease(inner);

    Called called = callBrowser("browserListToVXBList", {pointerTo(list), nullptr});
    ASSERT_EQ(called.error, "");
    // The integer 7 comes back as a real, and age precedes name although name was set first.
    EXPECT_EQ(called.shownLast(), "[7.000000, true, {age: 36.500000, name: \"Ada\"}]");

    // An element of no type cannot be converted.
    ZKBrowserListRef withNone = nullptr;
    // Two elements are made and only index 0 is set, which leaves index 1 without a type.
    ASSERT_TRUE(ZKBrowserListCreate(&withNone, 2));
    ASSERT_TRUE(ZKBrowserListSetUTF8String(withNone, 0, "a"));
    EXPECT_EQ(callBrowser("browserListToVXBList", {pointerTo(withNone), nullptr}).result.get(),
              reinterpret_cast<ZKValueRef>(kZKFalse));
    ZKBrowserListRelease(withNone);
    ZKBrowserListRelease(list);
}

// Answers the number of the property it was asked for.
class NumberingBrowser final : public ZKBrowser {
public:
    void* getNativeLayer() override { return nullptr; }
    bool getRect(ZKBrowserRect&) override { return false; }
    bool setRect(const ZKBrowserRect&) override { return false; }
    bool getBoolProperty(ZKBrowserProperty property, bool& value) override
    {
        // True for one property alone, so a name mapped to another number would read as false.
        value = property == kZKBrowserPropertyAllowNewWindows;
        return true;
    }
    bool setBoolProperty(ZKBrowserProperty, bool) override { return true; }
    bool getStringProperty(ZKBrowserProperty property, char*& value) override
    {
        // The number in the text shows how a name was mapped: "url" must arrive here as 4. The
        // caller gets a duplicate of the temporary string.
        return ZKCStringDuplicate(("property " + std::to_string(property)).c_str(), value);
    }
    bool setStringProperty(ZKBrowserProperty property, const char* value) override
    {
        // Recorded before the answer, so a refused value is kept here as well. Only the user agent
        // is refused, which gives the test a failing set.
        set = std::to_string(property) + " " + value;
        return property != kZKBrowserPropertyUserAgent;
    }
    bool goBack() override { return false; }
    bool goForward() override { return false; }
    bool goToURL(const char*) override { return false; }
    bool evaluateJavaScript(const char*, char*&) override { return false; }

    std::string set;
};

TEST(BrowserModule, PropertiesAreReadAndSetByTheirExactNames)
{
    // Each pointerTo below wraps this same address without owning it; release() at the end gives
    // the browser up.
    auto* browser = new NumberingBrowser;
    // There is no out slot here: the property comes back as the call's result.
    Called url = callBrowser("browserGetProperty", {pointerTo(browser), text("url")});
    ASSERT_EQ(url.error, "");
    EXPECT_EQ(ZKStringToStdNative(ZKValueCast<ZKStringRef>(url.result.get())), "property 4");
    Called windows = callBrowser("browserGetProperty", {pointerTo(browser), text("allowNewWindows")});
    EXPECT_EQ(windows.result.get(), reinterpret_cast<ZKValueRef>(kZKTrue));
    EXPECT_EQ(callBrowser("browserGetProperty", {pointerTo(browser), text("URL")}).error, "Unknown property: URL");

    EXPECT_EQ(callBrowser("browserSetProperty", {pointerTo(browser), text("htmlText"), text("<p>")}).error, "");
    EXPECT_EQ(browser->set, "5 <p>");
    EXPECT_EQ(callBrowser("browserSetProperty", {pointerTo(browser), text("userAgent"), text("x")}).error,
              "Error setting browser property: userAgent");
    // A number that names no property answers false.
    Called none = callBrowser("browserGetEnumProperty", {pointerTo(browser), integer(9), nullptr});
    // NumberingBrowser reports success for any number it is asked to read, so this false is not a
    // getter's failure passed on.
    EXPECT_EQ(none.result.get(), reinterpret_cast<ZKValueRef>(kZKFalse));
    browser->release();
}

// Global, so that the lambda below needs no capture and its state argument can be null.
int gRuns = 0;

TEST(BrowserModule, StartingTheLibraryTwiceRegistersItsRunloopCallbackOnce)
{
    // A connection of the test's own keeps the registered action off the display that was there
    // before.
    ZKDisplayConnection* previous = std::exchange(gZKDisplay, new ZKDisplayConnection);
    ZKBrowserRunloopActionAdd([](void*) { ++gRuns; }, nullptr);
    EXPECT_EQ(callBrowser("libbrowserInit", {}).error, "");
    EXPECT_EQ(callBrowser("libbrowserInit", {}).error, "");
    // Forgets earlier runs, so that the count is of the single pass below.
    gRuns = 0;
    gZKDisplay->runRunloopActions();
    EXPECT_EQ(gRuns, 1);
    const ZKRunloopAction* action = gZKDisplay->findRunloopAction(ZKBrowserRunloopRun, nullptr);
    ASSERT_NE(action, nullptr);
    // One run does not prove one registration, because an action with two uses could also run once
    // a pass; the use count tells them apart.
    EXPECT_EQ(action->useCount, 1u);
    delete std::exchange(gZKDisplay, previous);
}

int gBreaks = 0;

bool countBreak(void*, ZKValueRef*, uint32_t, ZKValueRef&)
{
    // Returning true reports success, and the result is left untouched.
    ++gBreaks;
    return true;
}

// A handler handed to the library, as builder-language code hands its own, becomes a C function that calls it.
TEST(BrowserModule, AHandlerHandedToTheLibraryIsCalledBack)
{
    ZKRef<ZKTypeInfoRef> type;
    // No parameters and a null return type, to match a C function that takes and returns nothing.
    ASSERT_TRUE(ZKHandlerTypeInfoCreate(nullptr, 0, kZKNullTypeInfo, type.out()));
    // Static, so that the table stays valid however long the library holds the handler.
    static constexpr ZKHandlerCallbacks kCallbacks = {.invoke = countBreak};
    ZKRef<ZKHandlerRef> handler;
    ASSERT_TRUE(ZKHandlerCreate(type, &kCallbacks, nullptr, handler.out()));
    // callBrowser takes over this extra reference, while handler keeps its own until the test
    // ends.
    const auto given = reinterpret_cast<ZKValueRef>(ZKRetain(handler.get()).release());
    EXPECT_EQ(callBrowser("ZKBrowserLibrarySetBreakWaitFunction", {given}).error, "");
    ZKBrowserLibraryBreakWait();
    EXPECT_EQ(gBreaks, 1);
    // The null pointer reaches the library as the null value, which removes the handler: the next
    // wait leaves the count at 1.
    EXPECT_EQ(callBrowser("ZKBrowserLibrarySetBreakWaitFunction", {nullptr}).error, "");
    ZKBrowserLibraryBreakWait();
    EXPECT_EQ(gBreaks, 1);
}

// A display whose native handle is known.
class HandleDisplay final : public ZKDisplayConnection {
public:
    // Never null, so a handle that was wrongly given out would show in the checks for null below.
    void* getNativeDisplay() override { return &m_handle; }

private:
    int m_handle = 0;
};

// Only a widget's own handlers may ask for the display that its stack is on, which a browser factory is given: the
// display's handle is no answer to code outside every widget, even where there is a display.
TEST(BrowserModule, OnlyAWidgetIsGivenTheNativeHandleOfItsDisplay)
{
    HandleDisplay display;
    ZKDisplayConnection* previous = std::exchange(gZKDisplay, &display);
    void* mine = nullptr;
    void* ofWidget = nullptr;
    // Called as plain C functions, not through callBrowser, so the error has to be fetched with
    // takeError.
    ZKWidgetGetMyStackNativeDisplay(&mine);
    EXPECT_EQ(takeError(), "No current widget.");
    ZKWidgetGetStackNativeDisplayOfWidget(nullptr, &ofWidget);
    EXPECT_EQ(takeError(), "No current widget.");
    EXPECT_EQ(mine, nullptr);
    EXPECT_EQ(ofWidget, nullptr);
    // The display is a local object, so the global must stop pointing at it before the test
    // returns.
    gZKDisplay = previous;
}

} // namespace
