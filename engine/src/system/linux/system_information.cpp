// The life of the system services, and what they tell about the machine and the process.

#include "system/system_services.h"

#include "platform/core/wait.h"
#include "support/c_strings.h"
#include "support/secure_mode.h"
#include "support/stream_protection.h"
#include "support/text_bridge.h"
#include "system/dates.h"
#include "system/linux/posix.h"
#include "system/linux/stdio_handle.h"
#include "system/signals.h"
#include "system/system_globals.h"
#include "system/wait_descriptor.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ifaddrs.h>
#include <langinfo.h>
#include <locale.h>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The status flags that standard input had, or -1 while it has not been changed.
std::atomic<int> originalInputFlags = -1;

// So that a read from a pipe can time out, and messages go on arriving meanwhile.
void unblockStandardInput()
{
    int flags = fcntl(STDIN_FILENO, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK) != 0)
        return;
    originalInputFlags = flags;
    std::atexit(ZKPosixRestoreStandardInput);
    fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
}

// Otherwise the first file opened would become a standard stream.
void occupyClosedStandardDescriptors()
{
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(descriptor, F_GETFD) < 0)
            open("/dev/null", O_RDWR);
    }
}

// The name of the locale of character types, as the C library chooses it from the environment.
std::string_view characterLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    }
    return "C";
}

// Whether the name alone tells that the locale speaks UTF-8: the C and POSIX locales, and a codeset spelt as the C
// library matches it, ignoring case and punctuation ("en_GB.UTF-8", "C.utf8", "de_DE.UTF-8@euro"). Loading a locale
// opens and maps several files; a name that says nothing, or a folder of locales of one's own, still loads it.
bool nameSpeaksUTF8(std::string_view name)
{
    if (name == "C" || name == "POSIX")
        return true;
    const size_t dot = name.find('.');
    if (dot == name.npos || name.find('/') != name.npos || std::getenv("LOCPATH"))
        return false;
    std::string_view codeset = name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string normalized;
    for (char c : codeset) {
        if (ZKCharIsLetter(c) || ZKCharIsDigit(c))
            normalized += ZKCharToLower(c);
    }
    return normalized == "utf8";
}

// A terminal speaks the encoding of the locale that the environment names. The C locale's is ASCII, which is UTF-8 as
// far as it goes; there, as in a UTF-8 locale, the streams carry UTF-8. So they do when the locale named is not
// installed, as on many a container, which is most likely set up for UTF-8. Any other locale keeps the native encoding.
ZKFileEncoding localeTextEncoding()
{
    if (nameSpeaksUTF8(characterLocaleName()))
        return ZKFileEncoding::UTF8;
    locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!locale)
        return ZKFileEncoding::UTF8;
    const std::string_view codeset = nl_langinfo_l(CODESET, locale);
    const bool speaksUTF8 = codeset == "UTF-8" || codeset == "ANSI_X3.4-1968";
    freelocale(locale);
    return speaksUTF8 ? ZKFileEncoding::UTF8 : ZKFileEncoding::Native;
}

// A program that the desktop starts may be given the root as its folder, where it could write nothing; it works in
// the folder that holds it instead.
void leaveRootFolder(ZKStringRef programPath)
{
    std::error_code error;
    const std::string current = std::filesystem::current_path(error);
    const std::string program = ZKPosixPath(programPath);
    constexpr size_t kShortestFolder = 2;
    if (!error && current.size() < kShortestFolder && program.find('/') != program.npos)
        (void)chdir(program.substr(0, std::max<size_t>(program.rfind('/'), 1)).c_str());
}

ZKIOHandlePtr borrowStream(FILE* stream)
{
    return std::make_unique<ZKStdioHandle>(stream, ZKStdioHandle::Ownership::Borrowed);
}

} // namespace

std::string ZKPosixPath(ZKStringRef path)
{
    std::string bytes = ZKStringToStdUTF8(path);
    return bytes.find('\0') == bytes.npos ? bytes : std::string();
}

bool ZKPosixCreateLines(const std::vector<std::string>& lines, ZKStringRef& text)
{
    return ZKStringCreateWithUTF8(ZKCStringJoin({lines.begin(), lines.end()}, '\n'), text);
}

void ZKPosixRestoreStandardInput()
{
    if (int flags = originalInputFlags.exchange(-1); flags >= 0)
        fcntl(STDIN_FILENO, F_SETFL, flags);
}

bool ZKServicesCreate()
{
    gZKServices = new ZKSystemServices;
    if (!gZKServices->initialize())
        return false;
    ZKStackProtectionInitialize();
    return true;
}

void ZKServicesFinalize()
{
    gZKServices->finalize();
    delete std::exchange(gZKServices, nullptr);
}

bool ZKSystemServices::initialize()
{
    occupyClosedStandardDescriptors();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    gZKSystem.standardInput = (m_standardInput = borrowStream(stdin)).get();
    gZKSystem.standardOutput = (m_standardOutput = borrowStream(stdout)).get();
    gZKSystem.standardError = (m_standardError = borrowStream(stderr)).get();
    gZKSystem.standardTextEncoding = localeTextEncoding();
    if (!isInteractiveDescriptor(STDIN_FILENO))
        unblockStandardInput();

    if (!getExecutablePath(gZKSystem.programPath.out()))
        gZKSystem.programPath.assign(kZKEmptyString);
    leaveRootFolder(gZKSystem.programPath);
    gZKSystem.shellCommand.assign(ZKSTR("/bin/sh"));
    ZKSignalsInstall();
    return true;
}

void ZKSystemServices::finalize()
{
    ZKServicesFinalizeDateFormats();
    ZKPosixRestoreStandardInput();
    gZKSystem.standardInput = gZKSystem.standardOutput = gZKSystem.standardError = nullptr;
}

double ZKSystemServices::getCurrentTime()
{
    using namespace std::chrono;
    auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return gZKSystem.lastReadTime = duration<double>(sinceEpoch).count();
}

bool ZKSystemServices::getVersion(ZKStringRef& version)
{
    // Four hexadecimal digits: the two decimal digits of the major number, the minor number and the fix.
    auto digit = [](int index) { return kZKSystemVersion >> 4 * index & 0xF; };
    return ZKStringCreateWithCharSpan(ZKFormatCStringAlloc("%u%u.%u.%u", digit(3), digit(2), digit(1), digit(0)),
                                      version);
}

bool ZKSystemServices::getMachine(ZKStringRef& machine)
{
    std::string model;
    std::getline(std::ifstream("/sys/class/dmi/id/product_name"), model);
    return ZKStringCreateWithUTF8(model.empty() ? "unknown" : model, machine);
}

ZKStringRef ZKSystemServices::getProcessor()
{
#if defined(__aarch64__)
    return ZKSTR("arm64");
#else
    return ZKSTR("x86_64");
#endif
}

bool ZKSystemServices::getAddress(ZKStringRef& address)
{
    utsname names;
    return uname(&names) == 0 &&
           ZKStringCreateWithUTF8(names.nodename + (":" + ZKPosixPath(gZKSystem.programPath)), address);
}

uint32_t ZKSystemServices::getProcessId()
{
    return getpid();
}

void ZKSystemServices::setEnvironmentVariable(ZKStringRef name, ZKStringRef value)
{
    if (value)
        setenv(ZKPosixPath(name).c_str(), ZKStringToStdUTF8(value).c_str(), true);
    else
        unsetenv(ZKPosixPath(name).c_str());
}

bool ZKSystemServices::getEnvironmentVariable(ZKStringRef name, ZKStringRef& value)
{
    const char* found = std::getenv(ZKPosixPath(name).c_str());
    return found && ZKStringCreateWithUTF8(found, value);
}

int ZKSystemServices::getErrno()
{
    return errno;
}

bool ZKSystemServices::getDnsServers(ZKStringRef& servers)
{
    std::vector<std::string> addresses;
    std::ifstream configuration("/etc/resolv.conf");
    for (std::string line; ZKSecureModeCanAccessDisk() && std::getline(configuration, line);) {
        std::string keyword, address;
        if (std::istringstream(line) >> keyword >> address && keyword == "nameserver")
            addresses.push_back(address);
    }
    return ZKPosixCreateLines(addresses, servers);
}

bool ZKSystemServices::listNetworkAddresses(ZKStringRef& addresses)
{
    ifaddrs* first;
    if (getifaddrs(&first) != 0)
        return false;
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, freeifaddrs);
    std::vector<std::string> lines;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        char dotted[INET_ADDRSTRLEN];
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET &&
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, dotted, sizeof dotted))
            lines.emplace_back(dotted);
    }
    return ZKPosixCreateLines(lines, addresses);
}

bool ZKSystemServices::isInteractiveDescriptor(int descriptor)
{
    int savedErrno = errno;
    bool isTerminal = isatty(descriptor);
    errno = savedErrno;
    return isTerminal;
}

bool ZKSystemServices::pollDescriptor(int descriptor, double seconds)
{
    std::span<const int> watched = ZKScopedWaitDescriptor::all();
    std::vector<int> descriptors(watched.begin(), watched.end());
    if (descriptor >= 0)
        descriptors.push_back(descriptor);
    return ZKPlatformWaitForEvent(std::max(seconds, 0.0), ZKPlatformWaitInput::KeepQueued, descriptors);
}
