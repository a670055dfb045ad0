// "com.vexel.date", "com.vexel.file" and "com.vexel.system": the current date and time, whole files and folders, and
// the operating system, the command line and quitting. The file module obeys secure mode's leave to reach the disk.
#include "foundation/error.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/system/file.h"
#include "foundation/system/system.h"
#include "script/stdlib/modules.h"

#include <sys/time.h>

#include <ctime>

namespace {

// The C library counts tm_year from 1900, so 2024 is held there as 124.
constexpr int kYearBase = 1900;

enum class Clock : bool { Universal, Local };

// Breaks the current time into seven integers in a fixed order, ending with the offset from UTC in
// seconds. On 5 March 2024 at 14:07:09, one hour east of UTC, the local list is 2024, 3, 5, 14, 7,
// 9, 3600 and the universal one is 2024, 3, 5, 13, 7, 9, 0. Only the last step writes the out
// value, so an early return leaves it as the caller had it.
void dateList(Clock clock, ZKProperListRef* value)
{
    const time_t now = time(nullptr);
    struct tm parts = {};
    if (!(clock == Clock::Local ? localtime_r(&now, &parts) : gmtime_r(&now, &parts)))
        return;
    // tm_mon runs from 0 to 11, hence the 1 added. tm_gmtoff is a long, which the braces would
    // refuse to narrow to int32_t without the cast.
    const int32_t fields[] = {parts.tm_year + kYearBase,
                              parts.tm_mon + 1,
                              parts.tm_mday,
                              parts.tm_hour,
                              parts.tm_min,
                              parts.tm_sec,
                              static_cast<int32_t>(clock == Clock::Local ? parts.tm_gmtoff : 0)};
    // numbers owns the new references, and elements repeats them as plain values, side by side as
    // the list call takes them. numbers therefore has to stay alive until the list is made; on
    // return, early or not, it lets go of what it holds.
    ZKRef<ZKNumberRef> numbers[std::size(fields)];
    ZKValueRef elements[std::size(fields)];
    for (size_t index = 0; index < std::size(fields); ++index) {
        if (!ZKNumberCreateWithInteger(fields[index], numbers[index].out()))
            return;
        elements[index] = numbers[index];
    }
    ZKProperListCreate(elements, static_cast<uint32_t>(std::size(elements)), *value);
}

// The gate that each file function below asks first. A refusal has to throw, since those functions
// return void and the script would otherwise not learn that the disk call was skipped.
bool mayUseDisk()
{
    return ZKScriptIsDiskAccessAllowed() || ZKErrorThrowGeneric(ZKSTR("disk access is not allowed"));
}

} // namespace

ZK_EXPORT void ZKDateExecGetLocalDate(ZKProperListRef* dateTime)
{
    dateList(Clock::Local, dateTime);
}

ZK_EXPORT void ZKDateExecGetUniversalDate(ZKProperListRef* dateTime)
{
    dateList(Clock::Universal, dateTime);
}

// Seconds since the Unix epoch with a fraction: 1700000000 seconds and 250000 microseconds give
// 1700000000.25.
ZK_EXPORT void ZKDateExecGetUniversalTime(double* seconds)
{
    constexpr double kMicrosecondsPerSecond = 1e6;
    struct timeval now = {};
    gettimeofday(&now, nullptr);
    *seconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / kMicrosecondsPerSecond;
}

ZK_EXPORT void ZKFileExecGetContents(ZKStringRef file, ZKDataRef* contents)
{
    if (mayUseDisk())
        ZKSFileGetContents(file, *contents);
}

// The script passes the contents first and the file second, while the system call wants them the
// other way round.
ZK_EXPORT void ZKFileExecSetContents(ZKDataRef contents, ZKStringRef file)
{
    if (mayUseDisk())
        ZKSFileSetContents(file, contents);
}

ZK_EXPORT void ZKFileExecDeleteFile(ZKStringRef file)
{
    if (mayUseDisk())
        ZKSFileDelete(file);
}

ZK_EXPORT void ZKFileExecCreateDirectory(ZKStringRef file)
{
    if (mayUseDisk())
        ZKSFileCreateDirectory(file);
}

ZK_EXPORT void ZKFileExecDeleteDirectory(ZKStringRef file)
{
    if (mayUseDisk())
        ZKSFileDeleteDirectory(file);
}

ZK_EXPORT void ZKFileExecGetDirectoryEntries(ZKStringRef directory, ZKProperListRef* entries)
{
    if (mayUseDisk())
        ZKSFileGetDirectoryEntries(directory, *entries);
}

ZK_EXPORT void ZKSystemExecGetOperatingSystem(ZKStringRef* platform)
{
    ZKStringCreateWithCString("mac", *platform);
}

ZK_EXPORT void ZKSystemExecGetCommandName(ZKStringRef* name)
{
    ZKSCommandLineGetName(*name);
}

ZK_EXPORT void ZKSystemExecGetCommandArguments(ZKProperListRef* arguments)
{
    ZKSCommandLineGetArguments(*arguments);
}

namespace {

const ZKStdForeign kDateFunctions[] = {
    ZK_STD_FOREIGN(ZKDateExecGetLocalDate, "out rDateTime"),
    ZK_STD_FOREIGN(ZKDateExecGetUniversalDate, "out rDateTime"),
    ZK_STD_FOREIGN(ZKDateExecGetUniversalTime, "out rSeconds"),
};

const ZKStdForeign kFileFunctions[] = {
    ZK_STD_FOREIGN(ZKFileExecGetContents, "in File, out Contents"),
    ZK_STD_FOREIGN(ZKFileExecSetContents, "in Contents, in File"),
    ZK_STD_FOREIGN(ZKFileExecDeleteFile, "in File"),
    ZK_STD_FOREIGN(ZKFileExecCreateDirectory, "in File"),
    ZK_STD_FOREIGN(ZKFileExecDeleteDirectory, "in File"),
    ZK_STD_FOREIGN(ZKFileExecGetDirectoryEntries, "in Directory, out Entries"),
};

const ZKStdForeign kSystemFunctions[] = {
    ZK_STD_FOREIGN(ZKSystemExecGetOperatingSystem, "out Platform"),
    ZK_STD_FOREIGN(ZKSystemExecGetCommandName, "out Platform"),
    ZK_STD_FOREIGN(ZKSystemExecGetCommandArguments, "out CommandArguments"),
};

bool buildDate(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.date", {"com.vexel.foreign", "__builtin__"});
    module.add(kDateFunctions);
    // Each pair ties a syntax to a function by the function's name as text, so a renamed function
    // has to be renamed here too; the C++ compiler does not compare the two.
    module.syntaxes({
        {"LocalDate", "ZKDateExecGetLocalDate"},
        {"UniversalDate", "ZKDateExecGetUniversalDate"},
        {"UniversalTime", "ZKDateExecGetUniversalTime"},
    });
    return module.finish(image);
}

bool buildFile(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.file", {"__builtin__"});
    module.add(kFileFunctions);
    module.syntaxes({
        {"FileContents", "ZKFileExecGetContents"},
        {"DeleteFile", "ZKFileExecDeleteFile"},
        {"CreateDirectory", "ZKFileExecCreateDirectory"},
        {"DeleteDirectory", "ZKFileExecDeleteDirectory"},
        {"GetDirectoryEntries", "ZKFileExecGetDirectoryEntries"},
    });
    return module.finish(image);
}

// Quitting ends the process at once through the C library, which the module binds by name.
void addQuitHandlers(ZKStdModule& module)
{
    using enum ZKScriptParameterMode;
    const uint32_t nothing = module.type(ZKStdType::Nothing);
    const uint32_t int32 = module.type(ZKStdType::Int32);
    const uint32_t exitSignature = module.foreignHandlerType(nothing, {{In, "ExitStatus", int32}});
    // "__exit" is the name within the module and "exit" the C symbol. Private visibility keeps it
    // off the module's public names, which offer the two handlers below instead.
    const uint32_t exitHandler = module.foreignHandler("__exit", exitSignature, "exit", ZKScriptVisibility::Private);

    const uint32_t quit = module.beginHandler("ZKSystemExecQuit", module.handlerType(nothing, {}));
    // This handler has no parameters, so the zero needs a register of its own: arguments are
    // passed as register numbers, not as constants. The register after it takes the call's result.
    const uint32_t status = module.local("tStatus", module.type(ZKStdType::Number));
    module.assignConstant(status, module.integer(0));
    module.invoke(exitHandler, status + 1, {status});
    module.ret();
    module.endHandler();

    const uint32_t number = module.type(ZKStdType::Number);
    module.beginHandler("ZKSystemExecQuitWithStatus", module.handlerType(nothing, {{In, "Status", number}}));
    // Register 0 is the Status parameter, and 1 is the first free one, for the result. A parent
    // process that waits on this one sees only the low eight bits of the status, so 256 reads as
    // 0.
    module.invoke(exitHandler, 1, {0});
    module.ret();
    module.endHandler();
    module.syntax("QuitWithStatus", quit, 0);
}

bool buildSystem(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.system", {"com.vexel.foreign", "__builtin__"});
    module.add(kSystemFunctions);
    addQuitHandlers(module);
    module.syntaxes({
        {"OperatingSystem", "ZKSystemExecGetOperatingSystem"},
        {"CommandName", "ZKSystemExecGetCommandName"},
        {"CommandArguments", "ZKSystemExecGetCommandArguments"},
    });
    return module.finish(image);
}

} // namespace

// The name repeats the one that buildDate gives to its ZKStdModule; both are written by hand and
// have to agree.
const ZKBuiltinModuleEntry kZKDateModuleEntry = {"com.vexel.date", buildDate, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKFileModuleEntry = {"com.vexel.file", buildFile, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKSystemModuleEntry = {"com.vexel.system", buildSystem, nullptr, nullptr};
