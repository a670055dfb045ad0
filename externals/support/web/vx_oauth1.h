// Signing of requests with OAuth 1.0 (RFC 5849), HMAC-SHA1, for externals whose services take it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct VXOAuth1Credentials {
    std::string consumerKey;
    std::string consumerSecret;
    // Empty before a request token is granted.
    std::string token;
    std::string tokenSecret;
};

// The request's own parameters, not yet percent-encoded: those of its query and of a form body.
using VXOAuth1Parameters = std::vector<std::pair<std::string, std::string>>;

// The value of the Authorization header for the request, with a fresh nonce and the present time. The URL is the
// request's without its query.
std::string VXOAuth1Authorization(const std::string& method, const std::string& url,
                                  const VXOAuth1Parameters& parameters, const VXOAuth1Credentials& credentials);

// The same with the nonce and time given, so that a signature can be checked against a known one.
std::string VXOAuth1AuthorizationAt(const std::string& method, const std::string& url,
                                    const VXOAuth1Parameters& parameters, const VXOAuth1Credentials& credentials,
                                    const std::string& nonce, const std::string& timestamp);

// The parameters as a query or a form body: each name and value percent-encoded, joined with "=" and "&".
std::string VXOAuth1Encode(const VXOAuth1Parameters& parameters);

// The parameters of a query or of a form body, decoded; "+" stands for a blank.
VXOAuth1Parameters VXOAuth1Decode(const std::string& text);
