// Drives the socket layer without the engine: a host that records the messages sockets send, and runs the
// notifications that the poll thread and the lookups hand back, as the engine's wait does.
#pragma once

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/socket.h"
#include "net/socket_host.h"
#include "net/socket_list.h"
#include "platform/core/wait.h"
#include "runloop/notifications.h"
#include "support/names.h"
#include "tests/engine/command.h"
#include "tests/foundation/scratch_folder.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

struct ZKTestMessage {
    std::string name;

    // Strings as they are; data as its bytes.
    std::vector<std::string> arguments;
};

class ZKTestSocketHost : public ZKSocketHost {
public:
    double now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void post(const ZKObjectHandle&, ZKNameRef message, ZKSocketArguments arguments) override
    {
        ZKTestMessage recorded = {ZKStringGetCString(ZKNameGetString(message)), {}};
        for (const ZKRef<ZKValueRef>& argument : arguments)
            recorded.arguments.push_back(textOf(argument));
        messages.push_back(std::move(recorded));
    }

    bool wait(double seconds) override
    {
        ZKNotifyDispatch(false);
        ZKPlatformWaitForEvent(seconds, ZKPlatformWaitInput::KeepQueued);
        ZKNotifyDispatch(false);
        return false;
    }

    void setResult(std::string_view text) override { result = text; }
    void clearResult() override { result.clear(); }
    std::string resolvePath(std::string_view path) override { return std::string(path); }

    std::vector<ZKTestMessage> messages;
    std::string result;

private:
    static std::string textOf(ZKValueRef value)
    {
        if (ZKValueIs<ZKDataRef>(value)) {
            auto data = ZKValueCast<ZKDataRef>(value);
            return {reinterpret_cast<const char*>(ZKDataGetBytePtr(data)), ZKDataGetLength(data)};
        }
        return ZKStringGetCString(ZKValueCast<ZKStringRef>(value));
    }
};

class SocketTest : public ScratchFolderTest {
protected:
    // Outgoing connections take their ports from 32768 up.
    static constexpr uint16_t kLowestPort = 10000;
    static constexpr uint16_t kHighestPort = 32767;

    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        ASSERT_TRUE(ZKNotifyInitialize());
        ZKInitializeNames();
        gZKNetwork.socketTimeout = 10;
        gZKNetwork.sslCertificates.assign(kZKEmptyString);
        gZKNetwork.defaultInterface.assign(kZKEmptyString);
        ZKSocketSetHost(&m_host);
    }

    void TearDown() override
    {
        ZKSocketsFinalize();
        ZKNotifyFinalize();
        ZKSocketSetHost(nullptr);
        gZKNetwork = {};
        ZKFinalizeNames();
        ScratchFolderTest::TearDown();
    }

    // Turns the wait until the condition holds, for at most ten seconds.
    bool waitFor(const std::function<bool()>& condition, double seconds = 10)
    {
        double deadline = m_host.now() + seconds;
        while (!condition()) {
            if (m_host.now() > deadline)
                return false;
            m_host.wait(0.05);
        }
        return true;
    }

    // The messages of that name, in the order they came.
    std::vector<ZKTestMessage> received(const std::string& name) const
    {
        std::vector<ZKTestMessage> found;
        for (const ZKTestMessage& message : m_host.messages) {
            if (message.name == name)
                found.push_back(message);
        }
        return found;
    }

    bool hasReceived(const std::string& name, size_t count = 1) const { return received(name).size() >= count; }

    // A port that nothing holds now. It is drawn below the range that the system hands out to outgoing connections,
    // so that a connection of a test running beside this one cannot take it before the test listens on it.
    static uint16_t freePort(int type = SOCK_STREAM)
    {
        static std::mt19937 generator{std::random_device{}()};
        std::uniform_int_distribution<uint16_t> ports(kLowestPort, kHighestPort);
        for (;;) {
            uint16_t port = ports(generator);
            if (canBind(port, type))
                return port;
        }
    }

    static bool canBind(uint16_t port, int type)
    {
        int probe = socket(AF_INET, type, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        return bound;
    }

    // Waits until something listens on the TCP port.
    bool waitForListener(uint16_t port)
    {
        return waitFor([port] {
            int probe = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            close(probe);
            return connected;
        });
    }

    static ZKRef<ZKNameRef> name(const std::string& text)
    {
        ZKRef<ZKNameRef> result;
        ZKNameCreateWithNativeChars(reinterpret_cast<const ZKNativeChar*>(text.data()),
                                    static_cast<uint32_t>(text.size()), result.out());
        return result;
    }

    static std::string local(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

    ZKSocketPointer openAsync(const std::string& where, const ZKSocketOpenOptions& options = {})
    {
        ZKSocketPointer socket = ZKSocketOpen(name(where), {}, ZKNAME("connected"), options);
        if (socket)
            ZKSocketAdd(socket);
        return socket;
    }

    ZKTestSocketHost m_host;
};
