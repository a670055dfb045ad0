// The peer handlers of peer_handlers.h, over the one session of the process.
#include "externals/tolvGK/peer_handlers.h"
#include "externals/support/vx_owned.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kNotStarted = "peer not started yet";

// Made by tolvGKStartPeer and withdrawn by tolvGKStopPeer or when the external is let go; main thread only.
std::unique_ptr<PeerSession> gSession;

PeerSession* startedSession()
{
    if (!gSession)
        VXExceptionRaise("%s", kNotStarted);
    return gSession.get();
}

// What asks the session itself fails where there was no daemon to make it with, as on a device without the service.
PeerSession* availableSession()
{
    PeerSession* session = startedSession();
    if (!session || session->available())
        return session;
    VXExceptionRaise("%s", kGameCenterUnavailable);
    return nullptr;
}

using vx_values::bytesOf;
using vx_values::stringOf;
using vx_values::textOf;

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The program's name, for the sessions to find their own kind: that of the main stack.
std::string applicationName()
{
    char* name = nullptr;
    if (VXContextEvaluate("the mainStack of this stack", kVXValueKindCString, &name) != kVXErrorNone || !name)
        return {};
    return VXMalloced<char>(name).get();
}

} // namespace

// A second start keeps the first session, and its messages go on to the object that started it. A session that is
// unavailable is kept too, until it is stopped.
void tolvGKStartPeer()
{
    if (gSession)
        return;
    gSession = std::make_unique<PeerSession>(VXShareContextMe(), applicationName());
    if (!gSession->start())
        VXExceptionRaise("%s", kGameCenterUnavailable);
}

void tolvGKEndPeerSession()
{
    gSession.reset();
}

// An unavailable session goes as well, though stopping it fails.
void tolvGKStopPeer()
{
    if (gSession && !gSession->available())
        VXExceptionRaise("%s", kGameCenterUnavailable);
    tolvGKEndPeerSession();
}

void tolvGKConnectToPeer(VXString pPeer)
{
    if (PeerSession* session = startedSession())
        session->connectToPeer(textOf(pPeer));
}

void tolvGKSendToPeers(VXString pPeers, VXData pData)
{
    if (PeerSession* session = availableSession())
        session->sendToPeers(linesOf(textOf(pPeers)), bytesOf(pData));
}

void tolvGKSendToAllPeers(VXData pData)
{
    if (PeerSession* session = availableSession())
        session->sendToAllPeers(bytesOf(pData));
}

VXString tolvGKGetPeers(VXPeerConnectionState pConnectionState)
{
    PeerSession* session = availableSession();
    return session ? stringOf(session->peersInState(PeerState(pConnectionState.value))) : VXString{};
}

VXString tolvGKDisplayNameForPeer(VXString pPeer)
{
    PeerSession* session = startedSession();
    return session ? stringOf(session->displayNameForPeer(textOf(pPeer))) : VXString{};
}
