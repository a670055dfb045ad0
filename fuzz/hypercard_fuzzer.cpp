// Reads arbitrary bytes as a HyperCard stack: as a file in one of its three containers, as the blocks of a data fork,
// or as a resource fork. Whatever the bytes, the import must end, refuse or build a stack; a stack that it builds must
// save, and what it saves must load, since a person would go on to work in it.
//
// The first byte says how the rest is taken: 0 a whole file, 1 blocks after a stack block, 2 a resource fork beside
// an empty stack.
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
#include "stack_file/hypercard/hypercard_import.h"
#include "stack_file/stack_file_format.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/result.h"
#include "system/io_handle.h"
#include "system/system_globals.h"
#include "system/system_services.h"

#include <string>

namespace {

enum class Mode : uint8_t { File, Blocks, ResourceFork };

bool initialize()
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKStackServicesStart())
        return false;
    gZKScript.lockErrorDialogs = true;
    return true;
}

std::string bigEndian(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A stack block of the newer layout, with no script.
std::string stackBlock()
{
    constexpr size_t kSize = 2048;
    constexpr size_t kLayout = 108;
    std::string block = bigEndian(kSize) + "STAK" + bigEndian(0xFFFFFFFF);
    block.resize(kSize, '\0');
    block[kLayout] = 2;
    return block;
}

std::string tail()
{
    constexpr uint32_t kSize = 32;
    std::string block = bigEndian(kSize) + "TAIL" + bigEndian(0xFFFFFFFF);
    block.resize(kSize, '\0');
    return block;
}

// MacBinary around the two forks.
std::string macBinary(const std::string& data, const std::string& resources)
{
    constexpr size_t kBlock = 128;
    std::string file(kBlock, '\0');
    file.replace(65, 4, "STAK");
    file.replace(83, 4, bigEndian(uint32_t(data.size())));
    file.replace(87, 4, bigEndian(uint32_t(resources.size())));
    file += data;
    file.resize((file.size() + kBlock - 1) / kBlock * kBlock, '\0');
    return file + resources;
}

std::string fileFor(Mode mode, std::string rest)
{
    switch (mode) {
    case Mode::Blocks:
        return stackBlock() + rest;
    case Mode::ResourceFork:
        return macBinary(stackBlock() + tail(), rest);
    default:
        return rest;
    }
}

void checkRoundTrip(ZKStack& stack)
{
    ZKStack* loaded = ZKFuzzLoadStack(ZKFuzzSaveStack(stack, kZKFileVersionCurrent), ZKSTR("/fuzz.zk"));
    gZKDispatch->destroyStack(loaded, ZKStackListing::AlreadyOut);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    if (size == 0)
        return 0;
    auto mode = Mode(data[0] % 3);
    std::string file = fileFor(mode, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(file.data(), file.size());
    ZKStack* stack = nullptr;
    if (ZKHyperCardImport(ZKSTR("/fuzz/Imported"), *stream, stack) == ZKIOStatus::Normal) {
        checkRoundTrip(*stack);
        gZKDispatch->destroyStack(stack, ZKStackListing::AlreadyOut);
    }
    ZKDeletionPoolDrain();
    ZKResultClear();
    gZKExecErrors.clear();
    gZKParseErrors.clear();
    return 0;
}
