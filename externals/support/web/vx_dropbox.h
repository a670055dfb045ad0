// The session with the Dropbox service that its two externals share: where the service is, the app's key and secret,
// the linked user's token (kept with vx_secrets.h, so both externals of one app key see one account), the sign-in
// through the service's page in the desktop's browser, and the signing of each request with OAuth 1.
#pragma once

#include "externals/support/web/vx_http.h"
#include "externals/support/web/vx_oauth1.h"

#include <string>

// Where the service is: the settings TOLV_DROPBOX_API, TOLV_DROPBOX_CONTENT and TOLV_DROPBOX_WEB, by default the
// service's own addresses.
struct VXDropboxSettings {
    std::string api;
    std::string content;
    std::string web;

    static VXDropboxSettings fromEnvironment();
};

// One request of the service. Parameters go into the query, or into a form body for POST.
struct VXDropboxCall {
    enum class Host { Api, Content };
    Host host = Host::Api;
    std::string method = "GET";
    // Below the version, its elements not yet encoded: "/metadata/sandbox/Docs".
    std::string path;
    VXOAuth1Parameters parameters;
    std::string bodyFile;
    std::string outputFile;
};

class VXDropboxSession {
public:
    // Finds the token of a user linked in an earlier run.
    VXDropboxSession(std::string appKey, std::string appSecret);

    const std::string& appKey() const { return m_appKey; }
    bool isLinked() const { return !m_token.token.empty(); }
    const std::string& userId() const { return m_token.uid; }

    // Opens the sign-in page; the service then sends the browser to the application's URL "db-<app key>://1/...".
    void link();
    // Takes the reply to the sign-in under way, and nothing else; answers whether it linked a user.
    bool handleOpenURL(const std::string& url);
    // Forgets the user's token, here and in the Secret Service.
    void unlink();

    VXHttpRequest signedRequest(const VXDropboxCall& call) const;

private:
    struct Token {
        std::string token;
        std::string secret;
        std::string uid;
    };
    void keep(const Token& token);

    std::string m_appKey;
    std::string m_appSecret;
    VXDropboxSettings m_settings = VXDropboxSettings::fromEnvironment();
    Token m_token;
    // The nonce of the sign-in under way: only a reply that carries it links an account.
    std::string m_pendingLink;
};

// The error of a failed request as the platform describes one: where it comes from, its code, and what was said.
std::string VXDropboxErrorDescription(const VXHttpResponse& response);
