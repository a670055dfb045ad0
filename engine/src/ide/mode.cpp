// The development environment's answers to the mode hooks.
#include "lang/mode_hooks.h"

#include "foundation/name.h"
#include "ide/message_box.h"
#include "ide/property_listeners.h"
#include "ide/standalone_mode.h"
#include "lang/execution_context.h"
#include "object/custom_property_set.h"
#include "object/dispatch.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/paths.h"
#include "system/system_globals.h"

// Answers the engine's mode hooks mostly from shared state: the standalone flag, the display
// connection, the default stack and the message box. The two idle hooks work as a pair: one
// delivers listener changes that are due, the other tells when held ones fall due.
ZKNameRef ZKModeGetEnvironment()
{
    if (gZKStandalone.isStandalone)
        return kZKNameStandaloneApplication;
    return gZKSystem.noUserInterface ? kZKNameDevelopmentCommandLine : kZKNameDevelopment;
}

bool ZKModeArgumentsIncludeCommand()
{
    return gZKStandalone.isStandalone;
}

bool ZKModeOpensStartupStacks()
{
    return !gZKStandalone.isStandalone;
}

void ZKModeResetCursors()
{
    gZKDisplay->loadSystemSettings();
}

void ZKModePlaceIME(int32_t x, int32_t y)
{
    gZKDisplay->configureIME(ZKPointMake(x, y));
}

void ZKModeClearIME(ZKStack* stack)
{
    gZKDisplay->clearIME(stack->window());
}

void ZKModeCheckIdeOverride(ZKStack* stack)
{
    const ZKCustomPropertySet* properties = stack->findCustomPropertySet(kZKEmptyName, ZKEmptySetName::MeansDefault);
    if (!properties)
        return;
    ZKExecutionContext context(stack);
    ZKValueRef value = properties->fetchValue(context, ZKNAME("ideOverride"));
    // Only turns the state on: a missing, unconvertible or false value leaves it as it was.
    if (bool isOn = false; value && context.convertToBool(value, isOn) && isOn)
        stack->changeStackState(ZKStackExtraState::IdeOverride, true);
}

void ZKModeGetResourcesFolder(ZKStringRef& path)
{
    const ZKStack* stack = gZKStacks.defaultStack;
    // A stack without a file name falls back on its main stack; if that has none either, the path
    // is empty.
    if (stack && ZKStringIsEmpty(stack->fileName()))
        stack = stack->mainStack();
    if (!stack || ZKStringIsEmpty(stack->fileName()) || !ZKPathCopyFolder(stack->fileName(), path))
        path = ZKValueRetain(kZKEmptyString);
}

void ZKModeObjectDestroyed(ZKObject* object)
{
    // With the redirect gone, later text goes to the message box stack again.
    if (gZKMessageBox.redirect.get() == object)
        gZKMessageBox.redirect.reset();
}

void ZKModeIdleHook()
{
    ZKPropertyListenersFlush();
    // The change is taken last, so without a default stack to tell it is left untaken.
    if (gZKDispatch && gZKStacks.defaultStack && gZKDispatch->takeStacksChanged())
        gZKStacks.defaultStack->sendMessage(kZKNameMainStacksChanged);
}

double ZKModeNextIdleWork()
{
    // Infinity when nothing is held back. With a throttle of 250 ms, a delivery at 10.0 s holds a
    // change flushed at 10.1 s until 10.25 s.
    return ZKPropertyListenersNextDelivery();
}
