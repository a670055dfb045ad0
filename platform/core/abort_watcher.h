// While a script runs nobody reads events, so a thread asks the engine a few times a second to look for the abort key.
// The thread sleeps for as long as the main thread is waiting, so an idle program never wakes.
#pragma once

void ZKAbortKeyWatcherStart(void (*requestCheck)());
void ZKAbortKeyWatcherStop();
void ZKAbortKeyWatcherSetIdle(bool);
