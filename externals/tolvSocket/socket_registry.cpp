// The registry of the socket external.
#include "externals/tolvSocket/socket_registry.h"

SocketController::SocketController(SocketRegistry& registry, std::shared_ptr<VXSharedObject> target)
    : m_registry(registry), m_target(std::move(target)), m_descriptor(registry.loop())
{}

SocketController::~SocketController() = default;

void SocketController::stop()
{
    closeDescriptor();
}

VXPollLoop& SocketController::loop() const
{
    return m_registry.loop();
}

void SocketController::post(const char* message, std::vector<VXMessageArgument> arguments) const
{
    if (m_target)
        VXPostMessage(m_target, message, std::move(arguments));
}

void SocketController::unregister()
{
    m_registry.removeIfOwn(m_name, this);
}

void SocketController::closeDescriptor()
{
    m_descriptor.reset();
}

void SocketRegistry::add(const std::string& name, std::shared_ptr<SocketController> controller)
{
    m_sockets[name] = std::move(controller);
}

void SocketRegistry::remove(const std::string& name)
{
    // The controller may be the one whose callback runs now; it goes once that returns.
    const auto found = m_sockets.find(name);
    if (found == m_sockets.end())
        return;
    const std::shared_ptr<SocketController> going = std::move(found->second);
    m_sockets.erase(found);
    going->stop();
}

void SocketRegistry::removeIfOwn(const std::string& name, const SocketController* controller)
{
    const auto found = m_sockets.find(name);
    if (found != m_sockets.end() && found->second.get() == controller)
        remove(name);
}

std::shared_ptr<SocketController> SocketRegistry::find(const std::string& name) const
{
    const auto found = m_sockets.find(name);
    return found == m_sockets.end() ? nullptr : found->second;
}

std::string SocketRegistry::list() const
{
    std::string names;
    for (const auto& [name, controller] : m_sockets) {
        if (!names.empty())
            names += '\n';
        names += name;
    }
    return names;
}

void SocketRegistry::clear()
{
    std::map<std::string, std::shared_ptr<SocketController>> going;
    going.swap(m_sockets);
    for (const auto& [name, controller] : going)
        controller->stop();
}
