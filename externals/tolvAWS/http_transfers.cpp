// The requests of http_transfers.h. Every curl call here is made on the poll loop's thread.
#include "externals/tolvAWS/http_transfers.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr long kFirstSuccess = 200;
constexpr long kPastSuccess = 300;

bool isSuccess(long status)
{
    return status >= kFirstSuccess && status < kPastSuccess;
}

struct CurlSlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

struct HttpTransfers::Transfer {
    HttpRequest request;
    std::shared_ptr<HttpObserver> observer;
    CURL* easy = nullptr;
    std::unique_ptr<curl_slist, CurlSlistFree> headers;
    char errorText[CURL_ERROR_SIZE] = {};
    int bodyDescriptor = -1;
    int64_t bodyLength = 0;
    int64_t bodyOffset = 0;
    int64_t sentReported = 0;
    int64_t receivedPending = 0;
    bool headersTold = false;
    bool outputFailed = false;
    std::string received;

    ~Transfer()
    {
        if (bodyDescriptor >= 0)
            close(bodyDescriptor);
    }

    long status() const
    {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    void tellReceived()
    {
        if (receivedPending == 0)
            return;
        observer->dataReceived(receivedPending);
        receivedPending = 0;
    }

    static size_t onHeader(char* bytes, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t length = size * count;
        const bool blank = length <= 2 && (length == 0 || bytes[0] == '\r' || bytes[0] == '\n');
        // A blank line ends each block of headers; the one after an interim reply (100) is not the reply's.
        if (blank && !transfer.headersTold && transfer.status() >= kFirstSuccess) {
            curl_off_t expected = -1;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
            transfer.headersTold = true;
            transfer.observer->headersReceived(expected);
        }
        return length;
    }

    static size_t onData(char* bytes, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t length = size * count;
        if (transfer.request.output && isSuccess(transfer.status())) {
            if (!transfer.request.output->write({bytes, length})) {
                transfer.outputFailed = true;
                return 0; // ends the transfer
            }
        } else {
            transfer.received.append(bytes, length);
        }
        transfer.receivedPending += static_cast<int64_t>(length);
        while (transfer.receivedPending >= kHttpProgressPiece) {
            transfer.observer->dataReceived(kHttpProgressPiece);
            transfer.receivedPending -= kHttpProgressPiece;
        }
        return length;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t room = size * count;
        if (transfer.bodyDescriptor < 0) {
            const std::string& body = transfer.request.body;
            const size_t offset = static_cast<size_t>(transfer.bodyOffset);
            const size_t length = std::min(room, body.size() - std::min(offset, body.size()));
            memcpy(buffer, body.data() + offset, length);
            transfer.bodyOffset += static_cast<int64_t>(length);
            return length;
        }
        ssize_t got = 0;
        do {
            got = read(transfer.bodyDescriptor, buffer, room);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            return CURL_READFUNC_ABORT;
        transfer.bodyOffset += got;
        return static_cast<size_t>(got);
    }

    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const bool whole = sent == transfer.bodyLength && sent > transfer.sentReported;
        if (transfer.bodyLength > 0 && (sent - transfer.sentReported >= kHttpProgressPiece || whole)) {
            transfer.sentReported = sent;
            transfer.observer->bodySent(sent, transfer.bodyLength);
        }
        return 0;
    }

    // The body's source and length; false when its file cannot be read.
    bool openBody()
    {
        if (request.bodyFile.empty()) {
            bodyLength = static_cast<int64_t>(request.body.size());
            return true;
        }
        bodyDescriptor = open(request.bodyFile.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (bodyDescriptor < 0 || fstat(bodyDescriptor, &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        bodyLength = info.st_size;
        return true;
    }

    void configure()
    {
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // A key is a name, not a path: "a/../b" is its own object.
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, request.timeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.timeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        configureMethod();
        // The services answer at once; waiting for a "100 Continue" only delays each body.
        request.headers.emplace_back("Expect:");
        for (const std::string& header : request.headers)
            headers.reset(curl_slist_append(headers.release(), header.c_str()));
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    }

    void configureMethod()
    {
        if (request.method == "PUT" || request.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bodyLength));
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, onRead);
            curl_easy_setopt(easy, CURLOPT_READDATA, this);
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        } else if (request.method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (request.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    }
};

HttpTransfers::HttpTransfers(VXPollLoop& loop) : m_loop(loop) {}

HttpTransfers::~HttpTransfers()
{
    clear();
}

bool HttpTransfers::initialize()
{
    return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

bool HttpTransfers::ensureMulti()
{
    if (m_multi)
        return true;
    m_multi = curl_multi_init();
    if (!m_multi)
        return false;
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    return true;
}

void HttpTransfers::start(Id id, HttpRequest request, std::shared_ptr<HttpObserver> observer)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->observer = std::move(observer);
    if (!transfer->openBody()) {
        transfer->observer->finished({0, "could not read file " + transfer->request.bodyFile + ": " + strerror(errno)});
        return;
    }
    transfer->easy = curl_easy_init();
    if (!transfer->easy || !ensureMulti()) {
        if (transfer->easy)
            curl_easy_cleanup(transfer->easy);
        transfer->observer->finished({0, "out of memory"});
        return;
    }
    transfer->configure();
    curl_easy_setopt(transfer->easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    CURL* easy = transfer->easy;
    m_transfers.emplace(id, std::move(transfer));
    curl_multi_add_handle(m_multi, easy);
}

void HttpTransfers::cancel(Id id)
{
    const auto found = m_transfers.find(id);
    if (found == m_transfers.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    m_transfers.erase(found);
    curl_multi_remove_handle(m_multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
}

void HttpTransfers::clear()
{
    while (!m_transfers.empty())
        cancel(m_transfers.begin()->first);
    if (m_timer)
        m_loop.cancelTimer(*m_timer);
    m_timer.reset();
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_multi = nullptr;
}

int HttpTransfers::onSocket(void*, int socket, int what, void* self, void*)
{
    auto& owner = *static_cast<HttpTransfers*>(self);
    if (what == CURL_POLL_REMOVE) {
        owner.m_loop.unwatch(socket);
        return 0;
    }
    short events = 0;
    if (what & CURL_POLL_IN)
        events |= POLLIN;
    if (what & CURL_POLL_OUT)
        events |= POLLOUT;
    owner.m_loop.watch(socket, events, [&owner, socket](short ready) {
        int mask = 0;
        // A peer that hung up is read to its end, which tells curl.
        if (ready & (POLLIN | POLLHUP))
            mask |= CURL_CSELECT_IN;
        if (ready & POLLOUT)
            mask |= CURL_CSELECT_OUT;
        if (ready & POLLERR)
            mask |= CURL_CSELECT_ERR;
        owner.act(socket, mask);
    });
    return 0;
}

int HttpTransfers::onTimer(CURLM*, long milliseconds, void* self)
{
    auto& owner = *static_cast<HttpTransfers*>(self);
    if (owner.m_timer)
        owner.m_loop.cancelTimer(*owner.m_timer);
    owner.m_timer.reset();
    if (milliseconds < 0)
        return 0;
    owner.m_timer = owner.m_loop.addTimer(VXPollLoop::Clock::now() + std::chrono::milliseconds(milliseconds), [&owner] {
        owner.m_timer.reset();
        owner.act(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
}

void HttpTransfers::act(int socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    finishDone();
}

void HttpTransfers::finishDone()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* id = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &id);
        const auto found = m_transfers.find(static_cast<Id>(reinterpret_cast<uintptr_t>(id)));
        if (found == m_transfers.end())
            continue;
        std::unique_ptr<Transfer> transfer = std::move(found->second);
        m_transfers.erase(found);
        finish(*transfer, message->data.result);
        curl_multi_remove_handle(m_multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
    }
}

void HttpTransfers::finish(Transfer& transfer, int result)
{
    transfer.tellReceived();
    HttpReply reply;
    if (transfer.outputFailed) {
        reply.error = "could not write to file";
    } else if (result != CURLE_OK) {
        reply.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(static_cast<CURLcode>(result));
    } else {
        reply.status = transfer.status();
        reply.body = std::move(transfer.received);
        if (isSuccess(reply.status) && transfer.request.output && !transfer.request.output->commit()) {
            reply.status = 0;
            reply.error = "could not write to file";
        }
    }
    transfer.observer->finished(std::move(reply));
}
