// Closing a socket and telling its owner. It has not been built yet.
#include "net/socket_list.h"

#include "support/unavailable.h"

void ZKSocketCloseAndReport(ZKSocket&)
{
    ZKUnavailable("closing sockets");
}
