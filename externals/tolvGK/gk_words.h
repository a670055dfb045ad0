// The words that the game services external takes for its enumerated parameters, compared without regard to case,
// and the text of its failure where a service is missing.
#pragma once

#include "externals/support/vx_glue.h"
#include "externals/tolvGK/peer_session.h"

inline constexpr const char* kGameCenterUnavailable = "Game Center unavailable";

inline constexpr VXEnumWord kBoolWords[] = {{"true", 1}, {"false", 0}};

inline constexpr VXEnumWord kTimeScopeWords[] = {{"today", 0}, {"week", 1}, {"all time", 2}};

// Scripts have long written "disconnectd"; the word spelt right is taken as well.
inline constexpr VXEnumWord kPeerConnectionStateWords[] = {
    {"available", int32_t(PeerState::Available)},       {"unavailable", int32_t(PeerState::Unavailable)},
    {"connected", int32_t(PeerState::Connected)},       {"disconnectd", int32_t(PeerState::Disconnected)},
    {"disconnected", int32_t(PeerState::Disconnected)}, {"connecting", int32_t(PeerState::Connecting)},
};

using VXBoolWord = VXEnum<kBoolWords>;
using VXTimeScope = VXEnum<kTimeScopeWords>;
using VXPeerConnectionState = VXEnum<kPeerConnectionStateWords>;
