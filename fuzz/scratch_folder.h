// A folder of its own for a fuzzer whose code reads and writes files, and the check that a writer that refused its
// input left nothing behind.
#pragma once

#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "support/names.h"
#include "system/system_services.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

// A new folder under the temporary folder, named from `prefix`; the process stops when none can be made.
inline std::string ZKFuzzMakeScratchFolder(std::string_view prefix)
{
    std::string folder = std::filesystem::temp_directory_path().string() + "/" + std::string(prefix) + "-XXXXXX";
    if (!mkdtemp(folder.data()))
        std::abort();
    return folder;
}

inline void ZKFuzzWriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The libraries that the application writers need, started once, and a folder of their own named from `prefix` that
// holds the stack "stack.kiv" they are given to put into applications; the process stops when either fails.
inline std::string ZKFuzzMakeDeployFolder(std::string_view prefix)
{
    constexpr std::string_view kStack = "script \"Fuzzed\"\n";
    {
        const ZKFuzzerSignalsKept kept;
        if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate())
            std::abort();
        ZKInitializeNames();
    }
    std::string folder = ZKFuzzMakeScratchFolder(prefix);
    ZKFuzzWriteFile(folder + "/stack.kiv", kStack.data(), kStack.size());
    return folder;
}

// A writer that made `folder`/out must say no error, and one that refused must say one; the output exists exactly
// when it was made, and nothing but the `inputs` files and the output is left in the folder. The output is removed
// for the next run.
inline void ZKFuzzCheckDeployOutput(const std::string& folder, bool built, long inputs)
{
    const bool failed = ZKDeployTakeError() != ZKDeployError::None;
    if (built == failed)
        __builtin_trap();
    const std::string output = folder + "/out";
    const bool exists = std::filesystem::exists(output);
    if (exists != built || std::distance(std::filesystem::directory_iterator(folder), {}) != inputs + exists)
        __builtin_trap();
    std::filesystem::remove(output);
}
