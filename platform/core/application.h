// The life of the process: start-up, the main loop and the end.
#pragma once

#include "foundation/base.h"

#include <span>

// What the engine does at each stage. The platform layer knows the engine only through these functions and those of
// callbacks.h.
struct ZKPlatformApplication {
    // Runs in place of everything else for the single argument "-elevated-slave", and returns only on failure.
    void (*runElevatedHelper)();
    // Starts and stops the libraries between the foundation and the engine.
    bool (*initializeLibraries)();
    void (*finalizeLibraries)();
    // Answers 0, or the exit status with, optionally, a message of which the caller gets one reference.
    int32_t (*startup)(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment,
                       ZKStringRef& errorMessage);
    // One turn of the main loop; false when the engine is to stop.
    bool (*run)();
    // Answers whether the program may end.
    bool (*shutdownRequest)();
    // Answers the exit status.
    int32_t (*shutdown)();
};

int ZKPlatformMain(int argumentCount, char** arguments, char** environment, const ZKPlatformApplication&);

// Asks the engine whether the program may end; when it agrees, it ends its main loop itself.
bool ZKPlatformCallbackSendApplicationShutdownRequest();
