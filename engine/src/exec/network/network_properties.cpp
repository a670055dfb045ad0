// The global properties of the network.
#include "exec/engine/time_units.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "net/network_globals.h"

#include <algorithm>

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

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKNetwork, &Network::allowDatagramBroadcasts>(AllowDatagramBroadcasts),
    setting<gZKNetwork, &Network::httpProxy>(HttpProxy),
    setting<gZKNetwork, &Network::httpHeaders>(HttpHeaders),
    setting<gZKNetwork, &Network::defaultInterface>(DefaultNetworkInterface),
    readWrite<getSocketTimeout, setSocketTimeout>(SocketTimeoutInterval),
};

} // namespace

constinit const ZKPropertyTable kZKNetworkProperties = {nullptr, kRows};
