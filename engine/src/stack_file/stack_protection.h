// Password protection of stacks. It is obfuscation, not encryption: the key is stored in the file beside what it
// scrambles, and only keeps the engine from showing a script until the password has been given.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "support/stack_io.h"
#include "support/stream_protection.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ZKObjectReader;
class ZKObjectWriter;
class ZKStack;

// Every stack comes from one of these, so that any stack can be protected. The caller owns the result.
ZKStack* ZKStackCreate();
ZKStack* ZKStackCreateCopy(const ZKStack& source);

// The stream-level key and ciphering are in support/stream_protection.h.
std::unique_ptr<ZKObjectReader> ZKStackProtectionCreateReader(ZKIOHandle& stream, uint32_t length);
std::unique_ptr<ZKObjectWriter> ZKStackProtectionCreateWriter(ZKIOHandle& stream);

// A keyless scramble that keeps printable text printable and its length the same.
bool ZKStackProtectionScrambleString(ZKStringRef text, ZKStringRef& scrambled);
// Protects a stack that goes into a standalone application.
bool ZKStackProtectionApplyStandaloneKey(ZKStack& stack);
