// Saving stacks from scripts, and the version numbers of the stack file's formats.
#pragma once

#include "foundation/ref.h"

#include <cstdint>
#include <optional>

class ZKExecutionContext;
class ZKStack;

// "7.0" or "2.7.1" as 7000 or 2710. A text that is no version from 2.4 to 8.0 fails the context.
std::optional<uint32_t> ZKInterfaceParseStackFileVersion(ZKExecutionContext& context, ZKStringRef text);
ZKRef<ZKStringRef> ZKInterfaceFormatStackFileVersion(uint32_t version);

// Without a path the stack is saved to its own file; without a version, in the format of the stackFileVersion.
void ZKInterfaceExecSaveStack(ZKExecutionContext& context, ZKStack& stack);
void ZKInterfaceExecSaveStackWithVersion(ZKExecutionContext& context, ZKStack& stack, ZKStringRef version);
void ZKInterfaceExecSaveStackWithNewestVersion(ZKExecutionContext& context, ZKStack& stack);
void ZKInterfaceExecSaveStackAs(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path);
void ZKInterfaceExecSaveStackAsWithVersion(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path,
                                           ZKStringRef version);
void ZKInterfaceExecSaveStackAsWithNewestVersion(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path);
