// Serial ports. The kernel's own terminal interface is used, because the C library's knows only a fixed list of speeds.

#include "system/system_services.h"

#include "support/c_strings.h"
#include "support/char_span.h"
#include "support/result.h"
#include "system/descriptor.h"
#include "system/linux/posix.h"
#include "system/linux/stdio_handle.h"
#include "system/system_globals.h"

#include <algorithm>
#include <asm/termbits.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/ioctl.h>

namespace {

constexpr speed_t kDefaultSpeed = 9600;

void replaceFlags(termios2& settings, tcflag_t mask, tcflag_t flags)
{
    settings.c_cflag = (settings.c_cflag & ~mask) | flags;
}

void applyParity(termios2& settings, std::string_view value)
{
    constexpr tcflag_t kMask = PARENB | PARODD;
    if (ZKCStringHasPrefixCaseless(value, "e"))
        replaceFlags(settings, kMask, PARENB);
    else if (ZKCStringHasPrefixCaseless(value, "o"))
        replaceFlags(settings, kMask, PARENB | PARODD);
    else if (ZKCStringHasPrefixCaseless(value, "n"))
        replaceFlags(settings, kMask, 0);
}

void applySetting(termios2& settings, ZKCharSpan key, ZKCharSpan value)
{
    if (int32_t speed; key.equalCaseless("baud") && value.toInt32(speed) && speed >= 0)
        settings.c_ispeed = settings.c_ospeed = speed;
    else if (key.equalCaseless("parity"))
        applyParity(settings, value);
    else if (key.equalCaseless("data") && (value == "6" || value == "7" || value == "8"))
        replaceFlags(settings, CSIZE, value == "6" ? CS6 : value == "7" ? CS7 : CS8);
    else if (key.equalCaseless("stop") && (value == "1" || value == "1.5" || value == "2"))
        replaceFlags(settings, CSTOPB, value == "2" ? CSTOPB : 0);
}

// A device that is no terminal is used as it is.
void configure(int port)
{
    termios2 settings;
    if (ioctl(port, TCGETS2, &settings) != 0)
        return;
    settings.c_iflag = settings.c_oflag = settings.c_lflag = 0;
    settings.c_cflag = BOTHER | CS8 | CREAD | CLOCAL;
    settings.c_ispeed = settings.c_ospeed = kDefaultSpeed;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    for (ZKCharSpan item : ZKCStringSplit(ZKCharSpan(gZKSystem.serialControlString.get()), ' ')) {
        ZKCharSpan key, value;
        item.splitAtChar('=', key, value);
        applySetting(settings, key, value);
    }
    ioctl(port, TCSETS2, &settings);
}

// The kernel keeps a few placeholders, of type 0, for ports that the machine does not have.
bool isRealPort(const std::filesystem::path& terminal)
{
    std::error_code error;
    std::string type;
    std::getline(std::ifstream(terminal / "type"), type);
    return type != "0" && std::filesystem::exists(terminal / "device", error);
}

} // namespace

ZKIOHandlePtr ZKSystemServices::openSerialDevice(ZKStringRef path, ZKFileMode mode)
{
    int access = mode == ZKFileMode::Read ? O_RDONLY : mode == ZKFileMode::Update ? O_RDWR : O_WRONLY;
    ZKDescriptor port(open(ZKPosixPath(path).c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!port)
        return nullptr;
    configure(port.get());

    // A buffer would lose what the device is not ready for, and what was read ahead of a write.
    ZKIOHandlePtr handle = openStandardStream(port.release(), mode);
    if (handle)
        std::setvbuf(static_cast<FILE*>(handle->getFilePointer()), nullptr, _IONBF, 0);
    return handle;
}

bool ZKSystemServices::listSerialPorts(ZKStringRef& ports)
{
    std::vector<std::string> lines;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/sys/class/tty", error), end; !error && entry != end;
         entry.increment(error)) {
        // The name, then the dial-in and call-out devices, which are one and the same here.
        std::string name = entry->path().filename();
        if (isRealPort(entry->path()))
            lines.push_back(name + ",/dev/" + name + ",/dev/" + name);
    }
    if (error) {
        ZKResultSetText("error " + std::to_string(error.value()));
        return false;
    }
    std::sort(lines.begin(), lines.end());
    return ZKPosixCreateLines(lines, ports);
}
