// The URL commands' way to the platform's URL loader, for the http, https and ftp URLs that no script library
// answers. Each needs the network access of secure mode, and leaves its failure text in the result.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "platform/core/url_transport.h"

class ZKExecutionContext;

bool ZKURLLoaderTakes(ZKStringRef url);

// The contents, from the cache of loaded URLs or fetched now; null when the fetch failed or secure mode refused.
ZKRef<ZKValueRef> ZKURLFetchWithLoader(ZKExecutionContext& context, ZKStringRef url);

// Sends the body, as bytes, by put, post or delete. The response is the server's body, the empty data on failure; it
// is also left in the URL result variable.
ZKRef<ZKValueRef> ZKURLSendWithLoader(ZKExecutionContext& context, ZKURLMethod method, ZKStringRef url,
                                      ZKValueRef body);
