// HTTP requests on the external's poll thread, through libcurl's multi interface: the loop watches the sockets that
// curl names and keeps its one timer, so that any number of requests run side by side on that thread.
#pragma once

#include "externals/support/vx_async.h"
#include "externals/tolvAWS/replacing_file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef void CURLM;

// Progress is told in pieces of this size, and at the end, rather than for every buffer.
constexpr int64_t kHttpProgressPiece = 256 * 1024;

struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body;                 // sent unless bodyFile names a file
    std::string bodyFile;
    // The body of a successful reply goes here instead of into the reply; the old file stays on any failure.
    std::unique_ptr<ReplacingFile> output;
    // Seconds of no progress after which the request fails.
    long timeoutSeconds = 0;
};

struct HttpReply {
    long status = 0;   // 0 when no reply came
    std::string error; // what failed, when no whole reply came
    std::string body;  // empty when it went to the output file
};

// Told on the loop's thread, in this order: headers once, pieces received and sent, then finished once.
class HttpObserver {
public:
    virtual ~HttpObserver() = default;
    // The length of the reply's body, -1 when the reply does not say.
    virtual void headersReceived(int64_t expectedLength) = 0;
    virtual void dataReceived(int64_t bytes) = 0;
    virtual void bodySent(int64_t sent, int64_t total) = 0;
    virtual void finished(HttpReply reply) = 0;
};

class HttpTransfers {
public:
    using Id = uint64_t;

    explicit HttpTransfers(VXPollLoop& loop);
    ~HttpTransfers();
    HttpTransfers(const HttpTransfers&) = delete;
    HttpTransfers& operator=(const HttpTransfers&) = delete;

    // Once for the process, on the main thread, before any request.
    static bool initialize();

    // On the loop's thread. A cancelled request tells its observer nothing more; clear cancels them all.
    void start(Id id, HttpRequest request, std::shared_ptr<HttpObserver> observer);
    void cancel(Id id);
    void clear();

private:
    struct Transfer;
    static int onSocket(void* easy, int socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long milliseconds, void* self);
    bool ensureMulti();
    void act(int socket, int events);
    void finishDone();
    void finish(Transfer& transfer, int result);

    VXPollLoop& m_loop;
    CURLM* m_multi = nullptr;
    std::map<Id, std::unique_ptr<Transfer>> m_transfers;
    std::optional<VXPollLoop::TimerId> m_timer;
};
