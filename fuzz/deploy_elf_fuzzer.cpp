// Gives arbitrary bytes to the Linux and Android writers as their engine. Whatever the bytes, the writer must refuse
// them or build an output whose capsule reads back, and must leave no partial file behind.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "fuzz/scratch_folder.h"
#include "ide/standalone_builder/deploy_elf.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

struct Scratch {
    std::string folder;
    ZKDeployParameters parameters;
};

// Made at the first run, when the libraries start, so that the parameters' strings are the foundation's.
Scratch& scratch()
{
    static Scratch* made = [] {
        std::string folder = ZKFuzzMakeDeployFolder("deploy-elf");
        auto* scratch = new Scratch;
        scratch->folder = std::move(folder);
        scratch->parameters.engine = ZKStringFromUTF8(scratch->folder + "/engine");
        scratch->parameters.stackFile = ZKStringFromUTF8(scratch->folder + "/stack.kiv");
        scratch->parameters.output = ZKStringFromUTF8(scratch->folder + "/out");
        return scratch;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scratch& place = scratch();
    ZKFuzzWriteFile(place.folder + "/engine", data, size);
    // A byte that no writer reads, the first of the identity's padding, chooses the platform, so that both modes see
    // every shape of file.
    constexpr size_t kChooser = 9;
    const bool isAndroid = size > kChooser && (data[kChooser] & 1);
    const bool built = isAndroid ? ZKDeployToAndroid(place.parameters) : ZKDeployToLinux(place.parameters);
    // The engine and the stack.
    constexpr long kInputs = 2;
    ZKFuzzCheckDeployOutput(place.folder, built, kInputs);
    return 0;
}
