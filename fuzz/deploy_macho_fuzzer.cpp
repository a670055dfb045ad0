// Gives arbitrary bytes to the macOS and iOS writers as their engine, and to slimming and section extraction as a
// built program. Whatever the bytes, each must refuse them or build an output, and must leave no partial file behind.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "fuzz/scratch_folder.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_macho.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/macho_tools.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Made at the first run, when the libraries start.
const std::string& folder()
{
    static const std::string made = ZKFuzzMakeDeployFolder("deploy-macho");
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& place = folder();
    ZKFuzzWriteFile(place + "/engine", data, size);
    const ZKRef<ZKStringRef> engine = ZKStringFromUTF8(place + "/engine");
    const ZKRef<ZKStringRef> output = ZKStringFromUTF8(place + "/out");
    ZKDeployParameters parameters;
    parameters.engine = engine;
    parameters.stackFile = ZKStringFromUTF8(place + "/stack.kiv");
    parameters.output = output;
    // A byte that the universal header and the thin header both leave to the slice chooses what runs.
    const uint8_t chooser = size > 12 ? data[12] : 0;
    if (chooser & 1)
        parameters.architectures.push_back(ZKDeployArchitecture::ARMv7);
    // The engine and the stack.
    constexpr long kInputs = 2;
    ZKFuzzCheckDeployOutput(place, (chooser & 2) ? ZKDeployToIOS(parameters) : ZKDeployToMacOSX(parameters), kInputs);

    ZKDietParameters diet;
    diet.input = engine;
    diet.output = output;
    diet.keepX86 = diet.keepARM = diet.keepPPC = true;
    diet.keepX86_64 = (chooser & 4) != 0;
    ZKFuzzCheckDeployOutput(place, ZKDietMacOSX(diet), kInputs);

    std::string bytes;
    ZKExtractSection(engine, "__PROJECT", "__project", bytes);
    ZKDeployTakeError();
    return 0;
}
