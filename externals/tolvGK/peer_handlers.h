// The handlers of the game services external's peer-to-peer session (peer_session.h). All but starting and stopping
// fail with "peer not started yet" without a session.
#pragma once

#include "externals/tolvGK/gk_words.h"

void tolvGKStartPeer();
void tolvGKSendToPeers(VXString pPeers, VXData pData);
void tolvGKSendToAllPeers(VXData pData);
void tolvGKConnectToPeer(VXString pPeer);
void tolvGKStopPeer();
VXString tolvGKGetPeers(VXPeerConnectionState pConnectionState);
VXString tolvGKDisplayNameForPeer(VXString pPeer);

// Withdraws the session, if there is one, without a word: for when the external is let go.
void tolvGKEndPeerSession();
