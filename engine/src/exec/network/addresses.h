// The script's functions of host names and addresses.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKNetworkEvalHostName(ZKExecutionContext& context, ZKStringRef& result);

// The local or the remote address of a socket, without its port; "not an open socket" when none has the name.
void ZKNetworkEvalHostAddress(ZKExecutionContext& context, ZKNameRef socket, ZKStringRef& result);
void ZKNetworkEvalPeerAddress(ZKExecutionContext& context, ZKNameRef socket, ZKStringRef& result);

// A failed lookup leaves "invalid host address" in the result and answers empty.
void ZKNetworkEvalHostAddressToName(ZKExecutionContext& context, ZKStringRef address, ZKStringRef& result);
void ZKNetworkEvalHostNameToAddress(ZKExecutionContext& context, ZKStringRef host, ZKStringRef& result);

// Answers empty at once; the message comes to the object running the statement with the host and its addresses.
void ZKNetworkEvalHostNameToAddressWithMessage(ZKExecutionContext& context, ZKStringRef host, ZKNameRef message,
                                               ZKStringRef& result);
