// The network interfaces of the machine as the interface external sees them: each with its hardware address and its
// IPv4 and IPv6 addresses, in the order the system lists them, and the kind that the system gives it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct NICIPInfo {
    std::string ip;
    std::string netmask;
    // The broadcast address, or the peer of a point-to-point link; empty when there is none.
    std::string broadcastIP;
};

struct NICInfo {
    std::string interfaceName;
    // Twelve upper-case hexadecimal digits.
    std::optional<std::string> macAddress;
    std::vector<NICIPInfo> nicIPInfos;
    std::vector<NICIPInfo> nicIPv6Infos;

    // The six groups of the hardware address joined by the separator; empty without one.
    std::string macAddressWithSeparator(const std::string& separator) const;
};

// Empty when the system cannot list them.
std::vector<NICInfo> NICInfos();

// The kind of an interface as the system names it ("wlan", "wwan", "bluetooth", "bridge"), empty for a plain one.
std::string NICKindOf(const std::string& interfaceName);
