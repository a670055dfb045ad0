// The Dropbox controller: the session and its sign-in, and the requests that go out signed on the poll loop.
#include "externals/tolvDropbox/dropbox_controller.h"

#include "externals/support/web/vx_secrets.h"

#include <gio/gio.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <strings.h>

namespace {

constexpr const char* kSecretService = "dropbox";
constexpr size_t kLinkNonceBytes = 16;
constexpr double kProgressStep = 0.01;

std::string setting(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    return value && *value ? value : fallback;
}

std::string freshNonce()
{
    unsigned char bytes[kLinkNonceBytes];
    RAND_bytes(bytes, sizeof bytes);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string nonce;
    for (const unsigned char byte : bytes) {
        nonce += kDigits[byte >> 4];
        nonce += kDigits[byte & 0xF];
    }
    return nonce;
}

std::string parameter(const VXOAuth1Parameters& parameters, const char* name)
{
    for (const auto& [key, value] : parameters) {
        if (key == name)
            return value;
    }
    return {};
}

// Each element of a service path encoded, its slashes kept.
std::string encodedPath(const std::string& path)
{
    std::string encoded;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        encoded += VXHttpClient::escape(path.substr(start, slash - start));
        if (slash < path.size())
            encoded += '/';
        start = slash + 1;
    }
    return encoded;
}

} // namespace

DropboxSettings DropboxSettings::fromEnvironment()
{
    return {setting("TOLV_DROPBOX_API", "https://api.dropbox.com/1"),
            setting("TOLV_DROPBOX_CONTENT", "https://api-content.dropbox.com/1"),
            setting("TOLV_DROPBOX_WEB", "https://www.dropbox.com/1")};
}

DropboxController::DropboxController(std::string appKey, std::string appSecret, std::string root)
    : m_appKey(std::move(appKey)), m_appSecret(std::move(appSecret)), m_root(std::move(root)), m_me(VXShareContextMe())
{
    // A user linked in an earlier run stays linked.
    if (const auto kept = VXSecretLookup({kSecretService, m_appKey})) {
        const VXOAuth1Parameters fields = VXOAuth1Decode(*kept);
        m_token = {parameter(fields, "oauth_token"), parameter(fields, "oauth_token_secret"), parameter(fields, "uid")};
    }
}

DropboxController::~DropboxController()
{
    if (m_loop.running())
        m_loop.call([this] {
            m_running.clear();
            m_client.reset();
        });
    m_loop.stop();
}

bool DropboxController::start()
{
    if (!m_loop.start())
        return false;
    m_loop.call([this] { m_client = std::make_unique<VXHttpClient>(m_loop); });
    return true;
}

void DropboxController::resetRestClient()
{
    m_pending.clear();
    m_loop.post([this] {
        m_running.clear();
        m_client->cancelAll();
    });
}

void DropboxController::resetMe()
{
    m_me = VXShareContextMe();
}

void DropboxController::post(const char* message, std::vector<VXMessageArgument> arguments)
{
    if (m_me)
        VXPostMessage(m_me, message, std::move(arguments));
}

void DropboxController::keepToken(const LinkedToken& token)
{
    m_token = token;
    const VXOAuth1Parameters fields = {
        {"oauth_token", token.token}, {"oauth_token_secret", token.secret}, {"uid", token.uid}};
    VXSecretStore({kSecretService, m_appKey}, "Dropbox account of " + m_appKey, VXOAuth1Encode(fields));
}

void DropboxController::link()
{
    if (isLinked())
        return;
    // The sign-in page opens in the desktop's browser; the service answers with the application's own URL, which
    // reaches handleOpenURL. Only the reply to this sign-in will be taken.
    m_pendingLink = freshNonce();
    const std::string url =
        m_settings.web + "/connect?" + VXOAuth1Encode({{"k", m_appKey}, {"state", m_pendingLink}, {"locale", "en"}});
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr);
}

void DropboxController::handleOpenURL(const std::string& url)
{
    // db-<app key>://1/connect?oauth_token=...&oauth_token_secret=...&uid=...&state=..., or .../cancel?state=...
    const std::string scheme = "db-" + m_appKey + "://1/";
    const bool ours = !m_pendingLink.empty() && url.size() > scheme.size() &&
                      strncasecmp(url.c_str(), scheme.c_str(), scheme.size()) == 0;
    const size_t query = url.find('?');
    if (ours && query != std::string::npos) {
        const std::string action = url.substr(scheme.size(), query - scheme.size());
        const VXOAuth1Parameters fields = VXOAuth1Decode(url.substr(query + 1));
        if (parameter(fields, "state") == m_pendingLink) {
            m_pendingLink.clear();
            LinkedToken token{parameter(fields, "oauth_token"), parameter(fields, "oauth_token_secret"),
                              parameter(fields, "uid")};
            if (action == "connect" && !token.token.empty() && !token.secret.empty())
                keepToken(token);
        }
    }
    resetRestClient();
}

void DropboxController::unlink()
{
    if (!isLinked())
        return;
    m_token = {};
    VXSecretClear({kSecretService, m_appKey});
}

VXHttpRequest DropboxController::signedRequest(const DropboxCall& call) const
{
    const std::string& base = call.host == DropboxCall::Host::Api ? m_settings.api : m_settings.content;
    const std::string url = base + encodedPath(call.path);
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

void DropboxController::send(DropboxCall call, Answer answer, std::string cancelKey, Progress progress)
{
    const uint64_t id = m_nextRequest++;
    const bool reportsProgress = bool(progress);
    m_pending[id] = {std::move(cancelKey), std::move(answer), std::move(progress)};
    VXHttpRequest request = signedRequest(call);
    std::weak_ptr<DropboxController> self = weak_from_this();
    if (reportsProgress) {
        // The client tells of every piece of the body; scripts hear of each hundredth and of the end.
        request.progress = [self, id, told = -1.0](double fraction) mutable {
            if (fraction < told + kProgressStep && !(fraction >= 1 && told < 1))
                return;
            told = fraction;
            VXPostBlockOnMainThread([self, id, fraction] {
                if (auto controller = self.lock())
                    controller->progress(id, fraction);
            });
        };
    }
    m_loop.post([this, self, id, request = std::move(request)]() mutable {
        m_running[id] = m_client->start(std::move(request), [this, self, id](const VXHttpResponse& response) {
            m_running.erase(id);
            VXPostBlockOnMainThread([self, id, response] {
                if (auto controller = self.lock())
                    controller->answer(id, response);
            });
        });
    });
}

void DropboxController::answer(uint64_t request, const VXHttpResponse& response)
{
    const auto found = m_pending.find(request);
    if (found == m_pending.end())
        return;
    Answer answer = std::move(found->second.answer);
    m_pending.erase(found);
    answer(response);
}

void DropboxController::progress(uint64_t request, double fraction)
{
    const auto found = m_pending.find(request);
    if (found != m_pending.end() && found->second.progress)
        found->second.progress(fraction);
}

void DropboxController::cancel(const std::string& cancelKey)
{
    for (auto entry = m_pending.begin(); entry != m_pending.end(); ++entry) {
        if (entry->second.cancelKey != cancelKey)
            continue;
        const uint64_t id = entry->first;
        m_pending.erase(entry);
        m_loop.post([this, id] {
            const auto running = m_running.find(id);
            if (running == m_running.end())
                return;
            m_client->cancel(running->second);
            m_running.erase(running);
        });
        return;
    }
}
