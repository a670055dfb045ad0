// The global properties of secure connections and of the output of a program run as a web server.
#include "lang/global_properties.h"
#include "lang/property_table.h"
#include "net/network_globals.h"

namespace {

constexpr ZKPropertyEntry kRows[] = {
    setting<gZKNetwork, &ZKNetworkGlobals::sslCertificates>(ZKPropertyCode::SslCertificates),
};

} // namespace

constinit const ZKPropertyTable kZKSecurityProperties = {nullptr, kRows};
