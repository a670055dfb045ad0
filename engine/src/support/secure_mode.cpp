// Secure mode withholds facilities from scripts.
#include "support/secure_mode.h"

#include "support/error_list.h"
#include "support/exec_errors.h"

#include "script/vm/script.h"

namespace {

// Keeps one process-wide mask of forbidden facilities and answers questions about it.
// ZKSecureModeAllows is the single test: some functions return its answer silently, while those
// that go through check() also record an execution error when they refuse. Both functions that
// change the mask pass the new state on to the builder language.
uint32_t forbidden = 0;

// The builder language's modules and extensions obey the same limits.
void passToBuilderLanguage()
{
    // Only externals and disk access are passed on, as answers read from the mask, so this has to
    // run after the mask has changed.
    ZKScriptSetExternalCodeAllowed(ZKSecureModeAllows(ZKFacility::Externals));
    ZKScriptSetDiskAccessAllowed(ZKSecureModeAllows(ZKFacility::Disk));
}

bool check(ZKFacility facility, ZKExecError error, uint16_t line, uint16_t column)
{
    if (ZKSecureModeAllows(facility))
        return true;
    gZKExecErrors.addWithoutText(error, line, column);
    return false;
}

} // namespace

uint32_t ZKSecureModeGetMask()
{
    return forbidden;
}

void ZKSecureModeForbid(uint32_t facilities)
{
    // Bits are only added here, and bits that belong to no facility are dropped. With Disk (1)
    // already forbidden, passing 2 makes the mask 3.
    forbidden |= facilities & kZKAllFacilities;
    passToBuilderLanguage();
}

void ZKSecureModeReset()
{
    forbidden = 0;
    // Without this the builder language would keep the refusals from before the reset.
    passToBuilderLanguage();
}

bool ZKSecureModeAllows(ZKFacility facility)
{
    // With Disk and Externals forbidden the mask is 0x201; Network is 0x2, so nothing overlaps and
    // it is allowed.
    return (forbidden & static_cast<uint32_t>(facility)) == 0;
}

bool ZKSecureModeCanAccessDisk()
{
    return ZKSecureModeAllows(ZKFacility::Disk);
}

bool ZKSecureModeCanAccessNetwork()
{
    return ZKSecureModeAllows(ZKFacility::Network);
}

bool ZKSecureModeCanAccessPrinter()
{
    return ZKSecureModeAllows(ZKFacility::Printing);
}

bool ZKSecureModeCanUseAppleScript()
{
    return ZKSecureModeAllows(ZKFacility::AppleScript);
}

bool ZKSecureModeCanUseAlternateLanguage()
{
    return ZKSecureModeAllows(ZKFacility::AlternateLanguage);
}

bool ZKSecureModeCanLoadExternals()
{
    return ZKSecureModeAllows(ZKFacility::Externals);
}

bool ZKSecureModeCheckDisk(uint16_t line, uint16_t column)
{
    return check(ZKFacility::Disk, ZKExecError::SecurityDiskAccessNotAllowed, line, column);
}

bool ZKSecureModeCheckNetwork(uint16_t line, uint16_t column)
{
    return check(ZKFacility::Network, ZKExecError::SecurityNetworkAccessNotAllowed, line, column);
}

bool ZKSecureModeCheckProcess(uint16_t line, uint16_t column)
{
    return check(ZKFacility::Process, ZKExecError::SecurityExternalCommandAccessNotAllowed, line, column);
}

bool ZKSecureModeCheckPrinter(uint16_t line, uint16_t column)
{
    return check(ZKFacility::Printing, ZKExecError::SecurityPrinterAccessNotAllowed, line, column);
}

bool ZKSecureModeCheckAppleScript(uint16_t line, uint16_t column)
{
    return check(ZKFacility::AppleScript, ZKExecError::SecurityAppleScriptAccessNotAllowed, line, column);
}

bool ZKSecureModeCheckPrivacy(uint16_t line, uint16_t column)
{
    return check(ZKFacility::Privacy, ZKExecError::SecurityAudioAndCameraAccessNotAllowed, line, column);
}

bool ZKSecureModeCheckAlternateLanguage(uint16_t line, uint16_t column)
{
    return check(ZKFacility::AlternateLanguage, ZKExecError::SecurityAlternateScriptExecutionNotAllowed, line, column);
}
