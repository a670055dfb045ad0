// The key under which the strings of a stack file are enciphered as they are read and written. These are defined with
// stack protection (stack_file/stack_protection.cpp), which also sets the key from a stack's password.
#pragma once

#include "foundation/base.h"
#include "support/stack_io.h"

#include <cstddef>

void ZKStackProtectionInitialize();

// The key of the stack that is being read or written; null or empty for none. The getter's result is borrowed.
ZKDataRef ZKStackProtectionGetKey();
void ZKStackProtectionSetKey(ZKDataRef key);
bool ZKStackProtectionHasKey();
// Deciphering is turned off for the older arrays that say that they were written without a key.
bool ZKStackProtectionIsEnabled();
void ZKStackProtectionSetEnabled(bool enabled);

// The payload of one string, enciphered if there is a key.
ZKIOStatus ZKStackProtectionWriteBytes(const void* bytes, size_t count, ZKIOHandle& stream);
ZKIOStatus ZKStackProtectionReadBytes(void* buffer, size_t count, ZKIOHandle& stream);
