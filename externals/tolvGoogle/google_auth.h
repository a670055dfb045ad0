// Sign-in to Google accounts with OAuth 2: the authorizations that scripts get from tolvGoogleAuth, kept in the
// Secret Service under the script's keychain item name, and the sign-in itself, in the desktop's browser, whose answer
// comes back to a listener of our own on a loopback port (with PKCE, and a state that must match).
//
// Where the service is: the settings TOLV_GOOGLE_AUTH and TOLV_GOOGLE_TOKEN, by default Google's own endpoints.
#pragma once

#include "externals/support/web/vx_http.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct GoogleAuthorization {
    std::string clientID;
    std::string secret;
    std::string accessToken;
    std::string refreshToken;
    std::chrono::system_clock::time_point expiry;

    bool canSign() const { return !accessToken.empty() || !refreshToken.empty(); }
    bool expired() const { return accessToken.empty() || std::chrono::system_clock::now() >= expiry; }
};

// The authorization saved under the item name for this client, if any.
std::optional<GoogleAuthorization> GoogleSavedAuthorization(const std::string& itemName, const std::string& clientID,
                                                            const std::string& secret);

struct GoogleSignInResult {
    std::optional<GoogleAuthorization> authorization;
    // The error's description when the sign-in failed or the user refused.
    std::string error;
};

// Runs a sign-in on the loop's thread and answers there. A good one is saved under the item name.
void GoogleSignIn(VXPollLoop& loop, VXHttpClient& client, const std::string& scope, const std::string& clientID,
                  const std::string& secret, const std::string& itemName, std::function<void(GoogleSignInResult)> done);

// Asks for a new access token with the refresh token, on the loop's thread; answers false when none came.
void GoogleRefresh(VXHttpClient& client, const GoogleAuthorization& authorization,
                   std::function<void(std::optional<GoogleAuthorization>)> done);
