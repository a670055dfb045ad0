// What the builder does to Mach-O files that are already built: slimming them to chosen architectures without their
// debugging symbols, and reading the bytes of one section.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

#include <string>

struct ZKDietParameters {
    ZKRef<ZKStringRef> input, output;
    bool keepX86 = false, keepX86_64 = false, keepPPC = false, keepPPC64 = false, keepARM = false;
    // Read, and required to be a boolean, but debugging symbols always go.
    bool keepDebugSymbols = false;
};

// Failures are left in the deploy error code.
bool ZKDietMacOSX(const ZKDietParameters& parameters);

// The bytes of the first section, in any slice, whose segment and section names begin with those given. Empty
// `bytes` and true when there is none; false when a header or command cannot be read.
bool ZKExtractSection(ZKStringRef path, const std::string& segment, const std::string& section, std::string& bytes);
