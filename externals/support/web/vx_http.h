// HTTP requests for externals that speak to web services: libcurl's multi interface, driven by a VXPollLoop so that
// every request, its progress and its answer stay on the loop's thread and the engine never waits for the network.
// Peers are verified as libcurl verifies them by default; only http and https are spoken, and no redirect is followed.
// A path is sent as it is given, without folding "." and ".." segments, which may be part of a name.
//
//     VXHttpClient client(loop);                      // made, used and destroyed on the loop's thread
//     VXHttpRequest request{.url = "https://..."};
//     client.start(std::move(request), [](const VXHttpResponse& response) { ... });
#pragma once

#include "externals/support/vx_async.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Counts are told in pieces of this size, and at the end, rather than for every buffer.
constexpr int64_t kVXHttpPiece = 256 * 1024;
// An answer kept in memory beyond this size is no service's answer, unless a request says otherwise.
constexpr size_t kVXHttpLongestBody = 64 * 1024 * 1024;

struct VXHttpCounts {
    // The length of the answer's body once its headers have come, -1 when they do not say.
    std::function<void(int64_t expectedLength)> answered;
    // Each piece of kVXHttpPiece bytes of the answer as it comes, and what is left of it at the end.
    std::function<void(int64_t bytes)> received;
    // The bytes of the body sent so far and in all, at each piece and once all have gone.
    std::function<void(int64_t sent, int64_t total)> sent;
};

struct VXHttpRequest {
    std::string method = "GET";
    std::string url;
    // Whole header lines, "Name: value".
    std::vector<std::string> headers;
    // The body sent, unless a file is named to send instead.
    std::string body;
    std::string bodyFile;
    // When set, a successful answer's body replaces this file, and the file is left as it was otherwise; the body of
    // an answer that is no success comes in the response instead.
    std::string outputFile;
    // The fraction of the body sent (uploads) or received (downloads), from 0 to 1, on the loop's thread.
    std::function<void(double fraction)> progress;
    // The bytes themselves, for those who tell them as they go; each on the loop's thread.
    VXHttpCounts counts;
    // Seconds of no progress, in connecting or after, before the request fails; 0 for the client's own.
    long stallSeconds = 0;
    // The longest answer kept in memory; a longer one fails.
    size_t longestBody = kVXHttpLongestBody;
};

struct VXHttpResponse {
    // The HTTP status, 0 when no answer came.
    long status = 0;
    // Why no answer came, or why the output file could not be written; empty otherwise.
    std::string failure;
    // The body, unless it went to the request's output file.
    std::string body;
    // Header names in lower case.
    std::map<std::string, std::string> headers;

    bool succeeded() const { return failure.empty() && status >= 200 && status < 300; }
    std::string header(const std::string& name) const;
};

// The file that a download into the path replaces: the one that a link names, also one that does not exist yet, or
// the path itself. None for links that go round in a loop.
std::optional<std::string> VXDownloadTarget(const std::string& path);
// Whether a download may replace the file of the path: its folder may be written to, the path names no folder, and a
// file already there may be written to by this user.
bool VXCanReplaceFile(const std::string& path);

class VXHttpClient {
public:
    using RequestId = uint64_t;
    using Done = std::function<void(const VXHttpResponse&)>;

    explicit VXHttpClient(VXPollLoop& loop);
    // Cancels what is still running; no answer is reported for it.
    ~VXHttpClient();
    VXHttpClient(const VXHttpClient&) = delete;
    VXHttpClient& operator=(const VXHttpClient&) = delete;

    // Starts the request and answers its id; done is called once, later, on the loop's thread, unless the request is
    // cancelled first. A request that cannot start (a body file that cannot be read, say) answers at the next turn.
    RequestId start(VXHttpRequest request, Done done);
    // Drops a running request without an answer; an id that is no longer running is ignored.
    void cancel(RequestId request);
    void cancelAll();

private:
    struct Transfer;
    static int onSocket(void* easy, int socket, int what, void* client, void* socketData);
    static int onTimer(void* multi, long milliseconds, void* client);
    void act(int socket, int events);
    void collectFinished();
    void finish(RequestId request, long curlResult);
    void answerLater(Done done, VXHttpResponse response);

    VXPollLoop& m_loop;
    void* m_multi = nullptr;
    VXPollLoop::TimerId m_timer = 0;
    RequestId m_nextRequest = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> m_transfers;
    // Lets closures posted to the loop find out that the client has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
