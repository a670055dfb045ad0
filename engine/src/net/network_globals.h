// The network settings that scripts read and set.
#pragma once

#include "foundation/ref.h"
#include "support/global.h"

#include <cstdint>

struct ZKNetworkGlobals {
    // Seconds.
    double socketTimeout = 10;
    bool allowDatagramBroadcasts = false;

    // Never null while the engine is open.
    ZKRef<ZKStringRef> ftpProxyHost;
    uint16_t ftpProxyPort = 0;
    ZKRef<ZKStringRef> httpProxy;
    ZKRef<ZKStringRef> httpHeaders;
    ZKRef<ZKStringRef> sslCertificates;
    ZKRef<ZKStringRef> defaultInterface;
};
ZK_GLOBAL ZKNetworkGlobals gZKNetwork;
