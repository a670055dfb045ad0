// The global properties of the network.
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "net/network_globals.h"

namespace {

using enum ZKPropertyCode;
using Network = ZKNetworkGlobals;

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKNetwork, &Network::allowDatagramBroadcasts>(AllowDatagramBroadcasts),
    setting<gZKNetwork, &Network::httpProxy>(HttpProxy),
    setting<gZKNetwork, &Network::httpHeaders>(HttpHeaders),
    setting<gZKNetwork, &Network::defaultInterface>(DefaultNetworkInterface),
};

} // namespace

constinit const ZKPropertyTable kZKNetworkProperties = {nullptr, kRows};
