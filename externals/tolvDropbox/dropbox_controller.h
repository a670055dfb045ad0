// The one controller of the Dropbox external: the session with its root, the requests in flight on the external's own
// poll thread, the metadata cache, and the object that gets the messages. It is used on the main thread only; the
// requests run on its poll loop and their answers come back here.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/support/web/vx_dropbox.h"
#include "externals/tolvDropbox/dropbox_metadata.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DropboxController : public std::enable_shared_from_this<DropboxController> {
public:
    using Answer = std::function<void(const VXHttpResponse&)>;
    using Progress = std::function<void(double fraction)>;

    // Takes the calling handler's object as the receiver of messages.
    DropboxController(VXDropboxSession session, std::string root);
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

    VXDropboxSession& session() { return m_session; }
    void handleOpenURL(const std::string& url);

    // Sends the call, signed; the answer comes on the main thread unless the request is cancelled first. A request
    // with a key can be cancelled by it.
    void send(const VXDropboxCall& call, Answer answer, std::string cancelKey = {}, Progress progress = {});
    void cancel(const std::string& cancelKey);

private:
    void answer(uint64_t request, const VXHttpResponse& response);
    void progress(uint64_t request, double fraction);

    VXDropboxSession m_session;
    std::string m_root;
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
