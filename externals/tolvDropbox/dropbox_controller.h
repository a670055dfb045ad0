// The one controller of the Dropbox external: the session (app key, secret, root and the linked user's token), the
// requests in flight on the external's own poll thread, the metadata cache, and the object that gets the messages.
// It is used on the main thread only; the requests run on its poll loop and their answers come back here.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/support/web/vx_http.h"
#include "externals/support/web/vx_oauth1.h"
#include "externals/tolvDropbox/dropbox_metadata.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Where the service is: the settings TOLV_DROPBOX_API, TOLV_DROPBOX_CONTENT and TOLV_DROPBOX_WEB, by default the
// service's own addresses.
struct DropboxSettings {
    std::string api;
    std::string content;
    std::string web;

    static DropboxSettings fromEnvironment();
};

// One request of the service. Parameters go into the query, or into a form body for POST.
struct DropboxCall {
    enum class Host { Api, Content };
    Host host = Host::Api;
    std::string method = "GET";
    // Below the version, with its elements not yet encoded: "/metadata/sandbox/Docs".
    std::string path;
    VXOAuth1Parameters parameters;
    std::string bodyFile;
    std::string outputFile;
};

class DropboxController : public std::enable_shared_from_this<DropboxController> {
public:
    using Answer = std::function<void(const VXHttpResponse&)>;
    using Progress = std::function<void(double fraction)>;

    // Takes the calling handler's object as the receiver of messages.
    DropboxController(std::string appKey, std::string appSecret, std::string root);
    ~DropboxController();
    DropboxController(const DropboxController&) = delete;
    DropboxController& operator=(const DropboxController&) = delete;

    // Starts the poll loop; false when its thread cannot be made.
    bool start();
    const std::string& root() const { return m_root; }
    DropboxMetadataCache& requestMetadata() { return m_requestMetadata; }

    // Cancels every request in flight, without a message for any.
    void resetRestClient();
    // The calling handler's object becomes the receiver of every later message.
    void resetMe();
    void post(const char* message, std::vector<VXMessageArgument> arguments);

    bool isLinked() const { return !m_token.token.empty(); }
    void link();
    void handleOpenURL(const std::string& url);
    void unlink();

    // Sends the call, signed; the answer comes on the main thread unless the request is cancelled first. A request
    // with a key can be cancelled by it.
    void send(DropboxCall call, Answer answer, std::string cancelKey = {}, Progress progress = {});
    void cancel(const std::string& cancelKey);

private:
    struct LinkedToken {
        std::string token;
        std::string secret;
        std::string uid;
    };
    VXHttpRequest signedRequest(const DropboxCall& call) const;
    void answer(uint64_t request, const VXHttpResponse& response);
    void progress(uint64_t request, double fraction);
    void keepToken(const LinkedToken& token);

    std::string m_appKey;
    std::string m_appSecret;
    std::string m_root;
    DropboxSettings m_settings = DropboxSettings::fromEnvironment();
    LinkedToken m_token;
    // The nonce of the sign-in under way: only a reply that carries it links an account.
    std::string m_pendingLink;
    DropboxMetadataCache m_requestMetadata;
    std::shared_ptr<VXSharedObject> m_me;

    struct Pending {
        std::string cancelKey;
        Answer answer;
        Progress progress;
    };
    uint64_t m_nextRequest = 1;
    std::map<uint64_t, Pending> m_pending;

    VXPollLoop m_loop;
    // On the loop's thread: the client and the ids its requests have there.
    std::unique_ptr<VXHttpClient> m_client;
    std::map<uint64_t, VXHttpClient::RequestId> m_running;
};
