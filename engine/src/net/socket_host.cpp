// What sockets and lookups need of the engine around them: its clock, its message queue, its wait and its result.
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
