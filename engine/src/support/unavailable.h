// For what has not been built yet. `git grep ZKUnavailable` is the list of what remains.
#pragma once

class ZKExecutionContext;

// Fails the running statement, if there is one, with `what` as the error's hint. Always answers false, so that a
// caller without a script can return it as its failure.
bool ZKUnavailable(const char* what);
// The same, for the statement that runs in this context.
bool ZKUnavailable(ZKExecutionContext& context, const char* what);
