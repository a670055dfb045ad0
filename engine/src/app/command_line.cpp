// Reading the command line: the options the program takes, the stack files it names, and the usage text.
#include "app/command_line.h"

#include "exec/legacy/legacy_globals.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/system/system.h"
#include "lang/mode_hooks.h"
#include "lang/variable.h"
#include "support/char_span.h"
#include "support/names.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/launch_globals.h"
#include "system/system_globals.h"

#include <algorithm>
#include <cstdio>

namespace {

// The usage text, after the line with the version. "%s" is the program's path.
constexpr const char* kUsageText = R"(Usage: %s [option ...] stackfile [argument ...]

Opens the stack in stackfile. With -ui it first sends the stack startUp; in a window,
startUp goes to the engine's own start-up stack and the stack file gets openStack.
The stack file is $0 to its scripts, the arguments after it $1, $2 and so on, and $#
counts them all, the stack file included.

Options:
  -u, -ui              run without a display: stacks open without windows
  -d, -display name    open the X display name rather than $DISPLAY
  -f, -files           secure mode: scripts may not reach files, processes or the network
  -m, -mmap            don't map files into memory to read them
  -n, -nopixmaps       start with the screenNoPixmaps property true
  -h, --help           print this text and exit
  --version            print the version and exit

The options are taken wherever they stand, but -h, --help and --version after the stack
file are arguments of the stack. Before the stack file, a word that begins with "-" must
be an option. Accepted for older command lines, and ignored:
-g geometry, -v visualid, -s, +s, -x and -psn.
)";

constexpr std::string_view kHelpWords[] = {"-h", "--help"};
constexpr std::string_view kVersionWord = "--version";
// The process serial number that a desktop may add, "-psn_0_1234": an argument, not an option.
constexpr std::string_view kSerialNumberPrefix = "-psn";

using Value = std::string;

struct Option {
    std::string_view shortName;
    std::string_view longName;

    // For an option that takes the next argument: what it is, in the complaint when that is missing or refused.
    const char* valueName;
    bool (*apply)(const Value&);
};

std::string programPath()
{
    return ZKStringToStdUTF8(gZKSystem.programPath);
}

bool set(bool& flag, bool value)
{
    flag = value;
    return true;
}

bool takeDisplayName(const Value& name)
{
    gZKLaunch.displayName = name;
    return !name.starts_with('-');
}

bool takeVisualId(const Value& id)
{
    return !id.starts_with('-') && ZKCharSpan(id).toInt32(gZKLaunch.visualId);
}

bool enterSecureMode(const Value&)
{
    ZKSecureModeForbid(kZKAllFacilities);
    return true;
}

bool ignore(const Value&)
{
    return true;
}

constexpr Option kOptions[] = {
    {"-d", "-display", "display name", takeDisplayName},
    {"-f", "-files", nullptr, enterSecureMode},
    {"-g", "-geometry", "geometry", ignore},
    {"-m", "-mmap", nullptr, [](const Value&) { return set(gZKSystem.allowMemoryMapping, false); }},
    {"-n", "-nopixmaps", nullptr, [](const Value&) { return set(gZKLegacy.screenNoPixmaps, true); }},
    {"-x", "-xftoff", nullptr, [](const Value&) { return set(gZKLaunch.smoothFonts, false); }},
    {"-psn", "-psn", nullptr, ignore},
    {"-s", "-sharedoff", nullptr, [](const Value&) { return set(gZKLaunch.sharedMemoryOff, true); }},
    {"+s", "+sharedon", nullptr, [](const Value&) { return set(gZKLaunch.sharedMemoryOn, true); }},
    {"-u", "-ui", nullptr, [](const Value&) { return set(gZKSystem.noUserInterface, true); }},
    {"-v", "-visualid", "visual id", takeVisualId},
};

const Option* findOption(std::string_view word)
{
    for (const Option& option : kOptions) {
        if (word == option.shortName || word == option.longName)
            return &option;
    }
    return nullptr;
}

// Takes the option's value off the front of the remaining arguments.
bool applyOption(const Option& option, std::span<const ZKStringRef>& rest)
{
    if (!option.valueName)
        return option.apply({});
    if (rest.empty() || !option.apply(ZKStringToStdUTF8(rest.front()))) {
        std::fprintf(stderr, "%s: bad %s\n", programPath().c_str(), option.valueName);
        return false;
    }
    rest = rest.subspan(1);
    return true;
}

// Asked for, so it goes to standard output: "vexel --help | less" reads it.
void printUsage()
{
    std::printf("Vexel %s\n", ZKNameGetCString(kZKNameEngineVersion));
    std::printf(kUsageText, programPath().c_str());
}

void printVersion()
{
    std::printf("Vexel %s\n", ZKNameGetCString(kZKNameEngineVersion));
}

bool isHelpWord(std::string_view word)
{
    return std::find(std::begin(kHelpWords), std::end(kHelpWords), word) != std::end(kHelpWords);
}

// Before the stack file every word that begins with a dash is meant for the program, so one that it does not know is a
// slip ("--hepl"), not a file; after the stack file the stack's own options, "-top", are its arguments.
bool looksLikeOption(std::string_view word)
{
    return word.size() > 1 && word.starts_with('-') && !word.starts_with(kSerialNumberPrefix);
}

void reportUnknownOption(std::string_view word)
{
    const std::string program = programPath();
    std::fprintf(stderr, "%s: unknown option %.*s\n\"%s --help\" lists the options.\n", program.c_str(),
                 static_cast<int>(word.size()), word.data(), program.c_str());
}

// Every plain argument is also tried as a stack file.
bool defineArgumentVariable(ZKStringRef argument)
{
    ZKRef<ZKNameRef> name;
    if (!ZKNameCreateWithCharSpan("$" + std::to_string(gZKLaunch.pendingStacks.size()), name.out()))
        return false;
    ZKVariable::ensureGlobal(name).setValue(argument);
    gZKLaunch.pendingStacks.push_back(ZKRetain(argument));
    return true;
}

} // namespace

ZKCommandLineOutcome ZKCommandLineParse(std::span<const ZKStringRef> arguments)
{
    using enum ZKCommandLineOutcome;
    ZKRef<ZKProperListRef> plainArguments;
    if (arguments.empty() || !ZKSCommandLineSetName(arguments.front()) ||
        !ZKProperListCreateMutable(plainArguments.out()))
        return Failed;
    if (ZKModeArgumentsIncludeCommand() && !defineArgumentVariable(arguments.front()))
        return Failed;

    for (std::span<const ZKStringRef> rest = arguments.subspan(1); !rest.empty();) {
        ZKStringRef argument = rest.front();
        rest = rest.subspan(1);
        std::string word = ZKStringToStdUTF8(argument);
        // Before the first plain argument, that is; after it they are the stack's own.
        const bool isProgramWord = gZKLaunch.pendingStacks.empty();
        if (const Option* option = findOption(word)) {
            if (!applyOption(*option, rest))
                return Failed;
        } else if (isProgramWord && isHelpWord(word)) {
            printUsage();
            return Finished;
        } else if (isProgramWord && word == kVersionWord) {
            printVersion();
            return Finished;
        } else if (isProgramWord && looksLikeOption(word)) {
            reportUnknownOption(word);
            return UnknownOption;
        } else if (!defineArgumentVariable(argument) || !ZKProperListPushElementOntoBack(plainArguments, argument)) {
            return Failed;
        }
    }
    ZKVariable::ensureGlobal(ZKNAME("$#")).setDouble(gZKLaunch.pendingStacks.size());
    return ZKSCommandLineSetArguments(plainArguments) ? Run : Failed;
}
