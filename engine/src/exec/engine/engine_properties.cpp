// The global properties that steer the running of scripts.
#include "exec/engine/messages.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "lang/script_state.h"
#include "runloop/runloop_globals.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include <bit>

// Binds the engine's global properties to what reads and writes them through one constant table,
// kRows, which the property table at the end exports. Some rows reach members of the execution
// context, some the fields of shared global structs, and the rest functions, most of them defined
// here, that turn engine state such as the secure mode mask into a property's value. The two
// functions for number formats convert a pattern to width, trailing and force, and back. The
// security setters only forbid facilities, so a script can narrow its permissions but not widen
// them.
static bool ZKCustomParse(ZKExecutionContext&, ZKStringRef pattern, ZKNumberFormat& format)
{
    ZKNumberFormatFromString(pattern, format.width, format.trailing, format.force);
    // Any text is taken as a pattern, so this step never makes the setting of the property fail.
    return true;
}

static void ZKCustomFormat(ZKExecutionContext& context, const ZKNumberFormat& format, ZKRef<ZKStringRef>& pattern)
{
    context.check(ZKNumberFormatToString(format.width, format.trailing, format.force, pattern.out()));
}

namespace {

using Context = ZKExecutionContext;
using enum ZKPropertyCode;

constexpr uint32_t kStackLimit = 1 << 20;
// The recursion limit stays this many times above the stack that is in use, so that the script can go on.
constexpr uintptr_t kRecursionHeadroom = 3;

// Turns a one-bit facility flag into the position of its bit, which is what a set element holds: a
// flag of 8, binary 1000, gives 3. A flag with two bits would be listed under the lower one only.
constexpr ZKEnumTypeElement category(const char* name, ZKFacility facility)
{
    return {name, std::countr_zero(static_cast<uint32_t>(facility))};
}

constexpr ZKEnumTypeElement kCategoryElements[] = {
    category("disk", ZKFacility::Disk),
    category("network", ZKFacility::Network),
    category("process", ZKFacility::Process),
    category("registryRead", ZKFacility::RegistryRead),
    category("registryWrite", ZKFacility::RegistryWrite),
    category("printing", ZKFacility::Printing),
    category("privacy", ZKFacility::Privacy),
    category("applescript", ZKFacility::AppleScript),
    category("doalternate", ZKFacility::AlternateLanguage),
    category("external", ZKFacility::Externals),
};
constexpr ZKSetTypeInfo kCategoryType = {"Engine.SecurityCategories", kCategoryElements};
using Categories = ZKPropertySet<kCategoryType>;

// A new limit would only apply to the next run of the program.
struct StackLimits {
    // Written and read back by the plain form of the property, while the effective form answers
    // with the constant: after a script sets 5000, the plain form gives 5000 and the effective one
    // still 1048576.
    uint32_t requested = kStackLimit;
} gStackLimits;

uint32_t ZKEngineGetStackLimitEffective()
{
    return kStackLimit;
}

void ZKEngineSetCenturyCutoff(Context& context, int16_t cutoff)
{
    context.setCenturyCutoff(cutoff);
}

ZKRef<ZKStringRef> ZKEngineGetScriptExecutionErrors()
{
    return ZKStringFromNative(ZKExecErrorListMessages());
}

ZKRef<ZKStringRef> ZKEngineGetScriptParsingErrors()
{
    return ZKStringFromNative(ZKParseErrorListMessages());
}

// The mask holds what is forbidden, so this is true only when every facility is: a script that has
// given up disk and network alone still reads false.
bool ZKEngineGetSecureMode()
{
    return ZKSecureModeGetMask() == kZKAllFacilities;
}

// Even false turns it on: there is no way back.
void ZKEngineSetSecureMode(bool)
{
    ZKSecureModeForbid(kZKAllFacilities);
}

Categories ZKEngineGetSecurityCategories()
{
    return {kZKAllFacilities};
}

Categories ZKEngineGetSecurityPermissions()
{
    return {kZKAllFacilities & ~ZKSecureModeGetMask()};
}

// Forbids the complement of the set. Naming a facility that is already forbidden does not bring it
// back, because the set only decides what else is lost.
void ZKEngineSetSecurityPermissions(Categories permitted)
{
    ZKSecureModeForbid(kZKAllFacilities & ~permitted.mask);
}

void ZKEngineSetRecursionLimit(uint32_t limit)
{
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // The stack grows downwards, so the part in use lies between this frame and the base above it.
    // The test keeps the unsigned subtraction from wrapping to a huge number when the base is not
    // above this frame.
    const uintptr_t inUse = gZKScript.stackBase > here ? gZKScript.stackBase - here : 0;
    // With 100 KB in use, a request for 50 KB is raised to 300 KB, and one for 400 KB is kept.
    gZKScript.recursionLimit = std::max<uintptr_t>(limit, kRecursionHeadroom * inUse);
    // Comes after the store, so that whatever is derived from the limit sees the new one.
    ZKRecursionBoundsChanged();
}

void ZKEngineGetAddress(Context& context, ZKStringRef& address)
{
    context.check(ZKServicesGetAddress(address));
}

// StackLimit has two rows, told apart by plain() and effective(). The RecursionLimit row reads its
// field directly but writes through the function, which is where the lower bound is applied.
constexpr ZKPropertyEntry kRows[] = {
    readWrite<&Context::caseSensitive, &Context::setCaseSensitive>(CaseSensitive),
    readWrite<&Context::formSensitive, &Context::setFormSensitive>(FormSensitive),
    readWrite<&Context::centuryCutoff, ZKEngineSetCenturyCutoff>(CenturyCutoff),
    readWrite<&Context::convertOctals, &Context::setConvertOctals>(ConvertOctals),
    readWrite<&Context::itemDelimiter, &Context::setItemDelimiter>(ItemDelimiter),
    readWrite<&Context::columnDelimiter, &Context::setColumnDelimiter>(ColumnDelimiter),
    readWrite<&Context::rowDelimiter, &Context::setRowDelimiter>(RowDelimiter),
    readWrite<&Context::lineDelimiter, &Context::setLineDelimiter>(LineDelimiter),
    readWrite<&Context::wholeMatches, &Context::setWholeMatches>(WholeMatches),
    readWrite<&Context::useSystemDate, &Context::setUseSystemDate>(UseSystemDate),
    readWrite<&Context::useUnicode, &Context::setUseUnicode>(UseUnicode),
    readWrite<&Context::numberFormat, &Context::setNumberFormat>(NumberFormat),
    readOnly<ZKEngineGetScriptExecutionErrors>(ScriptExecutionErrors),
    readOnly<ZKEngineGetScriptParsingErrors>(ScriptParsingErrors),
    setting<gZKRunLoop, &ZKRunLoopGlobals::allowInterrupts>(AllowInterrupts),
    setting<gZKScript, &ZKScriptState::explicitVariables>(ExplicitVariables),
    setting<gZKScript, &ZKScriptState::preserveVariables>(PreserveVariables),
    setting<gStackLimits, &StackLimits::requested>(StackLimit).plain(),
    readOnly<ZKEngineGetStackLimitEffective>(StackLimit).effective(),
    readWrite<ZKEngineGetSecureMode, ZKEngineSetSecureMode>(SecureMode),
    readOnly<ZKEngineGetSecurityCategories>(SecurityCategories),
    readWrite<ZKEngineGetSecurityPermissions, ZKEngineSetSecurityPermissions>(SecurityPermissions),
    setting<gZKScript, &ZKScriptState::recursionLimit, ZKEngineSetRecursionLimit>(RecursionLimit),
    readOnly<ZKEngineGetAddress>(Address),
    readOnly<ZKEngineGetStacksInUse>(StacksInUse),
};

} // namespace

// With constinit the table is built without running code at start, so other static initialisers
// can read it whatever their order.
constinit const ZKPropertyTable kZKEngineProperties = {nullptr, kRows};
