// The engine's side of the platform's URL loader: http, https and ftp URLs that no script library answers. A request
// takes the network settings of the moment it is made (headers, proxies, the socket time-out, the certificates), and
// its failure is a text for the result. Loads run off the main thread into the cache of loaded URLs, and end with a
// message to the object that asked. Main thread only.
#pragma once

#include "foundation/ref.h"
#include "object/object_handle.h"
#include "platform/core/url_transport.h"

#include <string>
#include <string_view>

// The words of a URL's status and of a load's message.
inline constexpr char kZKURLStatusLoading[] = "loading";
inline constexpr char kZKURLStatusDownloaded[] = "downloaded";
inline constexpr char kZKURLStatusCached[] = "cached";
inline constexpr char kZKURLStatusError[] = "error";
inline constexpr char kZKURLStatusTimeout[] = "timeout";

// The results of a transfer that moved nothing for the socket time-out, that the abort key or the end of the engine
// stopped, and that memory could not hold.
inline constexpr char kZKURLTimedOut[] = "timeout";
inline constexpr char kZKURLInterrupted[] = "error interrupted";
inline constexpr char kZKURLOutOfMemory[] = "error out of memory";

// A redirect is followed this many times at most.
inline constexpr uint32_t kZKURLRedirectLimit = 10;

// Whether the loader takes the URL: its scheme is http, https or ftp.
bool ZKURLLoaderHandles(std::string_view url);

// One transfer, waited for in the engine's wait. The response is the body that came back; on failure it is left as
// it was and `failure` is the text for the result: "error 404 Not Found" for a status of the server's, "timeout",
// or "error " and what went wrong.
bool ZKURLLoaderPerform(ZKURLMethod method, std::string_view url, std::string body, ZKRef<ZKDataRef>& response,
                        std::string& failure);

// Starts loading the URL into the cache. When the load ends, the message goes to the owner with the URL, the status
// word and, after an error, its text; a URL already in the cache gets the message at once with "cached".
void ZKURLLoaderLoad(std::string_view url, const ZKObjectHandle& owner, ZKNameRef message);

// Drops the URL from the cache, or stops its load without a message. False when it was neither.
bool ZKURLLoaderUnload(std::string_view url);

// "loading,<bytes received>,<bytes expected>", "cached", "error" or "timeout"; empty for a URL never loaded.
std::string ZKURLLoaderStatus(std::string_view url);

// The URLs in the cache, one to a line, in the order in which they were loaded.
std::string ZKURLLoaderCachedURLs();

// The contents of a URL in the cache, or null.
ZKRef<ZKDataRef> ZKURLLoaderCachedContents(std::string_view url);
