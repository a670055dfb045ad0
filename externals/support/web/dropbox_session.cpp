// The Dropbox session: its sign-in, the token it keeps and the requests it signs.
#include "externals/support/vx_hex.h"
#include "externals/support/vx_percent.h"
#include "externals/support/web/vx_dropbox.h"
#include "externals/support/web/vx_json.h"
#include "externals/support/web/vx_secrets.h"

#include <gio/gio.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <memory>
#include <strings.h>

namespace {

// Signs an app in to Dropbox with OAuth 1 and signs its calls afterwards. link() opens the consent
// page with a fresh nonce, and handleOpenURL() takes the URL that answers it, matches the nonce
// and hands the token to keep(). The token lives in m_token and, under the app key, in the secret
// store, from which the constructor reads it back. signedRequest() only builds a request and
// leaves the sending to its caller.
constexpr const char* kSecretService = "dropbox";
constexpr size_t kLinkNonceBytes = 16;

std::string setting(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    return value && *value ? value : fallback;
}

std::string freshNonce()
{
    unsigned char bytes[kLinkNonceBytes];
    RAND_bytes(bytes, sizeof bytes);
    return VXHexText({reinterpret_cast<const char*>(bytes), sizeof bytes}, VXHexCase::Lower);
}

// Answers the first field of that name; a missing one reads as empty, so callers test for
// emptiness.
std::string parameter(const VXOAuth1Parameters& parameters, const char* name)
{
    for (const auto& [key, value] : parameters) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace

VXDropboxSettings VXDropboxSettings::fromEnvironment()
{
    // Filled by position: API, content, web. Paths are appended as they stand, so a value set in
    // the environment must end without a slash.
    return {setting("TOLV_DROPBOX_API", "https://api.dropbox.com/1"),
            setting("TOLV_DROPBOX_CONTENT", "https://api-content.dropbox.com/1"),
            setting("TOLV_DROPBOX_WEB", "https://www.dropbox.com/1")};
}

VXDropboxSession::VXDropboxSession(std::string appKey, std::string appSecret)
    : m_appKey(std::move(appKey)), m_appSecret(std::move(appSecret))
{
    if (const auto kept = VXSecretLookup({kSecretService, m_appKey})) {
        const VXOAuth1Parameters fields = VXOAuth1Decode(*kept);
        m_token = {parameter(fields, "oauth_token"), parameter(fields, "oauth_token_secret"), parameter(fields, "uid")};
    }
}

void VXDropboxSession::keep(const Token& token)
{
    m_token = token;
    const VXOAuth1Parameters fields = {
        {"oauth_token", token.token}, {"oauth_token_secret", token.secret}, {"uid", token.uid}};
    VXSecretStore({kSecretService, m_appKey}, "Dropbox account of " + m_appKey, VXOAuth1Encode(fields));
}

void VXDropboxSession::link()
{
    // A second link() replaces the nonce, so an answer to the earlier page no longer matches.
    m_pendingLink = freshNonce();
    const std::string url =
        m_settings.web + "/connect?" + VXOAuth1Encode({{"k", m_appKey}, {"state", m_pendingLink}, {"locale", "en"}});
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr);
}

bool VXDropboxSession::handleOpenURL(const std::string& url)
{
    // db-<app key>://1/connect?oauth_token=...&oauth_token_secret=...&uid=...&state=..., or .../cancel?state=...
    const std::string scheme = "db-" + m_appKey + "://1/";
    // Without a pending link no URL is accepted. Letter case is ignored, as URL schemes do not
    // distinguish it.
    if (m_pendingLink.empty() || url.size() <= scheme.size() ||
        strncasecmp(url.c_str(), scheme.c_str(), scheme.size()) != 0)
        return false;
    const size_t query = url.find('?');
    if (query == std::string::npos)
        return false;
    const VXOAuth1Parameters fields = VXOAuth1Decode(url.substr(query + 1));
    if (parameter(fields, "state") != m_pendingLink)
        return false;
    // Spent before the outcome is known: a cancelled or incomplete answer ends the link too, while
    // a wrong state, above, leaves it pending.
    m_pendingLink.clear();
    const Token token{parameter(fields, "oauth_token"), parameter(fields, "oauth_token_secret"),
                      parameter(fields, "uid")};
    if (url.substr(scheme.size(), query - scheme.size()) != "connect" || token.token.empty() || token.secret.empty())
        return false;
    keep(token);
    return true;
}

void VXDropboxSession::unlink()
{
    m_token = {};
    VXSecretClear({kSecretService, m_appKey});
}

VXHttpRequest VXDropboxSession::signedRequest(const VXDropboxCall& call) const
{
    const std::string& base = call.host == VXDropboxCall::Host::Api ? m_settings.api : m_settings.content;
    // Signed without a query, the parameters being passed apart; only after signing do they join
    // the body or the URL.
    const std::string url = base + VXPercentEncode(call.path, VXSlashes::Keep);
    const VXOAuth1Credentials credentials{m_appKey, m_appSecret, m_token.token, m_token.secret};
    VXHttpRequest request;
    request.method = call.method;
    request.url = url;
    request.bodyFile = call.bodyFile;
    request.outputFile = call.outputFile;
    request.headers.push_back("Authorization: " +
                              VXOAuth1Authorization(call.method, url, call.parameters, credentials));
    const std::string encoded = VXOAuth1Encode(call.parameters);
    if (call.method == "POST") {
        request.body = encoded;
        request.headers.emplace_back("Content-Type: application/x-www-form-urlencoded");
    } else if (!encoded.empty()) {
        request.url += "?" + encoded;
    }
    return request;
}

std::string VXDropboxErrorDescription(const VXHttpResponse& response)
{
    if (response.status == 0)
        return "Error Domain=network Code=0 \"" + response.failure + "\"";
    // The service did answer here: the client's keepOutput() sets a failure beside the status when
    // the downloaded file cannot be put in place.
    if (!response.failure.empty())
        return "Error Domain=file Code=0 \"" + response.failure + "\"";
    std::string said;
    said = VXJsonStringMember(VXJsonDocument(response.body).object(), "error").value_or("");
    // Status 503 with no "error" string in its body gives Code=503 "The service answered with
    // status 503."
    if (said.empty())
        said = "The service answered with status " + std::to_string(response.status) + ".";
    return "Error Domain=dropbox.com Code=" + std::to_string(response.status) + " \"" + said + "\"";
}
