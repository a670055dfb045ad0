// Saving stacks from scripts, and the version numbers of the stack file's formats.
#include "exec/objects/stack_saving.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/editing_settings.h"
#include "stack/stack.h"
#include "support/c_strings.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/text_bridge.h"

#include <cstdio>

namespace {

// Both limits are themselves accepted. Versions are compared in their packed form, in which the
// patch counts in tens and the last digit stays 0.
constexpr uint32_t kOldestVersion = 2400;
constexpr uint32_t kNewestVersion = 8000;
constexpr uint32_t kMajor = 1000;
constexpr uint32_t kMinor = 100;
constexpr uint32_t kPatch = 10;
constexpr int kMajorAndMinor = 2;

// An absent version is the newest format.
void save(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path, std::optional<uint32_t> version)
{
    // The result is cleared even when disk access is then refused, so no text from an earlier
    // command can pass for the outcome of this save.
    ZKResultClear();
    if (!context.ensureDiskAccess())
        return;
    stack.save(path ? path : kZKEmptyString, version);
}

void saveWithText(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path, ZKStringRef text)
{
    // A text that does not parse has already raised its error; nothing is saved then, and the
    // result keeps what it held.
    if (std::optional<uint32_t> version = ZKInterfaceParseStackFileVersion(context, text))
        save(context, stack, path, version);
}

} // namespace

std::optional<uint32_t> ZKInterfaceParseStackFileVersion(ZKExecutionContext& context, ZKStringRef text)
{
    // The parts start at zero because sscanf leaves those it does not reach untouched: "7.0" fills
    // two, and the patch stays 0.
    int major = 0;
    int minor = 0;
    int patch = 0;
    std::string spelled = ZKStringToStdNative(text);
    // What follows the version, such as " beta", is not read.
    int count = std::sscanf(spelled.c_str(), "%d.%d.%d", &major, &minor, &patch);
    // The sum is taken in 64 bits so that a huge major number reaches the range check intact:
    // 3000000 times 1000 would overflow a 32-bit int.
    int64_t version = int64_t{major} * kMajor + int64_t{minor} * kMinor + int64_t{patch} * kPatch;
    // The signs are tested separately because a negative part can land inside the range: "8.-1"
    // adds up to 7900. A lone "7" fails on the count, as a minor number is required.
    if (count < kMajorAndMinor || minor < 0 || patch < 0 || version < kOldestVersion || version > kNewestVersion) {
        context.raiseError(ZKExecError::PropertyStackFileVersionNotValidVersion);
        return std::nullopt;
    }
    return static_cast<uint32_t>(version);
}

ZKRef<ZKStringRef> ZKInterfaceFormatStackFileVersion(uint32_t version)
{
    // The patch is written only when it is not zero: 2710 leaves 10 and becomes "2.7.1", while
    // 7000 leaves 0 and becomes "7.0".
    if (version % kMinor != 0)
        return ZKStringFromNative(
            ZKFormatCStringAlloc("%u.%u.%u", version / kMajor, version % kMajor / kMinor, version % kMinor / kPatch));
    return ZKStringFromNative(ZKFormatCStringAlloc("%u.%u", version / kMajor, version % kMajor / kMinor));
}

void ZKInterfaceExecSaveStack(ZKExecutionContext& context, ZKStack& stack)
{
    save(context, stack, nullptr, gZKEditing.stackFileVersion);
}

void ZKInterfaceExecSaveStackWithVersion(ZKExecutionContext& context, ZKStack& stack, ZKStringRef version)
{
    saveWithText(context, stack, nullptr, version);
}

void ZKInterfaceExecSaveStackWithNewestVersion(ZKExecutionContext& context, ZKStack& stack)
{
    // No version is passed, so the stackFileVersion setting has no say here.
    save(context, stack, nullptr, std::nullopt);
}

void ZKInterfaceExecSaveStackAs(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path)
{
    save(context, stack, path, gZKEditing.stackFileVersion);
}

void ZKInterfaceExecSaveStackAsWithVersion(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path,
                                           ZKStringRef version)
{
    saveWithText(context, stack, path, version);
}

void ZKInterfaceExecSaveStackAsWithNewestVersion(ZKExecutionContext& context, ZKStack& stack, ZKStringRef path)
{
    save(context, stack, path, std::nullopt);
}
