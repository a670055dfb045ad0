// A connection to the Avahi daemon for the externals that find or publish services on the local network. Avahi's
// threaded poll serves it on a thread of its own, on which every callback of Avahi's runs; other threads touch its
// objects only while they hold a VXAvahiClient::Lock.
#pragma once

#include <functional>
#include <string>

struct AvahiClient;
struct AvahiThreadedPoll;

class VXAvahiClient {
public:
    // Called on Avahi's thread when the daemon goes away after connecting, with Avahi's text for the reason.
    using Failed = std::function<void(const std::string& reason)>;

    VXAvahiClient() = default;
    ~VXAvahiClient() { close(); }
    VXAvahiClient(const VXAvahiClient&) = delete;
    VXAvahiClient& operator=(const VXAvahiClient&) = delete;

    // Connects and starts the thread. False, with Avahi's text in the reason, when no daemon answers; connecting a
    // connected client does nothing.
    bool connect(std::string& reason, Failed failed = {});
    // Ends the thread, then lets go of the connection: free what was made on it first.
    void close();

    bool connected() const { return m_client != nullptr; }
    AvahiClient* client() const { return m_client; }

    class Lock {
    public:
        explicit Lock(const VXAvahiClient& avahi);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        AvahiThreadedPoll* m_poll;
    };

private:
    static void onState(AvahiClient* client, int state, void* context);

    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    Failed m_failed;
};
