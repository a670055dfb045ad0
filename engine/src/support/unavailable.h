// For what has not been built yet.
#pragma once

// Fails the running statement, if there is one, with `what` as the error's hint. Always answers false.
bool ZKUnavailable(const char* what);
