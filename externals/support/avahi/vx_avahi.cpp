// The connection of vx_avahi.h.
#include "externals/support/avahi/vx_avahi.h"

#include <avahi-client/client.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

bool VXAvahiClient::connect(std::string& reason, Failed failed)
{
    if (m_client)
        return true;
    // The poll of an attempt that failed in avahi_client_new is still there and is used again.
    if (!m_poll && !(m_poll = avahi_threaded_poll_new())) {
        reason = avahi_strerror(AVAHI_ERR_NO_MEMORY);
        return false;
    }
    m_failed = std::move(failed);
    int error = 0;
    // The state callback runs before avahi_client_new returns, while the poll's thread is not yet started.
    m_client = avahi_client_new(
        avahi_threaded_poll_get(m_poll), AvahiClientFlags(0),
        [](AvahiClient* client, AvahiClientState state, void* context) {
            VXAvahiClient::onState(client, state, context);
        },
        this, &error);
    if (!m_client) {
        reason = avahi_strerror(error);
        return false;
    }
    if (avahi_threaded_poll_start(m_poll) != 0) {
        reason = avahi_strerror(AVAHI_ERR_FAILURE);
        close();
        return false;
    }
    return true;
}

void VXAvahiClient::onState(AvahiClient* client, int state, void* context)
{
    auto* avahi = static_cast<VXAvahiClient*>(context);
    // A failure while connecting is the answer of connect, not news for the caller.
    if (state == AVAHI_CLIENT_FAILURE && avahi->m_client && avahi->m_failed)
        avahi->m_failed(avahi_strerror(avahi_client_errno(client)));
}

// Call it from a thread other than Avahi's and with no Lock held, since stopping waits for that
// thread to end.
void VXAvahiClient::close()
{
    // Once the thread has stopped, no callback can use the client or m_failed while they are taken
    // apart. The client goes before the poll that it was made on.
    if (m_poll)
        avahi_threaded_poll_stop(m_poll);
    if (m_client)
        avahi_client_free(m_client);
    if (m_poll)
        avahi_threaded_poll_free(m_poll);
    m_poll = nullptr;
    m_client = nullptr;
    m_failed = {};
}

// The pointer is copied so that the destructor unlocks the poll that was locked. A client without
// a poll gives a lock that does nothing.
VXAvahiClient::Lock::Lock(const VXAvahiClient& avahi) : m_poll(avahi.m_poll)
{
    if (m_poll)
        avahi_threaded_poll_lock(m_poll);
}

VXAvahiClient::Lock::~Lock()
{
    if (m_poll)
        avahi_threaded_poll_unlock(m_poll);
}
