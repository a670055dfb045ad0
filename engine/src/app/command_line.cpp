#include "app/command_line.h"

#include "app/launch_globals.h"
#include "exec/legacy/legacy_globals.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/system/system.h"
#include "ide/mode.h"
#include "lang/variable.h"
#include "support/char_span.h"
#include "support/names.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/system_globals.h"

#include <cstdio>

namespace {

constexpr const char* kUsageLines[] = {
    "[-f[iles] (disable access to files and processes)",
    "[-g[eometry] ={+-}<xoffset>{+-}<yoffset>]",
    "[-i[nput] fd] read commands from fd (0 is stdin) or named pipe",
    "[-m[map]] (don't memory map files)",
    "[-n[opixmaps]] (draw direct to screen)",
    "[-p[ointerfocus]] (use active focus)",
    "[-s[haredoff]] (don't use shared memory server extension)",
    "[+s[haredon]] (use shared memory server extension)",
    "[-u[i]] (don't create graphical user interface)",
    "[-v[isualid] n] (use visual id n as listed from xdpyinfo)",
    "[-w[indowid] n] (watch window id n for commands)",
    "[stackname(s) | argument(s)]",
};

using Value = std::string;

struct Option {
    std::string_view shortName;
    std::string_view longName;

    // For an option that takes the next argument: what it is, in the complaint when that is missing or refused.
    const char* valueName;
    bool (*apply)(const Value&);
};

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
        std::fprintf(stderr, "%s: bad %s\n", ZKStringToStdUTF8(gZKSystem.programPath).c_str(), option.valueName);
        return false;
    }
    rest = rest.subspan(1);
    return true;
}

void printUsage()
{
    constexpr const char* kLineStart = "\n\t\t\t        ";
    std::fprintf(stderr, "Vexel %s%sUsage: %s [-d[isplay] displayname] ", ZKNameGetCString(kZKNameEngineVersion),
                 kLineStart, ZKStringToStdUTF8(gZKSystem.programPath).c_str());
    for (const char* line : kUsageLines)
        std::fprintf(stderr, "%s%s", kLineStart, line);
    std::fputc('\n', stderr);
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

bool ZKCommandLineParse(std::span<const ZKStringRef> arguments)
{
    ZKRef<ZKProperListRef> plainArguments;
    if (arguments.empty() || !ZKSCommandLineSetName(arguments.front()) ||
        !ZKProperListCreateMutable(plainArguments.out()))
        return false;
    if (ZKModeArgumentsIncludeCommand() && !defineArgumentVariable(arguments.front()))
        return false;

    for (std::span<const ZKStringRef> rest = arguments.subspan(1); !rest.empty();) {
        ZKStringRef argument = rest.front();
        rest = rest.subspan(1);
        std::string word = ZKStringToStdUTF8(argument);
        if (const Option* option = findOption(word)) {
            if (!applyOption(*option, rest))
                return false;
        } else if (word == "-h" && gZKLaunch.pendingStacks.empty()) {
            printUsage();
            return false;
        } else if (!defineArgumentVariable(argument) || !ZKProperListPushElementOntoBack(plainArguments, argument)) {
            return false;
        }
    }
    ZKVariable::ensureGlobal(ZKNAME("$#")).setDouble(gZKLaunch.pendingStacks.size());
    return ZKSCommandLineSetArguments(plainArguments);
}
