// The URL commands that the engine does not carry out itself: each becomes a message to the script's URL library,
// along the message path of the object whose script runs.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// The message is the library's callback, empty for none.
void ZKNetworkExecLoadUrl(ZKExecutionContext& context, ZKStringRef url, ZKNameRef message);
void ZKNetworkExecUnloadUrl(ZKExecutionContext& context, ZKStringRef url);

// "it" gets the response that the library left in the URL result; when no library answers, "it" is empty and the
// result says so.
void ZKNetworkExecPostToUrl(ZKExecutionContext& context, ZKValueRef data, ZKStringRef url);

// "file:" and "binfile:" URLs name local files, and "resfile:" their resource fork; the rest go to the library.
void ZKNetworkExecDeleteUrl(ZKExecutionContext& context, ZKStringRef url);
