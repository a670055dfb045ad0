// The player services of player_services.h. A request of the player controller first needs the controller, which
// the first authentication makes, and then the service, which the availability test asks for: here the test always
// fails, and the request fails with its text.
#include "externals/tolvGK/player_services.h"

namespace {

constexpr const char* kNotAuthenticated = "local player not authenticated yet";

// The service that keeps players, scores and achievements. There is none on a Linux desktop.
constexpr bool kPlayerServiceExists = false;

// Made by the first authentication, and kept for the process: a second authentication does nothing.
bool gPlayerControllerMade = false;

bool gameCenterAvailable()
{
    return kPlayerServiceExists;
}

// What the controller's methods do first: without the service they raise, and nothing is asked of it.
void askController()
{
    if (!gPlayerControllerMade)
        VXExceptionRaise("%s", kNotAuthenticated);
    else if (!gameCenterAvailable())
        VXExceptionRaise("%s", kGameCenterUnavailable);
}

} // namespace

bool tolvGKIsGameCenterAvailable()
{
    return gameCenterAvailable();
}

// The controller is made even when the service is missing; the command fails with the test's text.
void tolvGKAuthenticateLocalPlayer()
{
    if (gPlayerControllerMade)
        return;
    gPlayerControllerMade = true;
    if (!gameCenterAvailable())
        VXExceptionRaise("%s", kGameCenterUnavailable);
}

void tolvGKLoadFriends()
{
    askController();
}

// An empty list asks for nothing, and so needs no service.
void tolvGKLoadPlayers(VXString pPlayerIDs)
{
    if (!gPlayerControllerMade)
        VXExceptionRaise("%s", kNotAuthenticated);
    else if (!vx_values::textViewOf(pPlayerIDs).empty())
        askController();
}

void tolvGKPostScore(VXString, int32_t, VXBoolWord, int32_t)
{
    askController();
}

void tolvGKShowLeaderboard(VXString, VXTimeScope)
{
    askController();
}

void tolvGKLoadScores(VXString, VXTimeScope, VXTimeScope, int32_t, int32_t, VXString)
{
    askController();
}

void tolvGKPostAchievement(VXString, double, VXBoolWord)
{
    askController();
}

void tolvGKShowAchievements()
{
    askController();
}

void tolvGKLoadAchievements()
{
    askController();
}

void tolvGKLoadChallenges()
{
    askController();
}
