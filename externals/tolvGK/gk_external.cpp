// The game services external: the player services, which this system does not have, and a peer-to-peer session
// between the machines of the local network.
#include "externals/tolvGK/banner.h"
#include "externals/tolvGK/peer_handlers.h"
#include "externals/tolvGK/player_services.h"

namespace {

// Publishes the game services' handlers to scripts: a parameter table for the handlers that take
// any, one table that ties each script name to its C++ function, and the registration at the end.
// A script's call goes through that table to handlers declared in the included headers. Letting
// the external go runs the shutdown, which ends the peer session and the banners.
constexpr VXParameter kLoadPlayersParameters[] = {{"pPlayerIDs"}};
// The optional parameters stand last, with their defaults written as script text: a call with a
// category and a score alone passes "false" and "0" for the rest.
constexpr VXParameter kPostScoreParameters[] = {
    {"pCategory"}, {"pScore"}, VXOptional("pSetDefaultLeaderboard", "false"), VXOptional("pContext", "0")};
// A default has to be a word that the parameter's type takes; "all time" is one of
// kTimeScopeWords.
constexpr VXParameter kShowLeaderboardParameters[] = {{"pCategory"}, VXOptional("pTimeScope", "all time")};
constexpr VXParameter kLoadScoresParameters[] = {{"pCategory"},
                                                 VXOptional("pTimeScope", "all time"),
                                                 VXOptional("pPlayerScope", "today"),
                                                 VXOptional("pFrom", "1"),
                                                 VXOptional("pTo", "10"),
                                                 VXOptional("pPlayerIDs", "")};
constexpr VXParameter kPostAchievementParameters[] = {
    {"pAchievement"}, {"pPercentComplete"}, VXOptional("pShowBanner", "true")};
constexpr VXParameter kShowBannerParameters[] = {{"pTitle"}, {"pMessage"}};
constexpr VXParameter kSendToPeersParameters[] = {{"pPeers"}, {"pData"}};
constexpr VXParameter kSendToAllPeersParameters[] = {{"pData"}};
// Shared by tolvGKConnectToPeer and tolvGKDisplayNameForPeer, so a change here alters both.
constexpr VXParameter kPeerParameters[] = {{"pPeer"}};
// Takes the words of kPeerConnectionStateWords and has no default, so a script must name the state
// it wants.
constexpr VXParameter kGetPeersParameters[] = {{"pConnectionState"}};

constexpr auto System = VXThread::System;

// A handler that returns a value is a VXFunction, the others are VXCommands. VXHandlersEnd closes
// the table and has to stay last.
constexpr ZKExternalHandler kZKExternalHandlers[] = {
    VXFunction<tolvGKIsGameCenterAvailable, kVXNoParameters, System>("tolvGKIsGameCenterAvailable"),
    VXCommand<tolvGKAuthenticateLocalPlayer, kVXNoParameters>("tolvGKAuthenticateLocalPlayer"),
    VXCommand<tolvGKLoadFriends, kVXNoParameters, System>("tolvGKLoadFriends"),
    VXCommand<tolvGKLoadPlayers, kLoadPlayersParameters, System>("tolvGKLoadPlayers"),
    VXCommand<tolvGKPostScore, kPostScoreParameters, System>("tolvGKPostScore"),
    VXCommand<tolvGKShowLeaderboard, kShowLeaderboardParameters>("tolvGKShowLeaderboard"),
    VXCommand<tolvGKLoadScores, kLoadScoresParameters, System>("tolvGKLoadScores"),
    VXCommand<tolvGKPostAchievement, kPostAchievementParameters, System>("tolvGKPostAchievement"),
    VXCommand<tolvGKShowAchievements, kVXNoParameters>("tolvGKShowAchievements"),
    VXCommand<tolvGKLoadAchievements, kVXNoParameters, System>("tolvGKLoadAchievements"),
    VXCommand<tolvGKLoadChallenges, kVXNoParameters, System>("tolvGKLoadChallenges"),
    VXCommand<tolvGKShowBanner, kShowBannerParameters, System>("tolvGKShowBanner"),
    VXCommand<tolvGKStartPeer, kVXNoParameters, System>("tolvGKStartPeer"),
    VXCommand<tolvGKSendToPeers, kSendToPeersParameters, System>("tolvGKSendToPeers"),
    VXCommand<tolvGKSendToAllPeers, kSendToAllPeersParameters, System>("tolvGKSendToAllPeers"),
    VXCommand<tolvGKConnectToPeer, kPeerParameters, System>("tolvGKConnectToPeer"),
    VXCommand<tolvGKStopPeer, kVXNoParameters, System>("tolvGKStopPeer"),
    VXFunction<tolvGKGetPeers, kGetPeersParameters, System>("tolvGKGetPeers"),
    VXFunction<tolvGKDisplayNameForPeer, kPeerParameters, System>("tolvGKDisplayNameForPeer"),
    VXHandlersEnd(),
};

// The session goes with the external, so that none of its messages reaches a stack that let the external go, and a
// stack that takes it again starts afresh.
void tolvGKShutdown()
{
    // Not tolvGKStopPeer, which raises an error for an unavailable session; this one does nothing
    // when there is no session.
    tolvGKEndPeerSession();
    tolvGKStopBanners();
}

} // namespace

// Without tolvGKShutdown here, the session held by peer_handlers.cpp would outlast the external's
// use.
VX_EXTERNAL("tolvGK", kZKExternalHandlers, nullptr, tolvGKShutdown)
