// What the engine knows and has been told about the operating system.
#pragma once

#include "foundation/ref.h"
#include "foundation/text/text_types.h"
#include "support/charsets.h"
#include "support/global.h"

#include <cstdint>

class ZKIOHandle;

// Scripts and stack behaviour compare the system's version with classic packed numbers, so a fixed one is reported.
constexpr uint32_t kZKSystemVersion = 0x10B0;

struct ZKSystemGlobals {
    ZKRef<ZKStringRef> programPath;
    bool noUserInterface = false;
    bool allowMemoryMapping = true;

    // What the clock said when it was last read, in seconds since 1970.
    double lastReadTime = 0;

    // Owned by the system services.
    ZKIOHandle* standardInput = nullptr;
    ZKIOHandle* standardOutput = nullptr;
    ZKIOHandle* standardError = nullptr;
    // What text on the standard streams is read and written in: the locale's encoding.
    ZKFileEncoding standardTextEncoding = ZKFileEncoding::Native;

    ZKRef<ZKStringRef> shellCommand;
    ZKRef<ZKStringRef> serialControlString;
    ZKRef<ZKStringRef> fileType;
    ZKRef<ZKStringRef> stackFileType;
    bool hideConsoleWindows = false;
    bool twelveHourTime = true;

    // "en_US", and the user's own.
    ZKLocaleRef basicLocale = nullptr;
    ZKLocaleRef systemLocale = nullptr;
};
ZK_GLOBAL ZKSystemGlobals gZKSystem;
