// A blocking HTTP GET, for externals that fetch from a thread of their own rather than through a VXPollLoop: the body
// of a successful answer over http or https, or none. Peers are verified as libcurl verifies them by default.
#pragma once

#include "externals/support/vx_owned.h"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

struct VXFetchRequest {
    std::string url;
    const char* userAgent = nullptr;
    long timeoutSeconds = 0;
    // A longer answer is no answer of the service's, and fails.
    size_t longestBody = 0;
};

using VXCurl = VXOwned<CURL, curl_easy_cleanup>;

// What a fetch has received so far, and the most that it takes.
struct VXFetchAnswer {
    std::string body;
    size_t longest = 0;
};

inline size_t VXFetchCollect(char* bytes, size_t size, size_t count, void* destination)
{
    auto* answer = static_cast<VXFetchAnswer*>(destination);
    if (answer->body.size() + size * count > answer->longest)
        return 0;
    answer->body.append(bytes, size * count);
    return size * count;
}

inline std::optional<std::string> VXFetch(const VXFetchRequest& request)
{
    const VXCurl curl(curl_easy_init());
    if (!curl)
        return std::nullopt;
    VXFetchAnswer answer{.longest = request.longestBody};
    curl_easy_setopt(curl.get(), CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, request.userAgent);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, request.timeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, VXFetchCollect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return std::nullopt;
    return std::move(answer.body);
}
