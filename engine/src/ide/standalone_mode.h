// Whether this engine runs as a standalone application, and where its program lies. The standalone program sets
// this before the engine starts; the mode hooks then answer as a standalone application does.
#pragma once

#include "support/global.h"

#include <cstdint>

struct ZKStandaloneState {
    bool isStandalone = false;
    // The engine's project section: a size word, then the capsule that the builder wrote there.
    const uint8_t* projectSection = nullptr;
};
ZK_GLOBAL ZKStandaloneState gZKStandalone;

class ZKDispatch;
// Loads the capsule's stacks and starts the main stack. Answers 0, or an exit code with the reason in the result.
int32_t ZKStandaloneStartUp(ZKDispatch& dispatch);
