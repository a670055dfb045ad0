// Loads arbitrary bytes as a module file, with and without a valid header, and makes what loads usable, which runs
// the validator over it. Nothing that was accepted is run: a hostile module may name any function of the program.
#include "foundation/base.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/stream.h"
#include "foundation/system/system.h"
#include "script/stdlib/startup.h"
#include "script/vm/script.h"

#include <string>

namespace {

// The interface writer reads the record of a module that need not be valid.
void writeInterface(ZKScriptModule* module)
{
    ZKStreamRef stream = nullptr;
    if (ZKMemoryOutputStreamCreate(stream))
        ZKScriptWriteInterfaceOfModule(module, stream);
    ZKValueRelease(stream);
}

void loadAndValidate(const std::string& bytes)
{
    ZKDataRef data = nullptr;
    ZKScriptModule* module = nullptr;
    if (ZKDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data) &&
        ZKScriptCreateModuleFromData(data, module)) {
        ZKScriptEnsureModuleIsUsable(module);
        writeInterface(module);
        ZKScriptReleaseModule(module);
    }
    ZKValueRelease(data);
    ZKErrorReset();
}

bool initialize()
{
    if (!ZKInitialize() || !ZKSInitialize() || !ZKModulesInitialize() || !ZKScriptInitialize())
        return false;
    ZKScriptSetExternalCodeAllowed(false);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = initialize();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    loadAndValidate(bytes);
    loadAndValidate(std::string("VX\0\0", 4) + bytes);
    return 0;
}
