// Gives arbitrary bytes to the Windows writer as its engine, with an application icon, so that the resource tree
// is read, grown and written; the input's length chooses whether a stack and a payload go with it. Whatever the
// bytes, the writer must refuse them or build an output, and must leave no partial file behind.
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "fuzz/scratch_folder.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/deploy_pe.h"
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

// Made at the first run, when the libraries start.
const std::string& folder()
{
    static const std::string made = ZKFuzzMakeDeployFolder("deploy-pe");
    return made;
}

// One image of four bytes.
constexpr uint8_t kIcon[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3, 4};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& place = folder();
    static const bool isReady = [&] {
        ZKLanguageInitialize();
        ZKFuzzWriteFile(place + "/icon.ico", kIcon, sizeof kIcon);
        ZKFuzzWriteFile(place + "/payload", kIcon, sizeof kIcon);
        return true;
    }();
    (void)isReady;
    ZKFuzzWriteFile(place + "/engine", data, size);
    ZKDeployParameters parameters;
    parameters.engine = ZKStringFromUTF8(place + "/engine");
    // An odd length builds resources only, and a length with its second bit set carries a payload.
    constexpr size_t kResourcesOnly = 1, kWithPayload = 2;
    if (!(size & kResourcesOnly))
        parameters.stackFile = ZKStringFromUTF8(place + "/stack.kiv");
    if (size & kWithPayload)
        parameters.payload = ZKStringFromUTF8(place + "/payload");
    parameters.appIcon = ZKStringFromUTF8(place + "/icon.ico");
    parameters.output = ZKStringFromUTF8(place + "/out");
    ZKExecutionContext context;
    const bool built = ZKDeployToWindows(parameters, context);
    // The engine, the stack, the icon and the payload.
    constexpr long kInputs = 4;
    ZKFuzzCheckDeployOutput(place, built, kInputs);
    return 0;
}
