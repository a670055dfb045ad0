// The cryptography library: brought up on first use, with the legacy ciphers and the system's trusted roots, and shut
// down with the engine. Main thread only.
#pragma once

#include "foundation/ref.h"

#include <cstdint>
#include <span>

// True once the library is up. It comes up at most once between ZKSecurityLibraryReset and ZKSecurityLibraryFinalize.
bool ZKSecurityLibraryInitialize();

// The text of the library's oldest error and its code; the empty string and 0 when there is none. When the library
// cannot come up, "ssl library not found" and 0.
uint32_t ZKSecurityLibraryErrorText(ZKRef<ZKStringRef>& text);

// The engine clears the flag when it opens, and finalizes when it closes.
void ZKSecurityLibraryReset();
void ZKSecurityLibraryFinalize();

bool ZKSecurityRandomBytes(std::span<uint8_t> bytes);

// The text of the library's oldest queued error's reason, or null when nothing is queued. Takes the error off the
// queue.
const char* ZKSecurityTakeErrorReason();
// Empties the queue, so that a reason taken afterwards belongs to the operation that follows.
void ZKSecurityClearErrors();
