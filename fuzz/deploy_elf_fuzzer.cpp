// Gives arbitrary bytes to the Linux and Android writers as their engine. Whatever the bytes, the writer must refuse
// them or build an output whose capsule reads back, and must leave no partial file behind.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "ide/deploy_elf.h"
#include "ide/deploy_errors.h"
#include "ide/deploy_parameters.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr std::string_view kStack = "script \"Fuzzed\"\n";

struct Scratch {
    std::string folder;
    ZKDeployParameters parameters;
};

bool initialize(Scratch& scratch)
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate())
        return false;
    ZKInitializeNames();
    std::string folder = std::filesystem::temp_directory_path().string() + "/deploy-elf-XXXXXX";
    if (!mkdtemp(folder.data()))
        return false;
    scratch.folder = folder;
    FILE* stack = std::fopen((folder + "/stack.kiv").c_str(), "wb");
    if (!stack)
        return false;
    std::fwrite(kStack.data(), 1, kStack.size(), stack);
    std::fclose(stack);
    // Made again now that the foundation's empty string exists.
    scratch.parameters = ZKDeployParameters();
    scratch.parameters.engine = ZKStringFromUTF8(folder + "/engine");
    scratch.parameters.stackFile = ZKStringFromUTF8(folder + "/stack.kiv");
    scratch.parameters.output = ZKStringFromUTF8(folder + "/out");
    return true;
}

Scratch& scratch()
{
    static Scratch* made = [] {
        auto* scratch = new Scratch;
        if (!initialize(*scratch))
            std::abort();
        return scratch;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scratch& place = scratch();
    const std::string engine = place.folder + "/engine";
    FILE* file = std::fopen(engine.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // A byte that no writer reads, the first of the identity's padding, chooses the platform, so that both modes see
    // every shape of file.
    constexpr size_t kChooser = 9;
    const bool isAndroid = size > kChooser && (data[kChooser] & 1);
    const bool built = isAndroid ? ZKDeployToAndroid(place.parameters) : ZKDeployToLinux(place.parameters);
    const bool failed = ZKDeployTakeError() != ZKDeployError::None;
    if (built == failed)
        __builtin_trap();
    // The output exists exactly when the build succeeded, and nothing else is left in the folder.
    const bool exists = std::filesystem::exists(place.folder + "/out");
    if (exists != built || std::distance(std::filesystem::directory_iterator(place.folder), {}) != 2 + exists)
        __builtin_trap();
    std::filesystem::remove(place.folder + "/out");
    return 0;
}
