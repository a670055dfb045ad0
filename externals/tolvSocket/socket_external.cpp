// The socket external: TCP connections and listeners, and UDP datagrams, known to scripts by name. Each command
// starts its work on the external's poll thread and returns; the outcome comes later as a message to the object
// whose script called it.
#include "externals/support/vx_glue.h"
#include "externals/tolvSocket/tcp_controller.h"
#include "externals/tolvSocket/udp_controller.h"

namespace {

VXPollLoop gLoop;
SocketRegistry gRegistry(gLoop);

enum Flag : int32_t { kFalse = 0, kTrue = 1 };
constexpr VXEnumWord kBoolWords[] = {{"false", kFalse}, {"true", kTrue}};
using BoolWord = VXEnum<kBoolWords>;

using vx_values::bytesOf;
using vx_values::stringOf;
using vx_values::textOf;

bool startUp()
{
    gRegistry.resolver().start();
    return gLoop.start();
}

// Every socket closes with the external, and no message follows.
void shutDown()
{
    gRegistry.resolver().stop();
    if (gLoop.running())
        gLoop.call([] { gRegistry.clear(); });
    gLoop.stop();
}

VXString tolvSocketOpen(VXString pHostAndPort)
{
    const std::string name = textOf(pHostAndPort);
    const SocketEndpoint endpoint = SocketSplitHostAndPort(name);
    if (endpoint.host.empty())
        return stringOf("could not connect");
    auto controller = std::make_shared<TcpController>(gRegistry, VXShareContextMe());
    controller->setName(name);
    gLoop.call([&] {
        gRegistry.add(name, controller);
        controller->connect(endpoint);
    });
    return {};
}

VXString tolvSocketAcceptConnections(int32_t pPort, BoolWord pDatagram)
{
    const std::string name = std::to_string(pPort);
    const auto port = static_cast<uint16_t>(pPort);
    const std::shared_ptr<VXSharedObject> target = VXShareContextMe();
    std::shared_ptr<SocketController> controller;
    std::optional<std::string> error;
    gLoop.call([&] {
        if (pDatagram.value == kTrue) {
            auto udp = std::make_shared<UdpController>(gRegistry, target);
            error = udp->listen(port);
            controller = udp;
        } else {
            auto tcp = std::make_shared<TcpController>(gRegistry, target);
            error = tcp->listen(port);
            controller = tcp;
        }
        controller->setName(name);
        if (!error)
            gRegistry.add(name, controller);
    });
    // A listener that failed goes on this thread, where its target is let go of.
    controller.reset();
    if (error)
        return stringOf("could not accept connections: " + *error);
    return {};
}

// Runs the operation on the named TCP socket; a datagram socket's name does nothing.
void onStream(const std::string& name, const std::function<void(TcpController&)>& operation)
{
    bool found = false;
    gLoop.call([&] {
        const std::shared_ptr<SocketController> controller = gRegistry.find(name);
        found = controller != nullptr;
        if (controller && controller->isStream())
            operation(static_cast<TcpController&>(*controller));
    });
    if (!found)
        VXExceptionRaise("socket does not exist");
}

void tolvSocketRead(VXString pHostAndPort, int32_t pLength, int32_t pTimeout)
{
    onStream(textOf(pHostAndPort), [&](TcpController& socket) { socket.read(pLength, {}, pTimeout); });
}

void tolvSocketReadTo(VXString pHostAndPort, VXData pData, int32_t pTimeout)
{
    std::string delimiter = bytesOf(pData);
    onStream(textOf(pHostAndPort), [&](TcpController& socket) { socket.read(0, std::move(delimiter), pTimeout); });
}

void tolvSocketWrite(VXString pHostAndPort, VXData pData, int32_t pTimeout)
{
    std::string data = bytesOf(pData);
    onStream(textOf(pHostAndPort), [&](TcpController& socket) { socket.write(std::move(data), pTimeout); });
}

void tolvSocketClose(VXString pHostAndPort)
{
    const std::string name = textOf(pHostAndPort);
    gLoop.call([&] { gRegistry.remove(name); });
}

void tolvSocketSendDatagram(VXString pHostAndPort, VXData pData, int32_t pTimeout, BoolWord pBroadcast)
{
    const std::string name = textOf(pHostAndPort);
    const SocketEndpoint endpoint = SocketSplitHostAndPort(name);
    auto controller = std::make_shared<UdpController>(gRegistry, VXShareContextMe());
    controller->setName(name);
    std::string data = bytesOf(pData);
    gLoop.call([&] {
        gRegistry.add(name, controller);
        controller->send(endpoint, std::move(data), pTimeout, pBroadcast.value == kTrue);
    });
}

VXString tolvSocketListOpen()
{
    std::string names;
    gLoop.call([&] { names = gRegistry.list(); });
    return stringOf(names);
}

constexpr VXParameter kOpenParameters[] = {{"pHostAndPort"}};
constexpr VXParameter kAcceptParameters[] = {{"pPort"}, VXOptional("pDatagram", "false")};
constexpr VXParameter kReadParameters[] = {{"pHostAndPort"}, VXOptional("pLength", "0"), VXOptional("pTimeout", "10")};
constexpr VXParameter kReadToParameters[] = {{"pHostAndPort"}, {"pData"}, VXOptional("pTimeout", "10")};
constexpr VXParameter kWriteParameters[] = {{"pHostAndPort"}, {"pData"}, VXOptional("pTimeout", "10")};
constexpr VXParameter kCloseParameters[] = {{"pHostAndPort"}};
constexpr VXParameter kSendParameters[] = {
    {"pHostAndPort"}, {"pData"}, VXOptional("pTimeout", "10"), VXOptional("pBroadcast", "false")};

constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXCommand<tolvSocketOpen, kOpenParameters, VXThread::System>("tolvSocketOpen"),
    VXCommand<tolvSocketAcceptConnections, kAcceptParameters, VXThread::System>("tolvSocketAcceptConnections"),
    VXCommand<tolvSocketRead, kReadParameters, VXThread::System>("tolvSocketRead"),
    VXCommand<tolvSocketReadTo, kReadToParameters, VXThread::System>("tolvSocketReadTo"),
    VXCommand<tolvSocketWrite, kWriteParameters, VXThread::System>("tolvSocketWrite"),
    VXCommand<tolvSocketClose, kCloseParameters, VXThread::System>("tolvSocketClose"),
    VXCommand<tolvSocketSendDatagram, kSendParameters, VXThread::System>("tolvSocketSendDatagram"),
    VXFunction<tolvSocketListOpen, kVXNoParameters, VXThread::System>("tolvSocketListOpen"),
    VXHandlersEnd(),
};

} // namespace

VX_EXTERNAL("tolvSocket", kZKExternalHandlers, startUp, shutDown)
