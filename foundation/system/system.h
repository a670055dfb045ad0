// The system layer: its start-up, the command line, the standard streams and random bytes. Files are in file.h.
#pragma once

#include "foundation/base.h"

// Runs after ZKInitialize, and ZKSFinalize before ZKFinalize.
ZK_EXPORT bool ZKSInitialize();
ZK_EXPORT void ZKSFinalize();

// Stores the program's name and its other arguments, read as UTF-8.
ZK_EXPORT bool ZKSCommandLineCapture(uint32_t count, const char* const* arguments);
// These getters give a new reference, to an empty value when nothing is stored.
ZK_EXPORT bool ZKSCommandLineGetName(ZKStringRef& result);
ZK_EXPORT bool ZKSCommandLineGetArguments(ZKProperListRef& result);
ZK_EXPORT bool ZKSCommandLineGetFilename(ZKStringRef& result);
ZK_EXPORT bool ZKSCommandLineSetName(ZKStringRef name);
ZK_EXPORT bool ZKSCommandLineSetArguments(ZKProperListRef arguments);
ZK_EXPORT bool ZKSCommandLineSetFilename(ZKStringRef filename);

// A new reference to an unbuffered stream over stdin, stdout or stderr.
ZK_EXPORT bool ZKSStreamGetStandardInput(ZKStreamRef& result);
ZK_EXPORT bool ZKSStreamGetStandardOutput(ZKStreamRef& result);
ZK_EXPORT bool ZKSStreamGetStandardError(ZKStreamRef& result);

// Bytes of cryptographic quality.
ZK_EXPORT bool ZKSRandomData(uint32_t count, ZKDataRef& result);
// In [0, 1); NaN when the system has no random bytes to give.
ZK_EXPORT double ZKSRandomReal();
