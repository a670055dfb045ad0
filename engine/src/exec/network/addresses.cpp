// The script's functions of host names and addresses.
#include "exec/network/addresses.h"

#include "foundation/string.h"
#include "lang/execution_context.h"
#include "net/resolver.h"
#include "net/socket_list.h"
#include "support/secure_mode.h"

namespace {

// Asks secure mode for network access, passing the script's current line and column. A refusal
// also puts the context in the error state, so the caller need only return, leaving its result
// unwritten.
bool mayUseNetwork(ZKExecutionContext& context)
{
    if (ZKSecureModeCheckNetwork(context.line(), context.column()))
        return true;
    context.setStatus(ZKExecStatus::Error);
    return false;
}

// The caller receives one owned reference either way: release() gives up the text's own, while the
// shared empty string is retained first. A lookup that leaves its text null therefore reads as
// empty.
void answer(ZKRef<ZKStringRef> text, ZKStringRef& result)
{
    result = text ? text.release() : ZKValueRetain(kZKEmptyString);
}

// Which end of a socket's connection an address is of.
enum class End : bool { Local, Peer };

void socketAddress(ZKExecutionContext& context, ZKNameRef name, End end, ZKStringRef& result)
{
    ZKSocketPointer socket = ZKSocketFind(name);
    if (!socket) {
        // This text becomes the function's value, not the context's result, and context.check
        // takes the outcome of creating it.
        context.check(ZKStringCreateWithCString("not an open socket", result));
        return;
    }
    ZKRef<ZKStringRef> address;
    if (end == End::Peer)
        ZKSocketGetPeerAddress(socket->descriptor, address);
    else
        ZKSocketGetLocalAddress(socket->descriptor, address);
    answer(std::move(address), result);
}

} // namespace

void ZKNetworkEvalHostName(ZKExecutionContext&, ZKStringRef& result)
{
    ZKRef<ZKStringRef> name;
    ZKGetHostName(name);
    answer(std::move(name), result);
}

void ZKNetworkEvalHostAddress(ZKExecutionContext& context, ZKNameRef socket, ZKStringRef& result)
{
    socketAddress(context, socket, End::Local, result);
}

void ZKNetworkEvalPeerAddress(ZKExecutionContext& context, ZKNameRef socket, ZKStringRef& result)
{
    socketAddress(context, socket, End::Peer, result);
}

void ZKNetworkEvalHostAddressToName(ZKExecutionContext& context, ZKStringRef address, ZKStringRef& result)
{
    if (!mayUseNetwork(context))
        return;
    ZKRef<ZKStringRef> name;
    ZKHostAddressToName(ZKStringGetCString(address), name);
    answer(std::move(name), result);
}

void ZKNetworkEvalHostNameToAddress(ZKExecutionContext& context, ZKStringRef host, ZKStringRef& result)
{
    if (!mayUseNetwork(context))
        return;
    ZKRef<ZKStringRef> addresses;
    // The empty object and null message select the form without a callback, so the addresses come
    // back through this call.
    ZKHostNameToAddresses(ZKStringGetCString(host), {}, nullptr, addresses);
    answer(std::move(addresses), result);
}

void ZKNetworkEvalHostNameToAddressWithMessage(ZKExecutionContext& context, ZKStringRef host, ZKNameRef message,
                                               ZKStringRef& result)
{
    if (!mayUseNetwork(context))
        return;
    ZKRef<ZKStringRef> addresses;
    // The running object goes along as the message's target. If addresses is still null
    // afterwards, answer makes it the empty string.
    ZKHostNameToAddresses(ZKStringGetCString(host), context.object(), message, addresses);
    answer(std::move(addresses), result);
}
