#include "net/socket_host.h"

namespace {

ZKSocketHost* installed = nullptr;

} // namespace

ZKSocketHost* ZKSocketGetHost()
{
    return installed;
}

void ZKSocketSetHost(ZKSocketHost* host)
{
    installed = host;
}
