// The script's socket commands: they check secure mode, find the socket by name and hand the request to the socket
// layer. What fails at once goes into the result; what happens later reaches the object running the statement as a
// message.
#pragma once

#include "exec/files/channels.h"
#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

// The host names the certificate to expect, and may be null.
void ZKNetworkExecOpenSocket(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ZKNameRef host);
void ZKNetworkExecOpenSecureSocket(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ZKNameRef host,
                                   bool verify);
void ZKNetworkExecOpenDatagramSocket(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ZKNameRef host);

void ZKNetworkExecAcceptConnectionsOnPort(ZKExecutionContext& context, uint16_t port, ZKNameRef message);
void ZKNetworkExecAcceptDatagramConnectionsOnPort(ZKExecutionContext& context, uint16_t port, ZKNameRef message);
void ZKNetworkExecAcceptSecureConnectionsOnPort(ZKExecutionContext& context, uint16_t port, ZKNameRef message,
                                                bool verify);

// Without a message these wait, and put what was read into "it".
void ZKNetworkExecReadFromSocketFor(ZKExecutionContext& context, ZKNameRef name, uint32_t count, ZKReadUnit unit,
                                    ZKNameRef message);
void ZKNetworkExecReadFromSocketUntil(ZKExecutionContext& context, ZKNameRef name, ZKStringRef sentinel,
                                      ZKNameRef message);
void ZKNetworkExecWriteToSocket(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKNameRef message);
void ZKNetworkExecCloseSocket(ZKExecutionContext& context, ZKNameRef name);

// The names of the sockets that are not closing, one per line.
void ZKNetworkEvalOpenSockets(ZKExecutionContext& context, ZKStringRef& list);
