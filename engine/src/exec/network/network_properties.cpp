// The global properties of the network.
#include "exec/engine/time_units.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "net/network_globals.h"
#include "support/exec_errors.h"
#include "support/regex.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

using enum ZKPropertyCode;
using Network = ZKNetworkGlobals;

// The smallest time-out a script can set, in seconds.
constexpr double kShortestSocketTimeout = 0.001;

// Scripts give the time-out in milliseconds.
double getSocketTimeout()
{
    return gZKNetwork.socketTimeout * kZKMillisecondsPerSecond;
}

void setSocketTimeout(double milliseconds)
{
    gZKNetwork.socketTimeout = std::max(milliseconds / kZKMillisecondsPerSecond, kShortestSocketTimeout);
}

// A proxy given without a port is reached on the web's.
constexpr uint16_t kDefaultProxyPort = 80;

void getFtpProxy(ZKStringRef& value)
{
    ZKStringRef host = gZKNetwork.ftpProxyHost;
    std::string text;
    if (host && !ZKStringIsEmpty(host))
        text = std::string(ZKStringGetCString(host)) + ':' + std::to_string(gZKNetwork.ftpProxyPort);
    value = ZKStringFromNative(text).release();
}

// "host:port", or a host alone. A port that is not a whole number from 0 to 65535 leaves the port as it was.
void setFtpProxy(ZKStringRef value)
{
    std::string text = ZKStringGetCString(value);
    size_t colon = text.find(':');
    gZKNetwork.ftpProxyHost = ZKStringFromNative(std::string_view(text).substr(0, colon));
    if (colon == std::string::npos) {
        gZKNetwork.ftpProxyPort = kDefaultProxyPort;
        return;
    }
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    uint16_t port = 0;
    auto [end, error] = std::from_chars(first, last, port);
    if (first == last || (error == std::errc() && end == last))
        gZKNetwork.ftpProxyPort = port;
}

// A dotted IPv4 address anywhere in the text, each field a number from 0 to 255.
bool containsIPv4Address(ZKStringRef text)
{
    ZKStringRef pattern =
        ZKSTR("\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)"
              "\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b");
    ZKRegex* regex = ZKRegexCompileCached(pattern, ZKMatchCase::Insensitive);
    return regex && ZKRegexMatch(*regex, text, {0, ZKStringGetLength(text)});
}

ZKStringRef getDefaultInterface()
{
    return gZKNetwork.defaultInterface.get();
}

// Empty clears the setting. Any other text must hold an address, and is kept whole, words around it included.
void setDefaultInterface(ZKExecutionContext& context, ZKStringRef value)
{
    if (!ZKStringIsEmpty(value) && !containsIPv4Address(value)) {
        context.fail(ZKExecError::DefaultNetworkInterfaceNetworkInterfaceMustBeIPv4Address);
        return;
    }
    gZKNetwork.defaultInterface = ZKRef<ZKStringRef>::retain(value);
}

void getNetworkInterfaces(ZKStringRef& value)
{
    if (!ZKServicesListNetworkAddresses(value))
        value = ZKRetain(kZKEmptyString).release();
}

// What the last URL request answered, or what a script library returned with it.
void getUrlResponse(ZKExecutionContext& context, ZKStringRef& value)
{
    ZKRef<ZKValueRef> response = gZKScript.urlResult->copyValue();
    if (!response || !context.convertToString(response.get(), ZKOut(value)))
        value = ZKRetain(kZKEmptyString).release();
}

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKNetwork, &Network::allowDatagramBroadcasts>(AllowDatagramBroadcasts),
    setting<gZKNetwork, &Network::httpProxy>(HttpProxy),
    setting<gZKNetwork, &Network::httpHeaders>(HttpHeaders),
    readWrite<getDefaultInterface, setDefaultInterface>(DefaultNetworkInterface),
    readWrite<getSocketTimeout, setSocketTimeout>(SocketTimeoutInterval),
    readWrite<getFtpProxy, setFtpProxy>(FtpProxy),
    readOnly<getNetworkInterfaces>(NetworkInterfaces),
    readOnly<getUrlResponse>(UrlResponse),
};

} // namespace

constinit const ZKPropertyTable kZKNetworkProperties = {nullptr, kRows};
