// The interface list of the interface external, from getifaddrs and /sys/class/net.
#include "externals/tolvNIC/nic_info.h"

#include "externals/support/vx_hex.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netinet/in.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Builds the interface list by folding the entries of getifaddrs, which come one per address, into
// one NICInfo per name. Each entry's address family decides whether it adds an IPv4 address, adds
// an IPv6 address or sets the hardware address. The kind is not part of the list: NICKindOf()
// reads it from sysfs when asked.
constexpr size_t kMacBytes = 6;
constexpr std::string_view kDeviceType = "DEVTYPE=";

struct FreeAddresses {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// A null address, or one of another family, gives an empty text; the buffer starts empty for that
// second case and is long enough for either IP family.
std::string textOf(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (!address)
        return {};
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

// A link-layer address shorter than six bytes (a tunnel's, say) is padded with zeros.
std::string macOf(const sockaddr_ll& link)
{
    std::string mac;
    // Four bytes C0 A8 01 02, for example, become "C0A801020000".
    for (size_t i = 0; i < kMacBytes; ++i)
        VXAppendHexByte(mac, i < link.sll_halen ? link.sll_addr[i] : 0, VXHexCase::Upper);
    return mac;
}

// Finds or appends, so names keep the order in which they first appear. A later append may move
// the elements, so the reference holds only until the next call.
NICInfo& infoNamed(std::vector<NICInfo>& infos, const char* name)
{
    const auto found =
        std::find_if(infos.begin(), infos.end(), [&](const NICInfo& info) { return info.interfaceName == name; });
    if (found != infos.end())
        return *found;
    infos.push_back({name, std::nullopt, {}, {}});
    return infos.back();
}

} // namespace

std::string NICInfo::macAddressWithSeparator(const std::string& separator) const
{
    if (!macAddress)
        return {};
    std::string joined;
    // Takes two digits at a time: "C0A801020000" with "-" gives "C0-A8-01-02-00-00".
    for (size_t i = 0; i + 1 < macAddress->size(); i += 2) {
        if (i > 0)
            joined += separator;
        joined += macAddress->substr(i, 2);
    }
    return joined;
}

std::vector<NICInfo> NICInfos()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // Frees the system's list on every way out; the texts in the result are copies and do not
    // depend on it.
    const std::unique_ptr<ifaddrs, FreeAddresses> owner(list);
    std::vector<NICInfo> infos;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        NICInfo& info = infoNamed(infos, entry->ifa_name);
        const sockaddr* address = entry->ifa_addr;
        // The interface is already in the list by now, so one without an address is still reported
        // by name.
        if (!address)
            continue;
        const NICIPInfo ip{textOf(address), textOf(entry->ifa_netmask), textOf(entry->ifa_broadaddr)};
        if (address->sa_family == AF_INET)
            info.nicIPInfos.push_back(ip);
        else if (address->sa_family == AF_INET6)
            info.nicIPv6Infos.push_back(ip);
        else if (address->sa_family == AF_PACKET)
            info.macAddress = macOf(*reinterpret_cast<const sockaddr_ll*>(address));
    }
    return infos;
}

std::string NICKindOf(const std::string& interfaceName)
{
    // The name becomes one component of a path, so a slash or a leading dot, which could lead to
    // another directory, gives no kind.
    if (interfaceName.find('/') != std::string::npos || interfaceName.starts_with('.'))
        return {};
    std::ifstream uevent(std::filesystem::path("/sys/class/net") / interfaceName / "uevent");
    std::string line;
    // If the file cannot be opened the loop does not run, and the kind is empty.
    while (std::getline(uevent, line)) {
        if (line.starts_with(kDeviceType))
            return line.substr(kDeviceType.size());
    }
    return {};
}
