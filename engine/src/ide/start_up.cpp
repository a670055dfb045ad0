// Which stack the program begins with.

#include "lang/mode_hooks.h"

#include "app/engine_main.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "ide/built_in_stacks.h"
#include "ide/standalone_mode.h"
#include "lang/exec_status.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "object/custom_property_set.h"
#include "object/dispatch.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/paths.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"
#include "system/launch_globals.h"
#include "system/services.h"
#include "system/system_globals.h"

namespace {

constexpr std::string_view kStartUpStackName = "start_up";

bool isStartingUp = false;

void recordSearchFolders(ZKDispatch& dispatch)
{
    ZKRef<ZKStringRef> currentFolder, engineFolder;
    ZKServicesGetCurrentFolder(currentFolder.out());
    ZKPathCopyFolder(gZKSystem.programPath, engineFolder.out());
    dispatch.setSearchFolders(currentFolder, engineFolder.getOr(kZKEmptyString));
}

// Why the stack file that the command line names did not load, after the loader has left its reason in the result.
ZKRef<ZKStringRef> whyNotLoaded(ZKStringRef name)
{
    if (ZKServicesFolderExists(name))
        return ZKStringFromUTF8("is a folder");
    if (!ZKServicesFileExists(name))
        return ZKStringFromUTF8("no such file");
    if (!ZKServicesOpenFile(name, ZKFileMode::Read))
        return ZKStringFromUTF8("can't be read");
    ZKRef<ZKStringRef> reason;
    if (!ZKResultIsEmpty())
        reason = ZKRetain(ZKValueAs<ZKStringRef>(gZKScript.result->getValueRef()));
    if (!reason || ZKStringToStdUTF8(reason) == kZKFileIsNotAStack)
        return ZKStringFromUTF8("not a stack file");
    return reason;
}

// Null, with the reason in the result, when there is none to be had. The reason is the one line that the program
// prints, "name: why"; a script that has reported its own errors needs none.
ZKStack* loadFirstNamedStack(ZKDispatch& dispatch)
{
    std::vector<ZKRef<ZKStringRef>>& names = gZKLaunch.pendingStacks;
    ZKStack* stack = nullptr;
    if (names.empty()) {
        ZKResultSetText("no stack file to run");
        return nullptr;
    }
    if (dispatch.findAndLoadStack(names.front(), stack) != ZKIOStatus::Normal || !stack) {
        if (gZKRunLoop.reportedScriptError) {
            ZKResultClear();
            return nullptr;
        }
        ZKRef<ZKStringRef> reason;
        ZKStringFormat(reason.out(), "%@: %@", names.front().get(), whyNotLoaded(names.front()).get());
        ZKResultSetValue(reason);
        return nullptr;
    }
    names.erase(names.begin());
    return stack;
}

// The start-up stack finds the text of every built-in stack in its custom property "builtInStacks", by name.
bool handOverBuiltInStacks(ZKStack& startUpStack)
{
    ZKRef<ZKArrayRef> texts, properties;
    if (!ZKArrayCreateMutable(texts.out()) || !ZKArrayCreateMutable(properties.out()))
        return false;
    for (const ZKBuiltInStack& builtIn : ZKBuiltInStacks()) {
        ZKRef<ZKNameRef> name;
        ZKRef<ZKStringRef> text = ZKStringFromUTF8(builtIn.text);
        if (!text || !ZKNameCreateWithCharSpan(builtIn.name, name.out()) ||
            !ZKArrayStoreValue(texts, ZKKeyCase::Insensitive, name, text))
            return false;
    }
    return ZKArrayStoreValue(properties, ZKKeyCase::Insensitive, ZKNAME("builtInStacks"), texts) &&
           startUpStack.findOrCreateCustomPropertySet(kZKEmptyName, ZKEmptySetName::MeansDefault).setArray(properties);
}

ZKStack* loadStartUpStack(ZKDispatch& dispatch)
{
    for (const ZKBuiltInStack& builtIn : ZKBuiltInStacks()) {
        if (builtIn.name != kStartUpStackName)
            continue;
        ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(builtIn.text.data(), builtIn.text.size());
        ZKStack* stack = nullptr;
        if (dispatch.loadFile(nullptr, nullptr, *stream, stack) == ZKIOStatus::Normal && stack &&
            handOverBuiltInStacks(*stack))
            return stack;
    }
    return loadFirstNamedStack(dispatch);
}

void makeHomeTheDefault(const ZKDispatch& dispatch)
{
    gZKStacks.defaultStack = gZKStacks.restingDefaultStack = dispatch.homeStack();
}

// Answers the name of the stack that is to run in its place, or null when the start-up stack was the whole program.
ZKRef<ZKValueRef> runStartUpStack(ZKDispatch& dispatch, ZKObjectHandle stack)
{
    ZKScopedValue deferral(isStartingUp, true);
    stack.getAs<ZKStack>()->setFileName(gZKSystem.programPath);
    makeHomeTheDefault(dispatch);
    ZKResultClear();
    stack.getAs<ZKStack>()->changeStackState(ZKStackExtraState::StartingUp, true);
    // Sent as a script's send would be, since an engine message empties the result in which the stack names its
    // successor; so its errors are reported here.
    if (stack->sendMessage(kZKNameStartUp, nullptr, {.send = true}) == ZKExecStatus::Error && stack)
        stack->sendErrorDialog();
    if (gZKRunLoop.quit || !stack)
        return nullptr;
    stack.getAs<ZKStack>()->changeStackState(ZKStackExtraState::StartingUp, false);

    if (ZKResultIsEmpty()) {
        stack->open();
        ZKRunMainLoop();
    }
    if (ZKResultIsEmpty())
        return nullptr;
    ZKRef<ZKValueRef> successor = gZKScript.result->copyValue();
    if (stack)
        dispatch.destroyStack(stack.getAs<ZKStack>(), ZKStackListing::TakeOut);
    gZKStacks.topStack = nullptr;
    gZKRunLoop.quit = gZKAttention.exitToTop = false;
    return successor;
}

ZKStack* findSuccessor(ZKDispatch& dispatch, ZKValueRef description)
{
    ZKRef<ZKNameRef> name;
    if (!ZKExecutionContext().convertToName(description, name))
        return nullptr;
    ZKStack* stack = dispatch.findStackByName(name);
    return stack || dispatch.findAndLoadStack(ZKNameGetString(name), stack) == ZKIOStatus::Normal ? stack : nullptr;
}

int32_t startHomeStack(ZKDispatch& dispatch, ZKObjectHandle stack)
{
    if (gZKRunLoop.quit)
        return 0;
    if (!stack)
        return kZKCommandLineMisuseStatus;
    gZKRunLoop.allowInterrupts = true;
    stack->setOwner(&dispatch);
    makeHomeTheDefault(dispatch);
    dispatch.sendStartUp();
    if (stack && !gZKRunLoop.quit)
        stack->open();
    return 0;
}

// With a display the stack file opens after the home stack, and the stacks after it are only arguments that may be
// stacks; but one that names no stack is refused before any window shows, as it is without a display.
int32_t openFirstNamedStack(ZKDispatch& dispatch)
{
    if (gZKRunLoop.quit)
        return 0;
    ZKStack* stack = loadFirstNamedStack(dispatch);
    if (!stack)
        return kZKCommandLineMisuseStatus;
    stack->open();
    return 0;
}

} // namespace

int32_t ZKModeStartUp(ZKDispatch& dispatch)
{
    if (gZKStandalone.isStandalone)
        return ZKStandaloneStartUp(dispatch);
    recordSearchFolders(dispatch);
    if (gZKSystem.noUserInterface)
        return startHomeStack(dispatch, loadFirstNamedStack(dispatch));

    ZKStack* startUpStack = loadStartUpStack(dispatch);
    if (!startUpStack)
        return kZKCommandLineMisuseStatus;
    ZKRef<ZKValueRef> successor = runStartUpStack(dispatch, startUpStack);
    if (!successor)
        return 0;
    if (int32_t status = startHomeStack(dispatch, findSuccessor(dispatch, successor)))
        return status;
    return openFirstNamedStack(dispatch);
}
