// What a standalone build is asked to make: the deploy parameters that every writer reads, taken from the array that
// the development environment's deploy stack hands to "_internal deploy".
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class ZKExecutionContext;

enum class ZKDeployPlatform : uint32_t {
    None = 0,
    Windows = 1,
    Linux = 2,
    MacOSX = 3,
    IOS = 4,
    Android = 5,
    WinMobile = 6,
    LinuxMobile = 7,
    IOSEmbedded = 8,
    AndroidEmbedded = 9,
    Emscripten = 10,
};

enum class ZKDeployArchitecture : uint32_t {
    Any = 0,
    I386 = 1,
    X86_64 = 2,
    ARMv6 = 3,
    ARMv7 = 4,
    ARMv7s = 5,
    ARM64 = 6,
    PPC = 7,
    PPC64 = 8,
};

struct ZKDeployMinOSVersion {
    ZKDeployArchitecture architecture;
    // (major << 16) | (minor << 8) | patch, as Mach-O version commands hold it.
    uint32_t packedVersion;
};

using ZKDeployStrings = std::vector<ZKRef<ZKStringRef>>;

// Paths are absolute, already resolved. An absent string is empty.
struct ZKDeployParameters {
    ZKRef<ZKStringRef> engine, enginePPC, engineX86;
    ZKRef<ZKArrayRef> version;
    // The first entry for an architecture is the one that counts.
    std::vector<ZKDeployMinOSVersion> minOSVersions;
    ZKRef<ZKStringRef> stackFile;
    ZKDeployStrings auxiliaryStackFiles;
    ZKDeployStrings externals;
    ZKRef<ZKStringRef> startupScript;
    ZKDeployStrings redirects;
    ZKDeployStrings fontMappings;
    ZKDeployStrings library;
    ZKRef<ZKStringRef> appIcon, docIcon, manifest, payload, spill, output;
    ZKDeployStrings modules;
    std::vector<ZKDeployArchitecture> architectures;

    ZKDeployParameters();
};

// Which command names the platform: "deploy", which takes every platform's word, or "sign", which takes the first
// three.
enum class ZKDeployVerb : bool { Deploy, Sign };
// The word, in any case.
std::optional<ZKDeployPlatform> ZKDeployPlatformFromWord(std::string_view word, ZKDeployVerb verb);
// Exactly one of the words, in any case; the empty word is any architecture.
std::optional<ZKDeployArchitecture> ZKDeployArchitectureFromString(std::string_view word);

// False at the first parameter that cannot be read, with the statement failed by an error whose hint names the key and
// what is wrong with it; the record may then be partly filled.
bool ZKDeployParametersRead(ZKDeployParameters& parameters, ZKExecutionContext& context, ZKArrayRef array);
// Scans "%d.%d.%d"; components that are not there count as 0.
void ZKDeployParametersAddMinOSVersion(ZKDeployParameters& parameters, ZKDeployArchitecture architecture,
                                       std::string_view text);

bool ZKDeployIsEmpty(ZKStringRef string);

// The name of a key of the builder's parameter arrays. The keys are the builder's own words, none of which holds a
// character that a name could not.
ZKRef<ZKNameRef> ZKDeployKeyName(const char* key);

// Fails the statement of `verb` ("deploy", "sign") with the hint `verb: parameter "key" why`. Answers false.
bool ZKDeployRefuseParameter(ZKExecutionContext& context, std::string_view verb, std::string_view key,
                             std::string_view why);
