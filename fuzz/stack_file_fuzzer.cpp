// Reads arbitrary bytes as a stack file. Whatever the bytes, reading must end, refuse or build a stack, and the stack
// must be destroyed without fault. Bytes that do not begin like a binary stack file are given the header of one. A
// binary stack that loads must save in every version, and what it saves must load.
#include "app/stack_services.h"
#include "foundation/base.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "fuzz/stack_round_trip.h"
#include "lang/script_state.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_file_format.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/result.h"
#include "system/io_handle.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <string>

namespace {

// The signature, then the native character set and no further strings.
constexpr std::string_view kHeader = "KIVO7000\x01\x02\x00\x00";

bool initialize()
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKStackServicesStart())
        return false;
    return true;
}

// A stack that loads must save in every version, and what it saves must load: anything else loses a person's work.
// The bytes may differ, since the keys of an array can come back in another order.
void checkRoundTrip(ZKStack& stack)
{
    if (stack.isScriptOnly())
        return;
    for (uint32_t version : {kZKFileVersionBinaryHeader, kZKFileVersionUTF8Labels, kZKFileVersionUnicode})
        gZKDispatch->destroyStack(ZKFuzzLoadStack(ZKFuzzSaveStack(stack, version), ZKSTR("/fuzz.kiv")),
                                  ZKStackListing::AlreadyOut);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.starts_with(kZKStackMagic))
        bytes.insert(0, kHeader);
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    if (ZKStack* stack = gZKDispatch->readStackFromStream(ZKSTR("/fuzz.kiv"), *stream)) {
        checkRoundTrip(*stack);
        gZKDispatch->destroyStack(stack, ZKStackListing::AlreadyOut);
    }
    ZKDeletionPoolDrain();
    ZKResultClear();
    gZKExecErrors.clear();
    gZKParseErrors.clear();
    return 0;
}
