// The browser library without a page: its factories, run-loop actions, handlers, lists and dictionaries.
#include "modules/browser/browser_library.h"
#include "modules/browser/browser_values.h"
#include "support/c_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The tests drive the library through its C-style calls, which mostly return success and hand
// results back through pointers. Callbacks leave traces in counters, a string or a vector, and the
// tests compare those traces with the expected order. The memory hooks and the counters are global
// state, so a test resets its counter after setting a hook and clears the hook when it is done.
// Strings that the library hands out go through textOf, which frees them.
TEST(BrowserLibrary, EveryNameOfTheOneFactoryFindsTheSameInstance)
{
    ASSERT_TRUE(ZKBrowserLibraryInitialize());
    ZKBrowserFactoryRef first = nullptr;
    ASSERT_TRUE(ZKBrowserFactoryGet(nullptr, &first));
    for (const char* name : {"", "default", "Default", "DEFAULT", "webview", "WebView"}) {
        ZKBrowserFactoryRef factory = nullptr;
        EXPECT_TRUE(ZKBrowserFactoryGet(name, &factory)) << name;
        EXPECT_EQ(factory, first) << name;
    }
    ZKBrowserFactoryRef other = nullptr;
    EXPECT_FALSE(ZKBrowserFactoryGet("gecko", &other));
    // A name that isn't known fails and leaves the result null.
    EXPECT_EQ(other, nullptr);
    // Without a display the factory makes no browser.
    ZKBrowserRef browser = nullptr;
    EXPECT_FALSE(ZKBrowserFactoryCreateBrowser(first, nullptr, nullptr, &browser));
    EXPECT_EQ(browser, nullptr);
}

// Counts what the library frees through its hook.
int gFreed = 0;
// Each action appends one letter, so the string records both which actions ran and in what order.
std::string gRan;

void countingFree(void* block)
{
    ++gFreed;
    std::free(block);
}

void runA(void*)
{
    gRan += 'a';
}

void runB(void*)
{
    gRan += 'b';
}

// An action is identified by its function and context together, so the removal passes on the same
// context that it was called with.
void removeItself(void* context)
{
    gRan += 's';
    ZKBrowserRunloopActionRemove(removeItself, context);
}

std::string runActions()
{
    // Clearing first makes the result cover this single run only.
    gRan.clear();
    ZKBrowserRunloopRun(nullptr);
    return gRan;
}

TEST(BrowserLibrary, RunloopActionsRunNewestFirstUntilRemovedAsOftenAsAdded)
{
    ZKBrowserLibrarySetDeallocator(countingFree);
    gFreed = 0;
    ASSERT_TRUE(ZKBrowserRunloopActionAdd(runA, nullptr));
    ASSERT_TRUE(ZKBrowserRunloopActionAdd(runB, nullptr));
    ASSERT_TRUE(ZKBrowserRunloopActionAdd(runA, nullptr));
    // Adding runA a second time neither runs it twice nor moves it ahead of runB; it only raises
    // the number of removals needed.
    EXPECT_EQ(runActions(), "ba");
    ZKBrowserRunloopActionRemove(runA, nullptr);
    EXPECT_EQ(runActions(), "ba");
    ZKBrowserRunloopActionRemove(runA, nullptr);
    // The second removal matches the second addition, and only then is the entry freed.
    EXPECT_EQ(gFreed, 1);
    EXPECT_EQ(runActions(), "b");

    // Removed from inside its own run, it is not called again, and the next run frees it.
    ASSERT_TRUE(ZKBrowserRunloopActionAdd(removeItself, nullptr));
    // The removal happens in the middle of the run, and runB, next in line, must still be reached.
    EXPECT_EQ(runActions(), "sb");
    // The count hasn't moved: an entry removed during a run is kept until later, as the run is
    // still walking over it.
    EXPECT_EQ(gFreed, 1);
    EXPECT_EQ(runActions(), "b");
    EXPECT_EQ(gFreed, 2);
    ZKBrowserRunloopActionRemove(runB, nullptr);
    EXPECT_EQ(runActions(), "");
    // The hook belongs to the whole library, so it is cleared to keep later tests from counting
    // here.
    ZKBrowserLibrarySetDeallocator(nullptr);
}

// A browser that only tells its handlers.
class QuietBrowser final : public ZKBrowser {
public:
    // The overrides below only satisfy the abstract interface; what is under test is the
    // notification code in the base class.
    void* getNativeLayer() override { return nullptr; }
    bool getRect(ZKBrowserRect&) override { return false; }
    bool setRect(const ZKBrowserRect&) override { return false; }
    bool getBoolProperty(ZKBrowserProperty, bool&) override { return false; }
    bool setBoolProperty(ZKBrowserProperty, bool) override { return false; }
    bool getStringProperty(ZKBrowserProperty, char*&) override { return false; }
    bool setStringProperty(ZKBrowserProperty, const char*) override { return false; }
    bool goBack() override { return false; }
    bool goForward() override { return false; }
    bool goToURL(const char*) override { return false; }
    bool evaluateJavaScript(const char*, char*&) override { return false; }

    // Each notification carries its own text, so a mixed-up argument or a wrong order shows in the
    // record.
    void tellAll()
    {
        onNavigationBegin(false, "n1");
        onNavigationComplete(false, "n2");
        onNavigationFailed(false, "n3", "e3");
        onDocumentLoadBegin(true, "d1");
        onDocumentLoadComplete(true, "d2");
        onDocumentLoadFailed(true, "d3", "e6");
        onNavigationRequestUnhandled(false, "u");
        onJavaScriptCall("handler", nullptr);
    }
};

// One entry holds the type digit, the state digit, an F for a frame, the address and the error,
// with a dash for a null error. A failed document load in a frame with "d3" and "e6" becomes "12F
// d3 e6".
void heardRequest(void* context, ZKBrowserRef, ZKBrowserRequestType type, ZKBrowserRequestState state, bool inFrame,
                  const char* url, const char* error)
{
    auto& heard = *static_cast<std::vector<std::string>*>(context);
    heard.push_back(std::to_string(type) + std::to_string(state) + (inFrame ? "F " : " ") + url + " " +
                    (error ? error : "-"));
}

// Calls go into the same vector as requests, so the order between the two handlers is checked as
// well.
void heardCall(void* context, ZKBrowserRef, const char* handler, ZKBrowserListRef)
{
    static_cast<std::vector<std::string>*>(context)->push_back(std::string("call ") + handler);
}

TEST(BrowserLibrary, TheRequestHandlerHearsEachNotificationAsATypeAndAState)
{
    auto* browser = new QuietBrowser;
    std::vector<std::string> heard;
    ASSERT_TRUE(ZKBrowserSetRequestHandler(browser, heardRequest, &heard));
    ASSERT_TRUE(ZKBrowserSetJavaScriptHandler(browser, heardCall, &heard));
    browser->tellAll();
    // The first digit is 0 for navigation and 1 for a document. The second is 0 for begin, 1 for
    // complete, 2 for failed and 3 for unhandled.
    const std::vector<std::string> expected = {"00 n1 -",  "01 n2 -",   "02 n3 e3", "10F d1 -",
                                               "11F d2 -", "12F d3 e6", "03 u -",   "call handler"};
    EXPECT_EQ(heard, expected);
    heard.clear();
    // A null handler turns notifications off, and telling them again must then be harmless.
    ASSERT_TRUE(ZKBrowserSetRequestHandler(browser, nullptr, nullptr));
    ASSERT_TRUE(ZKBrowserSetJavaScriptHandler(browser, nullptr, nullptr));
    browser->tellAll();
    EXPECT_TRUE(heard.empty());
    // The browser is counted by references, so the one from its creation is released rather than
    // deleted.
    ZKBrowserRelease(browser);
    EXPECT_FALSE(ZKBrowserSetRequestHandler(nullptr, heardRequest, &heard));
}

int gReallocations = 0;

// The new block comes back through the pointer, and the return value says whether there is one.
// The count lets the tests tell doubling from growing one element at a time.
bool countingRealloc(void* block, size_t size, void** newBlock)
{
    ++gReallocations;
    *newBlock = std::realloc(block, size);
    return *newBlock != nullptr;
}

// Takes over the string: the text is copied before the library's block is freed, so the caller
// must not use its pointer again. A null pointer reads as "(none)".
std::string textOf(char* copy)
{
    std::string text = copy ? copy : "(none)";
    ZKCStringFree(copy);
    return text;
}

TEST(BrowserValues, ListsHoldTypedElementsAndGrowByDoubling)
{
    ZKBrowserListRef list = nullptr;
    ASSERT_TRUE(ZKBrowserListCreate(&list, 3));
    uint32_t size = 0;
    int32_t type = -1;
    bool flag = false;
    ASSERT_TRUE(ZKBrowserListGetSize(list, &size));
    EXPECT_EQ(size, 3u);
    ASSERT_TRUE(ZKBrowserListGetType(list, 2, &type));
    // The starting elements exist but have no type yet, so reading one as a boolean fails below.
    EXPECT_EQ(type, kZKBrowserValueTypeNone);
    EXPECT_FALSE(ZKBrowserListGetBoolean(list, 0, &flag));
    // Setting reaches existing elements only. Index 3 is one past the end and is refused, while
    // appending creates it.
    EXPECT_FALSE(ZKBrowserListSetInteger(list, 3, 7));
    ASSERT_TRUE(ZKBrowserListAppendInteger(list, 7));
    int32_t integer = 0;
    ASSERT_TRUE(ZKBrowserListGetInteger(list, 3, &integer));
    EXPECT_EQ(integer, 7);

    // A string is copied in and out; putting an integer in its place changes the type.
    ASSERT_TRUE(ZKBrowserListSetUTF8String(list, 0, "café"));
    char* text = nullptr;
    ASSERT_TRUE(ZKBrowserListGetUTF8String(list, 0, &text));
    EXPECT_EQ(textOf(text), "café");
    ASSERT_TRUE(ZKBrowserListSetInteger(list, 0, 1));
    EXPECT_FALSE(ZKBrowserListGetUTF8String(list, 0, &text));
    double number = 0;
    // Types aren't converted on reading: the integer 1 can't be fetched as a double.
    EXPECT_FALSE(ZKBrowserListGetDouble(list, 0, &number));

    // The list holds its own reference to a nested list, and hands it out borrowed.
    ZKBrowserListRef inner = nullptr;
    ASSERT_TRUE(ZKBrowserListCreate(&inner, 0));
    ASSERT_TRUE(ZKBrowserListSetList(list, 1, inner));
    // After this release the list's own reference is the only one that keeps the nested list
    // alive.
    ZKBrowserListRelease(inner);
    ZKBrowserListRef borrowed = nullptr;
    // The borrowed pointer is not released here, as that would take away the list's reference.
    ASSERT_TRUE(ZKBrowserListGetList(list, 1, &borrowed));
    ASSERT_TRUE(ZKBrowserListAppendBoolean(borrowed, true));
    ASSERT_TRUE(ZKBrowserListGetBoolean(borrowed, 0, &flag));
    EXPECT_TRUE(flag);

    ZKBrowserLibrarySetReallocator(countingRealloc);
    gReallocations = 0;
    for (int index = 0; index < 10000; ++index)
        ASSERT_TRUE(ZKBrowserListAppendDouble(list, index));
    // Doubling from 4 elements passes 10004 after 12 steps, well below the limit, while growing by
    // one each time would take thousands.
    EXPECT_LT(gReallocations, 20);
    ZKBrowserLibrarySetReallocator(nullptr);
    // Three starting elements and the appended 7 come first, so the double with value n sits at
    // index 4 + n.
    ASSERT_TRUE(ZKBrowserListGetDouble(list, 4 + 9999, &number));
    EXPECT_EQ(number, 9999);
    ZKBrowserListRelease(list);
}

TEST(BrowserValues, DictionaryKeysAreCaselessAndKeepTheirFirstSpellingAndOrder)
{
    ZKBrowserDictionaryRef dictionary = nullptr;
    ASSERT_TRUE(ZKBrowserDictionaryCreate(&dictionary, 0));
    ASSERT_TRUE(ZKBrowserDictionarySetUTF8String(dictionary, "name", "first"));
    ASSERT_TRUE(ZKBrowserDictionarySetBoolean(dictionary, "other", false));
    // This differs from the first key only in case, so it replaces that value and adds no entry.
    ASSERT_TRUE(ZKBrowserDictionarySetUTF8String(dictionary, "Name", "second"));
    uint32_t count = 0;
    ASSERT_TRUE(ZKBrowserDictionaryGetKeyCount(dictionary, &count));
    EXPECT_EQ(count, 2u);
    char* key = nullptr;
    ASSERT_TRUE(ZKBrowserDictionaryGetKey(dictionary, 0, &key));
    // The key keeps the spelling it was first set with, although the value has since been
    // replaced.
    EXPECT_EQ(textOf(key), "name");
    ASSERT_TRUE(ZKBrowserDictionaryGetKey(dictionary, 1, &key));
    EXPECT_EQ(textOf(key), "other");
    EXPECT_FALSE(ZKBrowserDictionaryGetKey(dictionary, 2, &key));
    char* value = nullptr;
    ASSERT_TRUE(ZKBrowserDictionaryGetUTF8String(dictionary, "NAME", &value));
    EXPECT_EQ(textOf(value), "second");
    int32_t type = -1;
    // A missing key is reported as failure, as is a key that holds another type, in the boolean
    // read below.
    EXPECT_FALSE(ZKBrowserDictionaryGetType(dictionary, "missing", &type));
    bool flag = true;
    EXPECT_FALSE(ZKBrowserDictionaryGetBoolean(dictionary, "name", &flag));

    ZKBrowserLibrarySetReallocator(countingRealloc);
    gReallocations = 0;
    for (int index = 0; index < 2000; ++index)
        ASSERT_TRUE(ZKBrowserDictionarySetInteger(dictionary, std::to_string(index).c_str(), index));
    // Two arrays, each doubled.
    EXPECT_LT(gReallocations, 40);
    ZKBrowserLibrarySetReallocator(nullptr);
    int32_t integer = 0;
    ASSERT_TRUE(ZKBrowserDictionaryGetInteger(dictionary, "1999", &integer));
    EXPECT_EQ(integer, 1999);
    ZKBrowserDictionaryRelease(dictionary);
    EXPECT_FALSE(ZKBrowserDictionaryGetKeyCount(nullptr, &count));
}

} // namespace
