// The ad banner external's managed interstitial: one controller that keeps a request for an ad going while it
// exists, and tells the object that made it how each request ends. A request that fails is made again only after a
// wait that doubles with each failure in a row, up to a few minutes.
#pragma once

#include <chrono>

void AdCreateManagedInterstitial();
void AdShowManagedInterstitial();
void AdHideManagedInterstitial();
void AdDeleteManagedInterstitial();

// The wait before the request that follows this many failures in a row.
std::chrono::milliseconds AdRetryDelay(unsigned failures);
