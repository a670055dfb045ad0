// The life of the process: start-up, the main loop and the end.
#include "platform/core/application.h"

#include "foundation/ref.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "platform/core/desktop.h"
#include "platform/core/session.h"
#include "platform/core/wait.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Runs the process from its arguments to its exit status. ZKPlatformMain brings up the foundation
// and the libraries, then runEngine starts the engine and repeats its turns until one answers
// false. The stages reach the engine through gApplication, which is set before they run. A failed
// startup skips the loop and the engine's shutdown, but the desktop is still closed and the
// libraries are still finalized.
constexpr int kFailureStatus = -1;

const ZKPlatformApplication* gApplication = nullptr;

// The strings of a null-terminated vector.
class StringVector {
public:
    explicit StringVector(char** vector)
    {
        for (; *vector; ++vector) {
            ZKRef<ZKStringRef> string;
            // A string that cannot be converted is left out, so those after it move down by one
            // place.
            if (!ZKStringCreateWithUTF8(*vector, string.out()))
                continue;
            // The plain handle relies on the reference kept in m_owners, and has to be read before
            // the move on the next line.
            m_handles.push_back(string.get());
            m_owners.push_back(std::move(string));
        }
    }

    std::span<const ZKStringRef> strings() const { return m_handles; }

private:
    std::vector<ZKRef<ZKStringRef>> m_owners;
    std::vector<ZKStringRef> m_handles;
};

int32_t startEngine(const StringVector& arguments, const StringVector& environment)
{
    ZKPlatformHoldPool pool;
    ZKRef<ZKStringRef> message;
    const int32_t status = gApplication->startup(arguments.strings(), environment.strings(), message.out());
    if (status != 0 && message)
        std::fprintf(stderr, "Startup error - %s\n", ZKStringToStdUTF8(message).c_str());
    return status;
}

bool runOneTurn()
{
    ZKPlatformHoldPool pool;
    return gApplication->run();
}

int32_t runEngine(char** argumentVector, char** environmentVector)
{
    const StringVector arguments(argumentVector);
    const StringVector environment(environmentVector);
    // Declared before the last pool, so on the normal way out the desktop closes after the
    // engine's shutdown and after that pool has gone.
    ZKScopeGuard closeDesktop(ZKPlatformCloseDesktop);

    if (const int32_t status = startEngine(arguments, environment))
        return status;
    while (runOneTurn()) {
    }
    ZKPlatformHoldPool pool;
    return gApplication->shutdown();
}

} // namespace

int ZKPlatformMain(int argumentCount, char** arguments, char** environment, const ZKPlatformApplication& application)
{
    if (argumentCount == 2 && std::string_view(arguments[1]) == "-elevated-slave") {
        application.runElevatedHelper();
        return kFailureStatus;
    }

    gApplication = &application;
    if (!ZKInitialize() || !ZKSInitialize() || !application.initializeLibraries())
        return kFailureStatus;
    const int32_t status = runEngine(arguments, environment);
    application.finalizeLibraries();
    ZKFinalize();
    return status;
}

bool ZKPlatformCallbackSendApplicationShutdownRequest()
{
    // Until ZKPlatformMain has set gApplication there is no engine to ask, and the answer is
    // false.
    return gApplication && gApplication->shutdownRequest();
}
