// Saving a stack to memory and loading it back, for the fuzzers that check that what loads also saves and loads again.
// A failure stops the process, which is how a fuzzer reports a finding.
#pragma once

#include "foundation/string.h"
#include "object/dispatch.h"
#include "stack/stack.h"
#include "system/io_handle.h"
#include "system/system_services.h"

#include <cstdint>
#include <string>

inline std::string ZKFuzzSaveStack(ZKStack& stack, uint32_t version)
{
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    std::string saved;
    if (ZKDispatch::writeStackToStream(stack, *memory, version) != ZKIOStatus::Normal ||
        ZKServicesTakeHandleBuffer(memory, saved) != ZKIOStatus::Normal)
        __builtin_trap();
    return saved;
}

// The stack is the caller's to destroy.
inline ZKStack* ZKFuzzLoadStack(const std::string& saved, ZKStringRef path)
{
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(saved.data(), saved.size());
    ZKStack* stack = gZKDispatch->readStackFromStream(path, *stream);
    if (!stack)
        __builtin_trap();
    return stack;
}
