// The network interface external: the machine's interfaces, their hardware and IP addresses, and five questions
// about the connection, answered from the interface list as it is at the moment of each call.
#include "externals/support/vx_glue.h"
#include "externals/tolvNIC/nic_info.h"

#include <algorithm>
#include <functional>

namespace {

// Turns script calls into lookups in the list that NICInfos() builds, taking a new list for each
// call and keeping nothing between calls. The five connection questions pair an interface name
// with a kind, and anyConnected() walks the list for an IPv4 address that meets the question's
// rule. The functions that take an interface look it up by name, and an unknown name gives an
// empty text or a count of zero rather than an error. The table at the end binds each function to
// its script name and parameters.
enum Property : int32_t { kPropertyIP = 0, kPropertyNetmask = 1, kPropertyBroadcast = 2 };
enum Version : int32_t { kVersion4 = 4, kVersion6 = 6 };

constexpr VXEnumWord kPropertyWords[] = {
    {"IP", kPropertyIP}, {"netmask", kPropertyNetmask}, {"broadcast", kPropertyBroadcast}};
constexpr VXEnumWord kVersionWords[] = {{"v4", kVersion4}, {"v6", kVersion6}};

// Each test names the interface that it has always asked about, and the kind of interface that plays that part on
// this system.
struct ConnectionTest {
    const char* interfaceName;
    const char* kind;
};
constexpr ConnectionTest kWifi{"en0", "wlan"};
constexpr ConnectionTest kBluetooth{"en2", "bluetooth"};
constexpr ConnectionTest kHotspot{"bridge0", "bridge"};
constexpr ConnectionTest kCellular{"pdp_ip0", "wwan"};

using vx_values::stringOf;
using vx_values::textOf;

VXString booleanOf(bool value)
{
    return stringOf(value ? "true" : "false");
}

// The result points into the caller's vector, so that vector must be a named local that outlives
// the pointer; passing the result of NICInfos() directly would leave it dangling. Null means that
// no interface has exactly this name.
const NICInfo* findNICInfo(const std::vector<NICInfo>& infos, const std::string& name)
{
    const auto found =
        std::find_if(infos.begin(), infos.end(), [&](const NICInfo& info) { return info.interfaceName == name; });
    return found == infos.end() ? nullptr : &*found;
}

// Whether an interface that the test names or of the test's kind has an IPv4 address that the rule accepts.
bool anyConnected(const ConnectionTest& test, const std::function<bool(const NICIPInfo&)>& accepts)
{
    for (const NICInfo& info : NICInfos()) {
        // Either match is enough: for kWifi, an interface called "en0" passes by name, and one
        // called "wlp2s0" passes if its kind is "wlan". The name is compared first, so NICKindOf()
        // reads its file only when the name differs.
        if (info.interfaceName != test.interfaceName && NICKindOf(info.interfaceName) != test.kind)
            continue;
        // An interface without IPv4 addresses gives false here whatever the rule, so one that is
        // merely present, or has only IPv6, does not count as connected.
        if (std::any_of(info.nicIPInfos.begin(), info.nicIPInfos.end(), accepts))
            return true;
    }
    return false;
}

bool hasIPv4(const ConnectionTest& test)
{
    return anyConnected(test, [](const NICIPInfo&) { return true; });
}

VXString tolvNICis3GConnected()
{
    return booleanOf(hasIPv4(kCellular));
}

VXString tolvNICisBluetoothConnected()
{
    return booleanOf(hasIPv4(kBluetooth));
}

VXString tolvNICisPersonalHotspotActivated()
{
    return booleanOf(hasIPv4(kHotspot));
}

VXString tolvNICisWifiConnected()
{
    return booleanOf(hasIPv4(kWifi));
}

VXString tolvNICisWifiConnectedToNAT()
{
    return booleanOf(anyConnected(kWifi, [](const NICIPInfo& address) {
        return address.ip.starts_with("192.168.") || address.ip.starts_with("10.");
    }));
}

VXString tolvNICInterfaces()
{
    std::string names;
    for (const NICInfo& info : NICInfos())
        names += (names.empty() ? "" : "\n") + info.interfaceName;
    return stringOf(names);
}

VXString tolvNICMacAddress(VXString pInterface)
{
    const std::vector<NICInfo> infos = NICInfos();
    const NICInfo* info = findNICInfo(infos, textOf(pInterface));
    return stringOf(info ? info->macAddressWithSeparator("-") : std::string());
}

// Passes a null interface on as null, so callers can hand over findNICInfo()'s result unchecked.
// Otherwise the pointer leads into that interface and lives only as long as the list that holds
// it.
const std::vector<NICIPInfo>* addressesOf(const NICInfo* info, VXEnum<kVersionWords> version)
{
    if (!info)
        return nullptr;
    return version.value == kVersion6 ? &info->nicIPv6Infos : &info->nicIPInfos;
}

int32_t tolvNICIPCount(VXString pInterface, VXEnum<kVersionWords> pVersion)
{
    const std::vector<NICInfo> infos = NICInfos();
    const std::vector<NICIPInfo>* addresses = addressesOf(findNICInfo(infos, textOf(pInterface)), pVersion);
    return addresses ? static_cast<int32_t>(addresses->size()) : 0;
}

VXString tolvNICIPInfo(VXString pInterface, int32_t pIP, VXEnum<kPropertyWords> pProperty,
                       VXEnum<kVersionWords> pVersion)
{
    const std::vector<NICInfo> infos = NICInfos();
    const std::vector<NICIPInfo>* addresses = addressesOf(findNICInfo(infos, textOf(pInterface)), pVersion);
    // Scripts count addresses from 1. Testing for values below 1 first keeps a negative number
    // from becoming a huge size_t; with three addresses, 1 to 3 pass and 2 reads index 1.
    if (!addresses || pIP < 1 || size_t(pIP) > addresses->size())
        return stringOf({});
    const NICIPInfo& address = (*addresses)[size_t(pIP) - 1];
    switch (pProperty.value) {
    case kPropertyNetmask:
        return stringOf(address.netmask);
    case kPropertyBroadcast:
        return stringOf(address.broadcastIP);
    default:
        return stringOf(address.ip);
    }
}

constexpr VXParameter kMacParameters[] = {{"pInterface"}};
constexpr VXParameter kCountParameters[] = {{"pInterface"}, VXOptional("pVersion", "v4")};
// The entries stand in the order of the function's own parameters, so a change to one needs the
// same change to the other.
constexpr VXParameter kInfoParameters[] = {{"pInterface"}, {"pIP"}, {"pProperty"}, VXOptional("pVersion", "v4")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvNICis3GConnected, kVXNoParameters, VXThread::System>("tolvNICis3GConnected"),
    VXFunction<tolvNICisBluetoothConnected, kVXNoParameters, VXThread::System>("tolvNICisBluetoothConnected"),
    VXFunction<tolvNICisPersonalHotspotActivated, kVXNoParameters, VXThread::System>(
        "tolvNICisPersonalHotspotActivated"),
    VXFunction<tolvNICisWifiConnected, kVXNoParameters, VXThread::System>("tolvNICisWifiConnected"),
    VXFunction<tolvNICisWifiConnectedToNAT, kVXNoParameters, VXThread::System>("tolvNICisWifiConnectedToNAT"),
    VXFunction<tolvNICInterfaces, kVXNoParameters, VXThread::System>("tolvNICInterfaces"),
    VXFunction<tolvNICMacAddress, kMacParameters, VXThread::System>("tolvNICMacAddress"),
    VXFunction<tolvNICIPCount, kCountParameters, VXThread::System>("tolvNICIPCount"),
    VXFunction<tolvNICIPInfo, kInfoParameters, VXThread::System>("tolvNICIPInfo"),
    VXHandlersEnd(),
};

} // namespace

// There is no start-up or shutdown function because no state outlives a call.
VX_EXTERNAL("tolvNIC", kZKExternalHandlers, nullptr, nullptr)
