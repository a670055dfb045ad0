// What the tests of the builder language share: owning handles of modules, module files as bytes, and errors as text.
#pragma once

#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/ref.h"
#include "foundation/stream.h"
#include "foundation/string.h"
#include "script/builder/assembler.h"
#include "script/vm/module.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace script_support {

struct ModuleReleaser {
    void operator()(ZKScriptModule* module) const { ZKScriptReleaseModule(module); }
};
using ModulePtr = std::unique_ptr<ZKScriptModule, ModuleReleaser>;

struct InstanceReleaser {
    void operator()(ZKScriptInstance* instance) const { ZKScriptReleaseInstance(instance); }
};
using InstancePtr = std::unique_ptr<ZKScriptInstance, InstanceReleaser>;

inline std::string bytesOf(ZKDataRef data)
{
    return std::string(ZKDataGetChars(data));
}

// The module file that the assembler writes.
inline std::string finish(ZKScriptAssembler& module)
{
    ZKRef<ZKDataRef> data;
    EXPECT_TRUE(module.finish(data.out()));
    return data ? bytesOf(data) : std::string();
}

// Loads a module file; null when it does not load, with the error pending.
inline ModulePtr load(const std::string& bytes)
{
    ZKRef<ZKDataRef> data;
    ZKScriptModule* module = nullptr;
    if (!ZKDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()) ||
        !ZKScriptCreateModuleFromData(data, module))
        return nullptr;
    return ModulePtr(module);
}

// Writes a loaded module's record again.
inline std::string rewrite(const ZKScriptModule& module)
{
    ZKRef<ZKStreamRef> stream;
    void* buffer = nullptr;
    size_t size = 0;
    static constexpr char kHeader[] = {'V', 'X', 0, 0};
    if (!ZKMemoryOutputStreamCreate(stream.out()) || !ZKStreamWrite(stream, kHeader, sizeof(kHeader)) ||
        !ZKPickleWrite(stream, &kZKScriptModuleRecordInfo, &module.record) ||
        !ZKMemoryOutputStreamFinish(stream, buffer, size))
        return {};
    const std::string bytes(static_cast<char*>(buffer), size);
    free(buffer);
    return bytes;
}

// The message of the pending error, which is taken; empty when there is none.
inline std::string takeError()
{
    ZKRef<ZKErrorRef> error;
    if (!ZKErrorCatch(error.out()))
        return {};
    return ZKStringToStdNative(ZKErrorGetMessage(error));
}

inline ZKNameRef name(const char* text)
{
    return (ZKNAME)(text);
}

inline ModulePtr usable(ZKScriptAssembler& module)
{
    ModulePtr loaded = load(finish(module));
    if (loaded && !ZKScriptEnsureModuleIsUsable(loaded.get())) {
        ADD_FAILURE() << takeError();
        return nullptr;
    }
    return loaded;
}

inline InstancePtr instanceOf(ZKScriptModule* module)
{
    ZKScriptInstance* instance = nullptr;
    return ZKScriptCreateInstanceOfModule(module, instance) ? InstancePtr(instance) : nullptr;
}

// The types of "__builtin__" that most modules use.
struct BuiltinTypes {
    uint32_t any;
    uint32_t undefined;
    uint32_t boolean;
    uint32_t number;
    uint32_t string;
    uint32_t list;
    uint32_t uint;
    uint32_t cbool;

    explicit BuiltinTypes(ZKScriptAssembler& module)
    {
        const uint32_t builtin = module.dependency("__builtin__");
        any = module.importType(builtin, "any");
        undefined = module.importType(builtin, "undefined");
        boolean = module.importType(builtin, "boolean");
        number = module.importType(builtin, "number");
        string = module.importType(builtin, "string");
        list = module.importType(builtin, "list");
        uint = module.importType(builtin, "uint");
        cbool = module.importType(builtin, "bool");
    }
};

} // namespace script_support
