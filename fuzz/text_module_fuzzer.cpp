// Reads arbitrary bytes as the text form of a module, as vexel-assemble does. Nothing may crash, leak or hang, and a
// text that assembles must give a module file that loads. What loads is made usable, which runs the validator over
// it, but nothing of it is run: a module may name any function of the program.
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/system/system.h"
#include "script/stdlib/startup.h"
#include "script/vm/script.h"
#include "tools/assembler/text_module.h"

#include <cstdlib>
#include <string_view>

namespace {

bool initialize()
{
    if (!ZKInitialize() || !ZKSInitialize() || !ZKModulesInitialize() || !ZKScriptInitialize())
        return false;
    ZKScriptSetExternalCodeAllowed(false);
    return true;
}

void load(ZKDataRef image)
{
    ZKScriptModule* module = nullptr;
    if (!ZKScriptCreateModuleFromData(image, module))
        abort();
    ZKScriptEnsureModuleIsUsable(module);
    ZKScriptReleaseModule(module);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    ZKDataRef image = nullptr;
    if (ZKTextModuleAssemble("fuzz.vxa", std::string_view(reinterpret_cast<const char*>(data), size), image).succeeded)
        load(image);
    ZKValueRelease(image);
    ZKErrorReset();
    return 0;
}
