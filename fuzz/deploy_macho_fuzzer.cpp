// Gives arbitrary bytes to the macOS and iOS writers as their engine, and to slimming and section extraction as a
// built program. Whatever the bytes, each must refuse them or build an output, and must leave no partial file behind.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "ide/deploy_errors.h"
#include "ide/deploy_macho.h"
#include "ide/deploy_parameters.h"
#include "ide/macho_tools.h"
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
};

bool initialize(Scratch& scratch)
{
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate())
        return false;
    ZKInitializeNames();
    std::string folder = std::filesystem::temp_directory_path().string() + "/deploy-macho-XXXXXX";
    if (!mkdtemp(folder.data()))
        return false;
    scratch.folder = folder;
    FILE* stack = std::fopen((folder + "/stack.kiv").c_str(), "wb");
    if (!stack)
        return false;
    std::fwrite(kStack.data(), 1, kStack.size(), stack);
    std::fclose(stack);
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

void writeInput(const Scratch& place, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen((place.folder + "/engine").c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The output exists exactly when the build succeeded, and nothing else is left in the folder beside the inputs.
void checkOutput(const Scratch& place, bool built, long inputs = 2)
{
    const bool failed = ZKDeployTakeError() != ZKDeployError::None;
    if (built == failed)
        __builtin_trap();
    const bool exists = std::filesystem::exists(place.folder + "/out");
    if (exists != built || std::distance(std::filesystem::directory_iterator(place.folder), {}) != inputs + exists)
        __builtin_trap();
    std::filesystem::remove(place.folder + "/out");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scratch& place = scratch();
    writeInput(place, data, size);
    const ZKRef<ZKStringRef> engine = ZKStringFromUTF8(place.folder + "/engine");
    const ZKRef<ZKStringRef> output = ZKStringFromUTF8(place.folder + "/out");
    ZKDeployParameters parameters;
    parameters.engine = engine;
    parameters.stackFile = ZKStringFromUTF8(place.folder + "/stack.kiv");
    parameters.output = output;
    // A byte that the universal header and the thin header both leave to the slice chooses what runs.
    const uint8_t chooser = size > 12 ? data[12] : 0;
    if (chooser & 1)
        parameters.architectures.push_back(ZKDeployArchitecture::ARMv7);
    checkOutput(place, (chooser & 2) ? ZKDeployToIOS(parameters, false) : ZKDeployToMacOSX(parameters));

    ZKDietParameters diet;
    diet.input = engine;
    diet.output = output;
    diet.keepX86 = diet.keepARM = diet.keepPPC = true;
    diet.keepX86_64 = (chooser & 4) != 0;
    checkOutput(place, ZKDietMacOSX(diet));

    std::string bytes;
    ZKExtractSection(engine, "__PROJECT", "__project", bytes);
    ZKDeployTakeError();
    return 0;
}
