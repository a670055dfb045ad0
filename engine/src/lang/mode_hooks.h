// The mode hooks: what the engine asks, at fixed points of its work, in order to be the development environment
// rather than a standalone application.
// They are declared here, below all that asks them, and answered by ide/.
#pragma once

#include "foundation/base.h"
#include "support/geometry.h"

#include <memory>

class ZKButton;
class ZKDispatch;
class ZKExpression;
class ZKStatement;
enum class ZKCommandCode : uint16_t;
enum class ZKFunctionCode : uint16_t;
class ZKExecutionContext;
class ZKObject;
class ZKStack;

// Starting.

// Loads and starts the first stack. Answers 0, or an exit code with the reason in the result.
int32_t ZKModeStartUp(ZKDispatch& dispatch);
void ZKModeFinalize();

// Borrowed.
ZKNameRef ZKModeGetEnvironment();
// Whether the program's own path is $0, and the first argument $1. Otherwise the first argument, the stack file, is $0.
bool ZKModeArgumentsIncludeCommand();
constexpr bool ZKModeRecordsCommandArguments()
{
    return false;
}
constexpr bool ZKModeSetsEnvironmentGlobals()
{
    return true;
}
// Whether the command line names the stacks to open, and must name one. A standalone application carries its own,
// and takes every argument as an argument only.
bool ZKModeOpensStartupStacks();

// Windows.

constexpr bool ZKModeCreatesWindows()
{
    return true;
}
constexpr bool ZKModeRunsModalLoop(const ZKStack*)
{
    return true;
}
void ZKModeResetCursors();

// Places the input method's composition at a point of the screen, or ends the composition in the stack's window.
void ZKModePlaceIME(int32_t x, int32_t y);
void ZKModeClearIME(ZKStack* stack);

// Events in which the development environment takes no interest.
inline void ZKModeWindowTakenOver(ZKStack*, ZKStack* /*other*/) {}
inline void ZKModeMenubarScrolled(ZKStack*) {}
inline void ZKModeModalLoopEnded(ZKStack*) {}
inline void ZKModeMenuOpened(ZKStack*, ZKButton*) {}
inline void ZKModeMenuClosed(ZKStack*) {}
inline void ZKModeStackRectChanged(ZKStack*, ZKRectangle) {}

// Stacks and scripts.

constexpr bool ZKModeHasHomeStack()
{
    return true;
}
constexpr bool ZKModeRefusesSave(const ZKStack*, ZKStringRef /*fileName*/)
{
    return false;
}
constexpr bool ZKModeSkipsHeaderStrings()
{
    return true;
}
constexpr bool ZKModeCompilesScriptOnSet(const ZKObject*)
{
    return true;
}

// Whether a host or URL is allowed although secure mode forbids the network.
constexpr bool ZKModeHostHook(ZKStringRef)
{
    return false;
}

// Takes the "ideOverride" custom property of a stack that has just been loaded.
void ZKModeCheckIdeOverride(ZKStack* stack);
void ZKModeObjectDestroyed(ZKObject* object);

// Answers false when the caller is to put the value into the message box as usual.
bool ZKModePutToMessageBox(ZKExecutionContext& context, ZKStringRef value);

// The folder of the default stack's file.
void ZKModeGetResourcesFolder(ZKStringRef& path);

// For the codes that the engine's factories do not know: "_internal" gives the statement of the development
// environment's internal verbs. Null for every other code.
std::unique_ptr<ZKStatement> ZKModeNewStatement(ZKCommandCode code);
std::unique_ptr<ZKExpression> ZKModeNewFunction(ZKFunctionCode code);

// Called on every turn of the wait.
void ZKModeIdleHook();
// When the idle hook next has work that is waiting for the time to pass, in the seconds of the services' clock;
// infinity when it has none. The wait sleeps no longer than that.
double ZKModeNextIdleWork();
