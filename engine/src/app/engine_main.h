// The life of the engine: start-up, the main loop, and shutdown.
#pragma once

#include "foundation/base.h"
#include "lang/engine_requests.h"

#include <cstdint>
#include <span>

// The status of a command line that names no stack that can be run, or holds a word that is no option: as of any
// other misuse of it.
constexpr int32_t kZKCommandLineMisuseStatus = 2;

// Answers 0, or the program's exit code. `error` is then null, or a new reference to a text that says why.
int32_t ZKHandleApplicationStartup(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment,
                                   ZKStringRef& error);

// One turn of the main loop; answers whether there is to be another.
bool ZKHandleApplicationRun();
void ZKRunMainLoop();

// Answers the exit code.
int32_t ZKHandleApplicationShutdown();
