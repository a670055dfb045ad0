// Secure mode withholds facilities from scripts. Once forbidden, a facility stays so for the life of the process.
#pragma once

#include <cstdint>

enum class ZKFacility : uint32_t {
    Disk = 1 << 0,
    Network = 1 << 1,
    Process = 1 << 2,
    RegistryRead = 1 << 3,
    RegistryWrite = 1 << 4,
    Printing = 1 << 5,
    Privacy = 1 << 6,
    AppleScript = 1 << 7,
    AlternateLanguage = 1 << 8,
    Externals = 1 << 9,
};
constexpr uint32_t kZKAllFacilities = (static_cast<uint32_t>(ZKFacility::Externals) << 1) - 1;

// The mask has a set bit for each forbidden facility.
uint32_t ZKSecureModeGetMask();
void ZKSecureModeForbid(uint32_t facilities);

// Only for the reset of the globals at start-up.
void ZKSecureModeReset();

bool ZKSecureModeAllows(ZKFacility facility);
bool ZKSecureModeCanAccessDisk();
bool ZKSecureModeCanAccessNetwork();
bool ZKSecureModeCanAccessPrinter();
bool ZKSecureModeCanUseAppleScript();
bool ZKSecureModeCanUseAlternateLanguage();
bool ZKSecureModeCanLoadExternals();

// These add the facility's error to the execution error list when they refuse.
bool ZKSecureModeCheckDisk(uint16_t line = 0, uint16_t column = 0);
bool ZKSecureModeCheckNetwork(uint16_t line = 0, uint16_t column = 0);
bool ZKSecureModeCheckProcess(uint16_t line = 0, uint16_t column = 0);
bool ZKSecureModeCheckPrinter(uint16_t line = 0, uint16_t column = 0);
bool ZKSecureModeCheckPrivacy(uint16_t line = 0, uint16_t column = 0);
bool ZKSecureModeCheckAppleScript(uint16_t line = 0, uint16_t column = 0);
bool ZKSecureModeCheckAlternateLanguage(uint16_t line = 0, uint16_t column = 0);
