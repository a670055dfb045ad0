// The URL commands that the engine does not carry out itself: each becomes a message to the script's URL library,
// along the message path of the object whose script runs.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// The message is the library's callback, empty for none.
void ZKNetworkExecLoadUrl(ZKExecutionContext& context, ZKStringRef url, ZKNameRef message);
void ZKNetworkExecUnloadUrl(ZKExecutionContext& context, ZKStringRef url);

// "it" gets the response that the library left in the URL result. When no library answers, the result says so and
// "it" is what the URL result holds all the same, which may be an earlier request's.
void ZKNetworkExecPostToUrl(ZKExecutionContext& context, ZKValueRef data, ZKStringRef url);

// "file:" and "binfile:" URLs name local files, and "resfile:" their resource fork; the rest go to the library.
void ZKNetworkExecDeleteUrl(ZKExecutionContext& context, ZKStringRef url);

// What the library leaves in the result when asked by "getCachedURLs" and "getURLStatus"; empty when it does not
// answer.
void ZKNetworkEvalCachedUrls(ZKExecutionContext& context, ZKStringRef& result);
void ZKNetworkEvalUrlStatus(ZKExecutionContext& context, ZKStringRef url, ZKStringRef& result);

// The name servers of the system's resolver, one to a line.
void ZKNetworkEvalDNSServers(ZKExecutionContext& context, ZKStringRef& result);

// What the proxy auto-configuration script answers for the URL and host, empty without one. A script given replaces
// the one kept, which later calls without a script ask; it needs the platform's JavaScript.
void ZKNetworkEvalHTTPProxyForURL(ZKExecutionContext& context, ZKStringRef url, ZKStringRef host, ZKStringRef& result);
void ZKNetworkEvalHTTPProxyForURLWithPAC(ZKExecutionContext& context, ZKStringRef url, ZKStringRef host,
                                         ZKStringRef script, ZKStringRef& result);
