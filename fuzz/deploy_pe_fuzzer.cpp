// Gives arbitrary bytes to the Windows writer as its engine, with an application icon, so that the resource tree
// is read, grown and written. Whatever the bytes, the writer must refuse them or build an output, and must leave no
// partial file behind.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "ide/deploy_errors.h"
#include "ide/deploy_parameters.h"
#include "ide/deploy_pe.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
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
    std::string folder = std::filesystem::temp_directory_path().string() + "/deploy-pe-XXXXXX";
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

// One image of four bytes.
constexpr uint8_t kIcon[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3, 4};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scratch& place = scratch();
    static const bool isReady = [&] {
        ZKLanguageInitialize();
        FILE* icon = std::fopen((place.folder + "/icon.ico").c_str(), "wb");
        std::fwrite(kIcon, 1, sizeof kIcon, icon);
        std::fclose(icon);
        return true;
    }();
    (void)isReady;
    writeInput(place, data, size);
    ZKDeployParameters parameters;
    parameters.engine = ZKStringFromUTF8(place.folder + "/engine");
    parameters.stackFile = ZKStringFromUTF8(place.folder + "/stack.kiv");
    parameters.appIcon = ZKStringFromUTF8(place.folder + "/icon.ico");
    parameters.output = ZKStringFromUTF8(place.folder + "/out");
    ZKExecutionContext context;
    const bool built = ZKDeployToWindows(parameters, context);
    // The engine, the stack and the icon.
    checkOutput(place, built, 3);
    return 0;
}
