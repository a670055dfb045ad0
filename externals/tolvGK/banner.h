// The game services' notification banner. It needs neither a player service nor an authenticated player: the
// desktop's notification service shows it, on the session bus.
#pragma once

#include "externals/tolvGK/gk_words.h"

// Shows the title and message and posts "tolvGKBannerShown" to the calling object once the notification service has
// taken them; fails with "Game Center unavailable" when no notification service answers.
void tolvGKShowBanner(VXString pTitle, VXString pMessage);

// Lets go of the session bus, for when the external is let go.
void tolvGKStopBanners();
