// Bringing the engine's parts to life in order, and taking them down again.
#pragma once

#include "foundation/base.h"

#include <cstdint>
#include <span>

constexpr int32_t kZKStartupFailedStatus = -1;

// Puts the process-wide settings to their defaults.
void ZKEngineResetGlobals();

// What has to exist before the command line is read: the system services, the names, the locales and the variables.
bool ZKEnginePrepare();

// The rest, up to the point where stacks can be loaded. On failure the result may say why.
bool ZKEngineOpen(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment);

// Answers the exit code.
int32_t ZKEngineClose();
