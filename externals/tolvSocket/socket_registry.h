// The sockets of the socket external by name, and what each kind of socket has in common. Everything here lives on
// the external's poll thread.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvSocket/socket_resolver.h"

#include <map>
#include <memory>
#include <string>

class SocketRegistry;

class SocketController : public std::enable_shared_from_this<SocketController> {
public:
    SocketController(SocketRegistry& registry, std::shared_ptr<VXSharedObject> target);
    virtual ~SocketController();
    SocketController(const SocketController&) = delete;
    SocketController& operator=(const SocketController&) = delete;

    virtual bool isStream() const = 0;
    // Closes the socket without a message. A socket that is displaced from its name goes on until it ends; what its
    // watches and timers hold keeps it alive until then.
    virtual void stop();
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

protected:
    VXPollLoop& loop() const;
    void post(const char* message, std::vector<VXMessageArgument> arguments) const;
    // Takes this socket's entry away, but not an entry that another socket of the same name has taken since.
    void unregister();
    // Stops watching the descriptor and closes it.
    void closeDescriptor();

    SocketRegistry& m_registry;
    std::shared_ptr<VXSharedObject> m_target;
    std::string m_name;
    VXWatchedDescriptor m_descriptor;
};

class SocketRegistry {
public:
    explicit SocketRegistry(VXPollLoop& loop) : m_loop(loop), m_resolver(loop) {}

    VXPollLoop& loop() const { return m_loop; }
    SocketResolver& resolver() { return m_resolver; }
    // Replaces any entry of the name; the displaced socket goes on, unnamed, until it ends.
    void add(const std::string& name, std::shared_ptr<SocketController> controller);
    // Stops the socket of the name and forgets it.
    void remove(const std::string& name);
    void removeIfOwn(const std::string& name, const SocketController* controller);
    std::shared_ptr<SocketController> find(const std::string& name) const;
    // The names, one a line.
    std::string list() const;
    void clear();

private:
    VXPollLoop& m_loop;
    SocketResolver m_resolver;
    std::map<std::string, std::shared_ptr<SocketController>> m_sockets;
};
