// The script's socket commands: they check secure mode, find the socket by name and hand the request to the socket
// layer.
#include "exec/network/sockets.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "net/socket.h"
#include "net/socket_list.h"
#include "support/exec_errors.h"
#include "support/line_list.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"

namespace {

// Gathers what the three open commands differ in, so that open can serve them all. The names are
// borrowed from the caller and need to last only for the call.
struct OpenRequest {
    ZKNameRef name;
    ZKNameRef message;
    ZKSocketOpenOptions options;
};

// Asked by open and listen before a socket is made; reading, writing and closing work on sockets
// already in the list. A refusal sets the error status, so callers simply return.
bool mayUseNetwork(ZKExecutionContext& context)
{
    if (ZKSecureModeCheckNetwork(context.line(), context.column()))
        return true;
    context.setStatus(ZKExecStatus::Error);
    return false;
}

// A message that is absent or empty asks for the synchronous form.
ZKNameRef messageOrNone(ZKNameRef message)
{
    return message && !ZKNameIsEmpty(message) ? message : nullptr;
}

// An empty host counts as none given, so expectedHost is then null rather than an empty name.
ZKNameRef hostOrNone(ZKNameRef host)
{
    return host && !ZKNameIsEmpty(host) ? host : nullptr;
}

void open(ZKExecutionContext& context, const OpenRequest& request)
{
    if (!mayUseNetwork(context))
        return;
    // Names identify sockets in the list, so a second open under a name in use stops here, before
    // the result is cleared, and the first socket stays as it was.
    if (ZKSocketFind(request.name))
        return context.setTheResultToCString("socket is already open");
    context.clearTheResult();
    // A null socket means that the open failed, and nothing is listed. Otherwise ownership moves
    // into the list, where later commands find the socket by name.
    if (ZKSocketPointer socket =
            ZKSocketOpen(request.name, context.object(), messageOrNone(request.message), request.options))
        ZKSocketAdd(std::move(socket));
}

// What a listener accepts: datagrams, or connections, which may be secure and then may verify their peers.
struct ListenOptions {
    bool datagram = false;
    bool secure = false;
    bool verify = false;
};

void listen(ZKExecutionContext& context, uint16_t port, ZKNameRef message, ListenOptions options)
{
    // Cleared ahead of the permission check, unlike in open, so a refused listen has already
    // emptied the result.
    context.clearTheResult();
    if (!mayUseNetwork(context))
        return;
    if (ZKSocketPointer socket =
            ZKSocketListen(port, context.object(), messageOrNone(message),
                           {.datagram = options.datagram, .secure = options.secure, .verify = options.verify}))
        ZKSocketAdd(std::move(socket));
}

// Gives the delimiter that ends a unit: reading 3 lines passes count 3 with "\n". Units without a
// delimiter give nullopt, which leaves the count to stand alone. The views point at string
// literals, so they stay valid after the return.
std::optional<std::string_view> sentinelOfUnit(ZKReadUnit unit)
{
    switch (unit) {
    case ZKReadUnit::Word:
        return " ";
    case ZKReadUnit::Line:
        return "\n";
    case ZKReadUnit::Item:
        return ",";
    default:
        return std::nullopt;
    }
}

void read(ZKExecutionContext& context, ZKNameRef name, uint32_t count, std::optional<std::string_view> sentinel,
          ZKNameRef message)
{
    ZKSocketPointer socket = ZKSocketFind(name);
    if (!socket)
        return context.setTheResultToCString("socket is not open");
    // Normalised before the datagram test, so that an empty message counts as none there and in
    // the choice of form below.
    message = messageOrNone(message);
    // Datagrams can be read only with a message; the synchronous form raises a script error
    // instead of setting the result.
    if (socket->datagram && !message)
        return context.raiseError(ZKExecError::ReadInvalidCommandForDatagramSocket);
    context.clearTheResult();
    std::optional<std::string> bytes = ZKSocketRead(socket, context.object(), count, sentinel, message);
    // With a message, nothing is stored in "it" here; only the synchronous form goes on to use the
    // bytes.
    if (message)
        return;
    ZKRef<ZKDataRef> data;
    // A read that gave nothing becomes an empty view, so "it" is set to empty data instead of
    // keeping its earlier value.
    std::string_view taken = bytes ? std::string_view(*bytes) : std::string_view();
    if (context.check(ZKDataCreateWithBytes(taken.data(), static_cast<uint32_t>(taken.size()), data.out())))
        context.setIt(data);
}

} // namespace

void ZKNetworkExecOpenSocket(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ZKNameRef)
{
    open(context, {name, message, {}});
}

void ZKNetworkExecOpenSecureSocket(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ZKNameRef host,
                                   bool verify)
{
    open(context, {name, message, {.secure = true, .verify = verify, .expectedHost = hostOrNone(host)}});
}

void ZKNetworkExecOpenDatagramSocket(ZKExecutionContext& context, ZKNameRef name, ZKNameRef message, ZKNameRef)
{
    open(context, {name, message, {.datagram = true}});
}

void ZKNetworkExecAcceptConnectionsOnPort(ZKExecutionContext& context, uint16_t port, ZKNameRef message)
{
    listen(context, port, message, {});
}

void ZKNetworkExecAcceptDatagramConnectionsOnPort(ZKExecutionContext& context, uint16_t port, ZKNameRef message)
{
    listen(context, port, message, {.datagram = true});
}

void ZKNetworkExecAcceptSecureConnectionsOnPort(ZKExecutionContext& context, uint16_t port, ZKNameRef message,
                                                bool verify)
{
    listen(context, port, message, {.secure = true, .verify = verify});
}

void ZKNetworkExecReadFromSocketFor(ZKExecutionContext& context, ZKNameRef name, uint32_t count, ZKReadUnit unit,
                                    ZKNameRef message)
{
    read(context, name, count, sentinelOfUnit(unit), message);
}

void ZKNetworkExecReadFromSocketUntil(ZKExecutionContext& context, ZKNameRef name, ZKStringRef sentinel,
                                      ZKNameRef message)
{
    // The sentinel is matched byte for byte, in the native character set, NUL bytes and all.
    const std::string bytes = ZKStringToStdNative(sentinel);
    // The count is 0 because this form is bounded by its sentinel. The view borrows from bytes,
    // which lives until read returns.
    read(context, name, 0, std::string_view(bytes), message);
}

void ZKNetworkExecWriteToSocket(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKNameRef message)
{
    ZKSocketPointer socket = ZKSocketFind(name);
    if (!socket)
        return context.setTheResultToCString("socket is not open");
    context.clearTheResult();
    uint32_t length = 0;
    const ZKNativeChar* chars = ZKStringGetNativeCharPtrAndLength(data, length);
    // Null characters are reported through the context, and nothing is written.
    if (!context.check(chars != nullptr))
        return;
    // The explicit length carries NUL bytes through, where a C string would end at the first.
    ZKSocketWrite({reinterpret_cast<const char*>(chars), length}, socket, context.object(), messageOrNone(message));
}

void ZKNetworkExecCloseSocket(ZKExecutionContext& context, ZKNameRef name)
{
    ZKSocketPointer socket = ZKSocketFind(name);
    if (!socket)
        return context.setTheResultToCString("socket is not open");
    ZKSocketClose(*socket);
    // Cleared after the close, so a successful close ends with an empty result.
    context.clearTheResult();
}

void ZKNetworkEvalOpenSockets(ZKExecutionContext& context, ZKStringRef& list)
{
    ZKSocketFind(kZKEmptyName);
    ZKLineList names;
    for (const ZKSocketPointer& socket : gZKSockets) {
        // A socket being closed can still be in the list, but its name is left out.
        if (!socket->closing)
            names.add(ZKNameGetString(socket->name));
    }
    // The caller takes over the reference to the text; a null one is reported as a failure by the
    // check.
    list = names.text().release();
    context.check(list != nullptr);
}
