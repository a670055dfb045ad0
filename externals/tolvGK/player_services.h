// The player services of the game services external: authentication, friends, scores, leaderboards, achievements,
// challenges. No player service exists on this system, so each answers as a device without one does.
#pragma once

#include "externals/tolvGK/gk_words.h"

bool tolvGKIsGameCenterAvailable();
void tolvGKAuthenticateLocalPlayer();
void tolvGKLoadFriends();
void tolvGKLoadPlayers(VXString pPlayerIDs);
void tolvGKPostScore(VXString pCategory, int32_t pScore, VXBoolWord pSetDefaultLeaderboard, int32_t pContext);
void tolvGKShowLeaderboard(VXString pCategory, VXTimeScope pTimeScope);
void tolvGKLoadScores(VXString pCategory, VXTimeScope pTimeScope, VXTimeScope pPlayerScope, int32_t pFrom, int32_t pTo,
                      VXString pPlayerIDs);
void tolvGKPostAchievement(VXString pAchievement, double pPercentComplete, VXBoolWord pShowBanner);
void tolvGKShowAchievements();
void tolvGKLoadAchievements();
void tolvGKLoadChallenges();
