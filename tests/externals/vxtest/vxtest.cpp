// A new-style external for the tests: each handler works one part of the support library and of the engine's
// interface, so that scripts can check them.
#include "externals/support/vx_glue.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

int32_t gStarts = 0;
int32_t gStops = 0;
// The object that the flood of hops sends to; main thread only.
VXObjectRef gFloodTarget = nullptr;
// The view that vxtestPresentView shows, until vxtestDismissView takes it down; main thread only.
GtkWidget* gModalView = nullptr;

bool startUp()
{
    ++gStarts;
    return true;
}

void shutDown()
{
    ++gStops;
    if (gFloodTarget)
        VXObjectRelease(gFloodTarget);
    gFloodTarget = nullptr;
    if (gModalView)
        g_object_unref(gModalView);
    gModalView = nullptr;
}

VXString textOf(const std::string& text)
{
    return {VXAutoreleased(VXNativeStringCreate(text.data(), text.size()))};
}

std::string bytesOf(VXString text)
{
    size_t length = 0;
    const char* bytes = VXNativeStringBytes(text.object, &length);
    return {bytes, length};
}

VXString echo(VXString pText, int32_t pTimes)
{
    std::string repeated;
    for (int32_t i = 0; i < pTimes; ++i)
        repeated += bytesOf(pText);
    return textOf(repeated);
}

int32_t starts()
{
    return gStarts * 100 + gStops;
}

constexpr VXEnumWord kDevices[] = {{"default", 0}, {"rear", 1}, {"front", 2}};

int32_t device(VXEnum<kDevices> pDevice)
{
    return pDevice.value;
}

VXEnum<kDevices> deviceWord(int32_t pNumber)
{
    return {pNumber};
}

void fail(VXString pMessage)
{
    VXExceptionRaise("%s", bytesOf(pMessage).c_str());
}

VXString evaluate(VXString pExpression)
{
    char* text = nullptr;
    const VXError error = VXContextEvaluate(bytesOf(pExpression).c_str(), kVXValueKindCString, &text);
    if (error != kVXErrorNone) {
        VXExceptionRaise("evaluation failed (%u)", error);
        return {};
    }
    VXString answer = textOf(text);
    free(text);
    return answer;
}

VXString it()
{
    char* text = nullptr;
    if (VXError error = VXContextIt(kVXValueKindUTF8CString, &text)) {
        VXExceptionRaise("no it (%u)", error);
        return {};
    }
    const VXMalloced<char> owned(text);
    return textOf(text);
}

// Sends the message to the caller from a thread of its own, with the time at which it was posted.
void postLater(VXString pMessage, int32_t pDelay)
{
    VXObjectRef me = nullptr;
    if (VXError error = VXContextMe(&me)) {
        VXExceptionRaise("no object (%u)", error);
        return;
    }
    std::thread([me, message = bytesOf(pMessage), pDelay] {
        std::this_thread::sleep_for(std::chrono::milliseconds(pDelay));
        const double posted =
            std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
        VXObjectPost(me, message.c_str(), "r", posted);
        // The handle is counted on the main thread only.
        VXPostOnMainThread(
            0, [](void* object, uint32_t) { VXObjectRelease(static_cast<VXObjectRef>(object)); }, me);
    }).detach();
}

// Posts from the main thread itself: the message comes later, once the handler has returned.
void postHere(VXString pMessage)
{
    VXObjectRef me = nullptr;
    if (VXError error = VXContextMe(&me)) {
        VXExceptionRaise("no object (%u)", error);
        return;
    }
    const VXError error = VXObjectPost(me, bytesOf(pMessage).c_str(), "S", pMessage.object);
    VXObjectRelease(me);
    if (error != kVXErrorNone)
        VXExceptionRaise("post failed (%u)", error);
}

void floodTick(void*, uint32_t flags)
{
    if ((flags & kZKExternalCallbackCancelled) == 0 && gFloodTarget)
        VXObjectPost(gFloodTarget, "floodTick", "");
}

// Hops to the main thread from a thread of its own, without end: each hop posts a message to the caller. The thread
// stops only when the engine refuses a hop, which it does once it shuts down.
void flood()
{
    if (gFloodTarget)
        return;
    if (VXError error = VXContextMe(&gFloodTarget)) {
        VXExceptionRaise("no object (%u)", error);
        return;
    }
    std::thread([] {
        while (VXPostOnMainThread(0, floodTick, nullptr) == kVXErrorNone)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }).detach();
}

// The window of the default stack and whether the toolkit gave a container with it.
VXString view()
{
    ZKExternalView found{};
    if (VXError error = VXInterfaceQueryView(&found)) {
        VXExceptionRaise("no view (%u)", error);
        return {};
    }
    return textOf(std::to_string(found.window) + (found.container ? " with a container" : " alone"));
}

// Shows a small view of its own modally above the default stack. Without a display it makes none, and the engine
// refuses before it would look at the view.
void presentView()
{
    if (!gModalView && gdk_display_get_default()) {
        constexpr int kViewWidth = 240;
        constexpr int kViewHeight = 120;
        gModalView = GTK_WIDGET(g_object_ref_sink(gtk_label_new("A modal view")));
        gtk_widget_set_size_request(gModalView, kViewWidth, kViewHeight);
    }
    if (VXError error = VXInterfacePresentModalViewController(gModalView, true))
        VXExceptionRaise("no modal view (%u)", error);
}

void dismissView()
{
    if (VXError error = VXInterfaceDismissModalViewController(gModalView, true))
        VXExceptionRaise("not dismissed (%u)", error);
}

// The object of a description, or a failure; the caller releases it.
VXObjectRef resolve(VXString pObject)
{
    VXObjectRef object = nullptr;
    if (VXError error = VXObjectResolve(bytesOf(pObject).c_str(), &object))
        VXExceptionRaise("no object (%u)", error);
    return object;
}

const char* keyOf(const std::string& key)
{
    return key.empty() ? nullptr : key.c_str();
}

VXString getProperty(VXString pObject, VXString pProperty, VXString pKey)
{
    VXObjectRef object = resolve(pObject);
    if (!object)
        return {};
    const std::string key = bytesOf(pKey);
    VXNativeRef value = nullptr;
    const VXError error = VXObjectGet(object, kVXValueKindString, bytesOf(pProperty).c_str(), keyOf(key), &value);
    VXObjectRelease(object);
    if (error != kVXErrorNone)
        VXExceptionRaise("get failed (%u)", error);
    return {value};
}

void setProperty(VXString pObject, VXString pProperty, VXString pKey, VXString pValue)
{
    VXObjectRef object = resolve(pObject);
    if (!object)
        return;
    const std::string key = bytesOf(pKey);
    const VXError error =
        VXObjectSet(object, kVXValueKindString, bytesOf(pProperty).c_str(), keyOf(key), &pValue.object);
    VXObjectRelease(object);
    if (error != kVXErrorNone)
        VXExceptionRaise("set failed (%u)", error);
}

// What sending the message to the caller gave: 0 handled or not handled, 32 an error, 33 an exit to the top.
int32_t sendStatus(VXString pMessage)
{
    VXObjectRef me = nullptr;
    if (VXError error = VXContextMe(&me))
        return static_cast<int32_t>(error);
    const VXError error = VXObjectSend(me, bytesOf(pMessage).c_str(), "");
    VXObjectRelease(me);
    return static_cast<int32_t>(error);
}

void sendNow(VXString pMessage)
{
    VXObjectRef me = nullptr;
    if (VXError error = VXContextMe(&me)) {
        VXExceptionRaise("no object (%u)", error);
        return;
    }
    const VXError error = VXObjectSend(me, bytesOf(pMessage).c_str(), "Si", pMessage.object, 7);
    VXObjectRelease(me);
    if (error != kVXErrorNone)
        VXExceptionRaise("send failed (%u)", error);
}

constexpr VXParameter kEchoParameters[] = {{"pText"}, VXOptional("pTimes", "1")};
constexpr VXParameter kMessageParameter[] = {{"pMessage"}};
constexpr VXParameter kPostParameters[] = {{"pMessage"}, VXOptional("pDelay", "0")};
constexpr VXParameter kDeviceParameter[] = {{"pDevice"}};
constexpr VXParameter kNumberParameter[] = {{"pNumber"}};
constexpr VXParameter kExpressionParameter[] = {{"pExpression"}};
constexpr VXParameter kGetParameters[] = {{"pObject"}, {"pProperty"}, VXOptional("pKey")};
constexpr VXParameter kSetParameters[] = {{"pObject"}, {"pProperty"}, {"pKey"}, {"pValue"}};

} // namespace

// These three need the variables themselves, so they are written without the glue.
namespace {

// Stores a two-level array into the variable given by reference, through the engine's element handles.
bool fillHandler(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result)
{
    if (argc != 2)
        return VXGlueReportBadParameterCount(result);
    int32_t count = 0;
    if (VXValueFetch(argv[1], kVXValueKindInteger, &count) != kVXErrorNone)
        return VXGlueReportFetchError(kZKExternalErrorNotAnInteger, "pCount") || VXGlueReport(result);
    for (int32_t i = 1; i <= count; ++i) {
        const std::string row = std::to_string(i);
        const char* path[] = {"rows", row.c_str()};
        const int32_t square = i * i;
        if (VXError error = VXArrayStoreKeyOnPath(argv[0], kVXValueKindInteger, path, 2, "square", &square))
            return VXGlueReportStoreError(error) || VXGlueReport(result);
        const char* name = "row";
        if (VXError error = VXArrayStoreKeyOnPath(argv[0], kVXValueKindCString, path, 2, "name", &name))
            return VXGlueReportStoreError(error) || VXGlueReport(result);
    }
    uint32_t rows = 0;
    const char* rowsPath[] = {"rows"};
    VXArrayCountKeysOnPath(argv[0], 0, rowsPath, 1, &rows);
    const int32_t counted = static_cast<int32_t>(rows);
    VXValueStore(result, kVXValueKindInteger, &counted);
    return true;
}

// The text in each of the four Unicode forms, each fetched into a buffer of the external's own that it frees: the
// lengths in bytes and in units, as each form counts them. The first copy must outlast the fetches after it.
bool textFormsHandler(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result)
{
    if (argc != 1)
        return VXGlueReportBadParameterCount(result);
    ZKExternalBytes bytes{};
    char* text = nullptr;
    ZKExternalUnits units{};
    uint16_t* zeroEnded = nullptr;
    if (VXError error = VXValueFetch(argv[0], kVXValueKindUTF8String, &bytes))
        return VXGlueReportFetchError(error, "pText") || VXGlueReport(result);
    const VXMalloced<char> ownedBytes(const_cast<char*>(bytes.buffer));
    const std::string first(bytes.buffer, bytes.length);
    if (VXError error = VXValueFetch(argv[0], kVXValueKindUTF8CString, &text))
        return VXGlueReportFetchError(error, "pText") || VXGlueReport(result);
    const VXMalloced<char> ownedText(text);
    if (VXError error = VXValueFetch(argv[0], kVXValueKindUTF16String, &units))
        return VXGlueReportFetchError(error, "pText") || VXGlueReport(result);
    const VXMalloced<uint16_t> ownedUnits(const_cast<uint16_t*>(units.buffer));
    if (VXError error = VXValueFetch(argv[0], kVXValueKindUTF16CString, &zeroEnded))
        return VXGlueReportFetchError(error, "pText") || VXGlueReport(result);
    const VXMalloced<uint16_t> ownedZeroEnded(zeroEnded);
    size_t zeroEndedLength = 0;
    while (zeroEnded[zeroEndedLength] != 0)
        ++zeroEndedLength;
    const bool kept = std::string(bytes.buffer, bytes.length) == first && first == text;
    const std::string answer = std::to_string(bytes.length) + "," + std::to_string(strlen(text)) + "," +
                               std::to_string(units.length) + "," + std::to_string(zeroEndedLength) +
                               (kept ? "" : ",overwritten");
    const char* answerText = answer.c_str();
    VXValueStore(result, kVXValueKindCString, &answerText);
    return true;
}

// A nested array as a native dictionary and back: what comes back must be the whole array.
bool roundTripHandler(ZKVariableRef* argv, uint32_t argc, ZKVariableRef result)
{
    if (argc != 1)
        return VXGlueReportBadParameterCount(result);
    VXNativePool pool;
    VXNativeRef dictionary = nullptr;
    if (VXError error = VXValueFetch(argv[0], kVXValueKindDictionary, &dictionary))
        return VXGlueReportFetchError(error, "pArray") || VXGlueReport(result);
    if (VXError error = VXValueStore(result, kVXValueKindDictionary, &dictionary))
        return VXGlueReportStoreError(error) || VXGlueReport(result);
    return true;
}

} // namespace

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<echo, kEchoParameters>("vxtestEcho"),
    VXFunction<starts, kVXNoParameters>("vxtestStarts"),
    {kZKExternalHandlerTypeCommand, "vxtestFill", fillHandler},
    {kZKExternalHandlerTypeFunction, "vxtestRoundTrip", roundTripHandler},
    {kZKExternalHandlerTypeFunction, "vxtestTextForms", textFormsHandler},
    VXFunction<device, kDeviceParameter>("vxtestDevice"),
    VXFunction<deviceWord, kNumberParameter>("vxtestDeviceWord"),
    VXCommand<fail, kMessageParameter, VXThread::System>("vxtestFail"),
    VXFunction<evaluate, kExpressionParameter>("vxtestEvaluate"),
    VXFunction<it, kVXNoParameters>("vxtestIt"),
    VXCommand<postLater, kPostParameters>("vxtestPostLater"),
    VXCommand<sendNow, kMessageParameter>("vxtestSendNow"),
    VXCommand<flood, kVXNoParameters>("vxtestFlood"),
    VXCommand<postHere, kMessageParameter>("vxtestPostHere"),
    VXFunction<view, kVXNoParameters>("vxtestView"),
    VXCommand<presentView, kVXNoParameters>("vxtestPresentView"),
    VXCommand<dismissView, kVXNoParameters>("vxtestDismissView"),
    VXFunction<getProperty, kGetParameters>("vxtestGet"),
    VXCommand<setProperty, kSetParameters>("vxtestSet"),
    VXFunction<sendStatus, kMessageParameter>("vxtestSendStatus"),
    VXHandlersEnd(),
};

VX_EXTERNAL("vxtest", kZKExternalHandlers, startUp, shutDown)
