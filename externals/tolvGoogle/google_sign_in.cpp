// The sign-in: a listener on a loopback port for the browser's redirect, the browser at the sign-in page, and the
// exchange of the code that the redirect brings for tokens.
#include "externals/support/web/vx_json.h"
#include "externals/support/web/vx_oauth1.h"
#include "externals/support/web/vx_secrets.h"
#include "externals/tolvGoogle/google_auth.h"

#include <arpa/inet.h>
#include <gio/gio.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Gets Google tokens by the authorization code flow and keeps them in the secret store.
// GoogleSignIn makes a SignIn, which listens on a loopback port, opens the browser and waits on
// the poll loop; accept and readRedirect take in the redirect, redirected trades its code for
// tokens, and finish reports the outcome once. The listener must be up before the browser opens,
// because its port is part of the address sent to Google. GoogleRefresh shares the token request
// and the reading of its answer, while GoogleSavedAuthorization reads back what save wrote.
constexpr const char* kSecretService = "google";
constexpr size_t kVerifierBytes = 32;
// A request that grows past 16384 bytes before its headers end is dropped by readRedirect.
constexpr size_t kLongestRedirect = 16 * 1024;
// A sign-in that the user leaves this long is given up.
constexpr std::chrono::minutes kSignInTimeout{5};
constexpr const char* kClosePage =
    "<!DOCTYPE html><html><body><p>You are signed in. You may close this window.</p></body></html>";

// A variable that is set but empty counts as unset, so it cannot blank out an endpoint.
std::string setting(const char* name, const char* fallback)
{
    const char* value = getenv(name);
    return value && *value ? value : fallback;
}

std::string authEndpoint()
{
    return setting("TOLV_GOOGLE_AUTH", "https://accounts.google.com/o/oauth2/auth");
}

std::string tokenEndpoint()
{
    return setting("TOLV_GOOGLE_TOKEN", "https://accounts.google.com/o/oauth2/token");
}

// Base64 for URLs, without padding (RFC 7636).
std::string base64Url(const unsigned char* bytes, size_t length)
{
    // EVP_EncodeBlock writes four characters for every three bytes begun, plus a terminating zero,
    // and the extra 1 makes room for that zero. For 32 bytes that is 4 * 11 + 1 = 45; it returns
    // 44, and dropping the single "=" leaves 43 characters.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, int(length));
    text.resize(size_t(written > 0 ? written : 0));
    for (char& c : text)
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

// The length is given in random bytes and not in characters: 32 bytes come out as 43 characters,
// the shortest verifier that RFC 7636 allows.
std::string randomText(size_t bytes)
{
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes));
    return base64Url(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// The hash is taken over the verifier's text as it is later sent, not over the random bytes behind
// it, since the token endpoint repeats this calculation on the text it receives.
std::string challengeOf(const std::string& verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64Url(digest, sizeof digest);
}

// The first field of that name wins. A missing field and an empty one both give empty text, so
// callers cannot tell them apart.
std::string field(const VXOAuth1Parameters& fields, const char* name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

// The names written here are the ones that GoogleSavedAuthorization looks up, so both must change
// together. The expiry is kept as whole seconds since the clock's epoch, and any fraction is cut
// off.
void save(const std::string& itemName, const GoogleAuthorization& authorization)
{
    const auto expiry =
        std::chrono::duration_cast<std::chrono::seconds>(authorization.expiry.time_since_epoch()).count();
    VXSecretStore({kSecretService, itemName}, "Google sign-in " + itemName,
                  VXOAuth1Encode({{"client_id", authorization.clientID},
                                  {"client_secret", authorization.secret},
                                  {"access_token", authorization.accessToken},
                                  {"refresh_token", authorization.refreshToken},
                                  {"expiry", std::to_string(expiry)}}));
}

// The tokens of the token endpoint's answer; the refresh token stays when a refresh brings none.
std::optional<GoogleAuthorization> tokensOf(const VXHttpResponse& response, GoogleAuthorization authorization,
                                            std::string& error)
{
    const VXJsonDocument document(response.body);
    JsonObject* answer = document.object();
    const std::string accessToken = VXJsonTextMember(answer, "access_token");
    // A successful status is not enough: an answer without an access token fails too. The error
    // text is the first that is not empty of the description, the error code, the transfer's
    // failure and a fixed sentence, so a failure always carries some text.
    if (!response.succeeded() || accessToken.empty()) {
        error = VXJsonTextMember(answer, "error_description");
        if (error.empty())
            error = VXJsonTextMember(answer, "error");
        if (error.empty())
            error = response.failure.empty() ? "the sign-in service refused the request" : response.failure;
        return std::nullopt;
    }
    authorization.accessToken = accessToken;
    // The authorization came in by value with the old refresh token in it, so leaving the field
    // alone is what keeps that token.
    if (const std::string refresh = VXJsonTextMember(answer, "refresh_token"); !refresh.empty())
        authorization.refreshToken = refresh;
    // The lifetime counts from the moment the answer is read: 3600 sets the expiry one hour from
    // now. Text that does not begin with a number counts as 0, which makes the token expired at
    // once.
    authorization.expiry =
        std::chrono::system_clock::now() + std::chrono::seconds(atol(VXJsonTextMember(answer, "expires_in").c_str()));
    return authorization;
}

VXHttpRequest tokenRequest(VXOAuth1Parameters form)
{
    VXHttpRequest request;
    request.method = "POST";
    request.url = tokenEndpoint();
    request.headers = {"Content-Type: application/x-www-form-urlencoded", "Accept: application/json"};
    request.body = VXOAuth1Encode(form);
    return request;
}

// One sign-in: its listener, the browser's connection to it, and what the redirect must carry.
class SignIn : public std::enable_shared_from_this<SignIn> {
public:
    SignIn(VXPollLoop& loop, VXHttpClient& client, GoogleAuthorization authorization, std::string itemName,
           std::function<void(GoogleSignInResult)> done)
        : m_loop(loop), m_client(client), m_authorization(std::move(authorization)), m_itemName(std::move(itemName)),
          m_done(std::move(done))
    {}
    ~SignIn() { closeAll(); }

    void begin(const std::string& scope);

private:
    bool listen();
    void accept();
    void readRedirect();
    void answerBrowser(const char* status, const std::string& page);
    void redirected(const VXOAuth1Parameters& fields);
    void finish(GoogleSignInResult result);
    void closeAll();

    // Stands before the two descriptors because their initializers use it, and members are
    // initialized in the order of declaration.
    VXPollLoop& m_loop;
    VXHttpClient& m_client;
    GoogleAuthorization m_authorization;
    std::string m_itemName;
    // Also marks whether the sign-in is still open: finish empties it, and a later finish sees
    // that and returns.
    std::function<void(GoogleSignInResult)> m_done;
    // Goes out in the sign-in address and must come back unchanged in the redirect, which ties the
    // answer to this one sign-in.
    std::string m_state = randomText(kVerifierBytes);
    // Stays here until the code is exchanged; the browser is given only its hash.
    std::string m_verifier = randomText(kVerifierBytes);
    std::string m_redirectURI;
    VXWatchedDescriptor m_listener{m_loop};
    VXWatchedDescriptor m_browser{m_loop};
    std::string m_request;
    // Zero means that no timer is set.
    VXPollLoop::TimerId m_timeout = 0;
    // Holds the sign-in while it waits on the loop.
    std::shared_ptr<SignIn> m_self;
};

bool SignIn::listen()
{
    m_listener.reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (!m_listener || bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener.get(), 4) != 0 ||
        getsockname(m_listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_redirectURI = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    m_listener.watch(kVXPollRead, [this](short) { accept(); });
    return true;
}

void SignIn::begin(const std::string& scope)
{
    // Taken before anything can wait on the loop, since the caller's own reference ends when
    // GoogleSignIn returns. A failure further down calls the completion before begin has returned.
    m_self = shared_from_this();
    if (!listen()) {
        finish({std::nullopt, "could not listen for the sign-in"});
        return;
    }
    m_timeout = m_loop.addTimer(VXPollLoop::Clock::now() + kSignInTimeout, [this] {
        finish({std::nullopt, "the sign-in timed out"});
    });
    // The encoding escapes the values, which matters for the scope and the redirect address, as
    // both can hold characters that have a meaning in a query.
    const std::string url = authEndpoint() + "?" +
                            VXOAuth1Encode({{"response_type", "code"},
                                            {"client_id", m_authorization.clientID},
                                            {"redirect_uri", m_redirectURI},
                                            {"scope", scope},
                                            {"state", m_state},
                                            {"code_challenge", challengeOf(m_verifier)},
                                            {"code_challenge_method", "S256"},
                                            {"access_type", "offline"}});
    // Without a browser nobody can answer, so the sign-in ends at once rather than at the time-out.
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, nullptr))
        finish({std::nullopt, "no browser could open the sign-in page"});
}

void SignIn::accept()
{
    const int browser = ::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // The listener does not block, so a connection that is already gone again gives an error here;
    // the sign-in just goes on listening.
    if (browser < 0)
        return;
    // There is one connection at a time: a new one takes the place of the one before. The
    // collected text is cleared with it, so that two requests never run together.
    m_browser.reset(browser);
    m_request.clear();
    m_browser.watch(kVXPollRead, [this](short) { readRedirect(); });
}

void SignIn::readRedirect()
{
    char bytes[4096];
    const ssize_t count = read(m_browser.get(), bytes, sizeof bytes);
    if (count > 0)
        m_request.append(bytes, size_t(count));
    // The other side closed the connection or sent too much. Only this connection is given up; the
    // listener stays, and another can still bring the redirect.
    if (count == 0 || m_request.size() > kLongestRedirect) {
        m_browser.reset();
        return;
    }
    // A request may arrive in several pieces, so nothing is parsed until the blank line that ends
    // the headers is there.
    if (m_request.find("\r\n\r\n") == std::string::npos)
        return;
    // "GET /?code=...&state=... HTTP/1.1"
    const size_t start = m_request.find(' ');
    // In "GET /?code=a&state=b HTTP/1.1" the spaces are at 3 and 20, so the target is the 16
    // characters from position 4. Its question mark is at 1, and the fields are decoded from
    // "code=a&state=b".
    const size_t end = m_request.find(' ', start + 1);
    const std::string target = start == std::string::npos ? "" : m_request.substr(start + 1, end - start - 1);
    const size_t query = target.find('?');
    const VXOAuth1Parameters fields =
        query == std::string::npos ? VXOAuth1Parameters() : VXOAuth1Decode(target.substr(query + 1));
    // Only the answer to this sign-in counts; anything else that reaches the port is turned away.
    if (target.rfind("/?", 0) != 0 || field(fields, "state") != m_state) {
        // Turning a request away does not end the sign-in. A browser that asks for /favicon.ico
        // gets this page, and the listener keeps waiting for the real redirect.
        answerBrowser("404 Not Found", "<!DOCTYPE html><html><body><p>Not found.</p></body></html>");
        return;
    }
    answerBrowser("200 OK", kClosePage);
    redirected(fields);
}

void SignIn::answerBrowser(const char* status, const std::string& page)
{
    const std::string answer = std::string("HTTP/1.1 ") + status +
                               "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(page.size()) + "\r\n\r\n" + page;
    // The outcome of the write is not looked at, because the sign-in goes on the same whether or
    // not the browser shows the page.
    [[maybe_unused]] const ssize_t written = write(m_browser.get(), answer.data(), answer.size());
    m_browser.reset();
}

void SignIn::redirected(const VXOAuth1Parameters& fields)
{
    // A redirect that carries an error has no code to exchange, so the sign-in ends here with the
    // description or, when that is empty, the bare error code.
    if (const std::string error = field(fields, "error"); !error.empty()) {
        const std::string description = field(fields, "error_description");
        finish({std::nullopt, description.empty() ? error : description});
        return;
    }
    // OAuth requires the redirect address to be the same as the one in the sign-in address, which
    // is why the stored string is sent again. The verifier lets the endpoint check the hash it was
    // given earlier.
    VXOAuth1Parameters form = {{"grant_type", "authorization_code"},
                               {"code", field(fields, "code")},
                               {"redirect_uri", m_redirectURI},
                               {"client_id", m_authorization.clientID},
                               {"code_verifier", m_verifier}};
    if (!m_authorization.secret.empty())
        form.emplace_back("client_secret", m_authorization.secret);
    // The redirect has come, so no further connection is accepted during the exchange; the
    // descriptor itself is closed in closeAll.
    m_listener.unwatch();
    m_client.start(tokenRequest(form), [this](const VXHttpResponse& response) {
        std::string error;
        auto authorization = tokensOf(response, m_authorization, error);
        // Saved before the caller is told, so the authorization has already been handed to the
        // secret store when the completion runs.
        if (authorization)
            save(m_itemName, *authorization);
        finish({authorization, error});
    });
}

void SignIn::finish(GoogleSignInResult result)
{
    if (!m_done)
        return;
    // A std::function that was moved from has no defined content, so it is emptied explicitly for
    // the test above to work. The timer and both descriptors are gone before the caller hears the
    // result.
    auto done = std::move(m_done);
    m_done = nullptr;
    closeAll();
    done(std::move(result));
    // The last reference may go with this, so nothing follows it.
    m_loop.post([self = std::move(m_self)] {});
}

// Runs from finish and again from the destructor; clearing the timer's number keeps the second run
// from cancelling it twice.
void SignIn::closeAll()
{
    if (m_timeout)
        m_loop.cancelTimer(m_timeout);
    m_timeout = 0;
    m_browser.reset();
    m_listener.reset();
}

} // namespace

std::optional<GoogleAuthorization> GoogleSavedAuthorization(const std::string& itemName, const std::string& clientID,
                                                            const std::string& secret)
{
    const auto kept = VXSecretLookup({kSecretService, itemName});
    if (!kept)
        return std::nullopt;
    const VXOAuth1Parameters fields = VXOAuth1Decode(*kept);
    // Tokens belong to the client they were issued to, so an entry saved for another client or
    // secret counts as none. An entry without a secret field matches an empty secret.
    if (field(fields, "client_id") != clientID || field(fields, "client_secret") != secret)
        return std::nullopt;
    GoogleAuthorization authorization{
        clientID, secret, field(fields, "access_token"), field(fields, "refresh_token"), {}};
    // A missing expiry reads as 0, the clock's epoch, so the access token counts as expired.
    // Expired entries are still returned, since their refresh token may be of use.
    authorization.expiry =
        std::chrono::system_clock::time_point(std::chrono::seconds(atoll(field(fields, "expiry").c_str())));
    return authorization;
}

void GoogleSignIn(VXPollLoop& loop, VXHttpClient& client, const std::string& scope, const std::string& clientID,
                  const std::string& secret, const std::string& itemName, std::function<void(GoogleSignInResult)> done)
{
    auto signIn = std::make_shared<SignIn>(loop, client, GoogleAuthorization{clientID, secret, {}, {}, {}}, itemName,
                                           std::move(done));
    signIn->begin(scope);
}

void GoogleRefresh(VXHttpClient& client, const GoogleAuthorization& authorization,
                   std::function<void(std::optional<GoogleAuthorization>)> done)
{
    VXOAuth1Parameters form = {{"grant_type", "refresh_token"},
                               {"refresh_token", authorization.refreshToken},
                               {"client_id", authorization.clientID}};
    if (!authorization.secret.empty())
        form.emplace_back("client_secret", authorization.secret);
    // The authorization is copied into the callback, so the caller's object need not last until
    // the answer comes. On failure the caller gets no value and the error text is dropped; a new
    // token is passed on but not saved here.
    client.start(tokenRequest(form), [authorization, done = std::move(done)](const VXHttpResponse& response) {
        std::string error;
        done(tokensOf(response, authorization, error));
    });
}
