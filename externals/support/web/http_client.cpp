// The HTTP client of vx_http.h over libcurl's multi interface, whose sockets and timer the poll loop watches.
#include "externals/support/vx_owned.h"
#include "externals/support/web/vx_http.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// A service that does not answer within this long has gone; long transfers go on as long as bytes flow.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kStalledSeconds = 60;
// Bytes a second. Together with kStalledSeconds, libcurl ends a transfer that stays below this
// speed for 60 seconds.
constexpr long kLowestSpeed = 1;
// Success is the half-open range from kFirstSuccess to kPastSuccess: 200 to 299.
constexpr long kFirstSuccess = 200;
constexpr long kPastSuccess = 300;

// Drops the result of fclose, so keepOutput() flushes and checks the stream itself before it lets
// go of it.
struct FileClose {
    void operator()(FILE* file) const { fclose(file); }
};
using FilePointer = std::unique_ptr<FILE, FileClose>;

// The mode of the file that a download replaces, or what a new file gets under the umask: not the temporary file's
// own, which only its owner may read.
mode_t modeFor(const std::string& path)
{
    // With a umask of 022 a new file gets 0666 & ~022 = 0644.
    constexpr mode_t kNewFileMode = 0666;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return info.st_mode & ~S_IFMT;
    // The umask can only be read by setting it, so it is cleared for a moment and put back. It
    // belongs to the whole process.
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void initialiseCurlOnce()
{
    // A static local is constructed on the first call only, even when threads race to it, so
    // further clients find libcurl ready.
    static CurlGlobal global;
}

} // namespace

// Follows the links by hand, because realpath fails on a link whose file does not exist yet, and a
// download may be about to create that file. None when a link cannot be read or the chain is too
// long.
std::optional<std::string> VXDownloadTarget(const std::string& path)
{
    // As many links as the system follows in one path before it gives up with ELOOP.
    constexpr int kMostLinks = 40;
    std::filesystem::path target = path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
            const VXMalloced<char> real(realpath(target.c_str(), nullptr));
            // A file that does not exist yet is made where the last link points.
            return real ? std::string(real.get()) : target.string();
        }
        const std::filesystem::path named = std::filesystem::read_symlink(target, error);
        if (error)
            return std::nullopt;
        // A relative link counts from its own folder: "/a/link" naming "b/x" gives "/a/b/x". An
        // absolute one replaces the path altogether, as operator/ does with an absolute right
        // side.
        target = target.parent_path() / named;
    }
    return std::nullopt;
}

bool VXCanReplaceFile(const std::string& path)
{
    const std::optional<std::string> found = VXDownloadTarget(path);
    if (!found)
        return false;
    const std::string& target = *found;
    const size_t slash = target.rfind('/');
    // "out.txt" gives ".", "/out.txt" gives "/" and "/tmp/out.txt" gives "/tmp".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    struct stat info {};
    const bool exists = stat(target.c_str(), &info) == 0;
    // The rename in keepOutput() needs no write permission on the old file itself, so a read-only
    // file is refused here.
    if (exists && (S_ISDIR(info.st_mode) || access(target.c_str(), W_OK) != 0))
        return false;
    // The folder must be writable, since the temporary file is made and renamed in it. A path that
    // ends in a slash names no file and fails. Without any slash, npos + 1 wraps to 0, which
    // passes for every non-empty name.
    return slash + 1 < target.size() && access(folder.c_str(), W_OK) == 0;
}

std::string VXHttpResponse::header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

// One request from start() to finish(). libcurl holds pointers to this object and into its
// request, so it lives behind a unique_ptr and stays at one address until its handle has left the
// multi handle. Destroying it at any stage frees the handle and headers, closes the files and
// deletes a temporary file that was not moved into place.
struct VXHttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    VXHttpRequest request;
    VXHttpResponse response;
    Done done;
    FilePointer upload;
    FilePointer output;
    std::string outputTemporary;
    // The file that the output replaces, through any link.
    std::string outputTarget;
    int64_t bodyLength = 0;
    int64_t sentTold = 0;
    int64_t receivedPending = 0;
    bool answeredTold = false;

    ~Transfer()
    {
        curl_slist_free_all(headerList);
        if (easy)
            curl_easy_cleanup(easy);
        // Closed before its name is removed. The name is empty once keepOutput() has moved the
        // file, so a finished download is left alone.
        output.reset();
        if (!outputTemporary.empty())
            unlink(outputTemporary.c_str());
    }

    long status() const
    {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    void tellReceived()
    {
        // Tells the remainder below one whole piece; finish() calls this, so that the told counts
        // add up to all the bytes received.
        if (receivedPending > 0 && request.counts.received)
            request.counts.received(receivedPending);
        receivedPending = 0;
    }

    static size_t onBody(char* bytes, size_t size, size_t count, void* context)
    {
        auto* transfer = static_cast<Transfer*>(context);
        const size_t length = size * count;
        transfer->receivedPending += static_cast<int64_t>(length);
        // Told in whole pieces: with two and a half pieces pending, two calls go out and half a
        // piece waits for more.
        while (transfer->receivedPending >= kVXHttpPiece) {
            if (transfer->request.counts.received)
                transfer->request.counts.received(kVXHttpPiece);
            transfer->receivedPending -= kVXHttpPiece;
        }
        const long status = transfer->status();
        // Only a successful answer's body goes to the file. An error's body is kept in memory,
        // where the caller can read what the service said.
        if (transfer->output && status >= kFirstSuccess && status < kPastSuccess)
            return fwrite(bytes, 1, length, transfer->output.get());
        // Taking fewer bytes than were offered makes libcurl end the transfer with a write error,
        // which keeps the body within longestBody.
        if (transfer->response.body.size() + length > transfer->request.longestBody)
            return 0;
        transfer->response.body.append(bytes, length);
        return length;
    }

    // A blank line ends each block of headers; the one after an interim answer (100) is not the answer's.
    void endOfHeaders()
    {
        if (answeredTold || status() < kFirstSuccess)
            return;
        answeredTold = true;
        // Stays -1 when the service gave no length.
        curl_off_t expected = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        if (request.counts.answered)
            request.counts.answered(expected);
    }

    static size_t onHeader(char* bytes, size_t size, size_t count, void* context)
    {
        auto* transfer = static_cast<Transfer*>(context);
        const std::string line(bytes, size * count);
        if (line == "\r\n" || line == "\n")
            transfer->endOfHeaders();
        // The status line and the blank line normally have no colon and pass through. The full
        // length is returned all the same, as any other number would abort the transfer.
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return size * count;
        std::string name = line.substr(0, colon);
        // Stored in lower case, since header names do not distinguish case. A repeated header
        // overwrites the earlier value.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        const size_t start = line.find_first_not_of(" \t", colon + 1);
        const size_t end = line.find_last_not_of("\r\n \t");
        // In "Content-Type: text/html\r\n" start is 14 and end is 22, which gives the 9 characters
        // of "text/html". With an empty value the last kept character is the colon or one before
        // it, so end lies below start.
        transfer->response.headers[name] =
            start == std::string::npos || end < start ? std::string() : line.substr(start, end - start + 1);
        return size * count;
    }

    static int onProgress(void* context, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow)
    {
        auto* transfer = static_cast<Transfer*>(context);
        transfer->tellSent(upNow);
        if (!transfer->request.progress)
            return 0;
        // libcurl gives a total of 0 while it does not know one, hence the tests before dividing.
        // 50 of 200 bytes tell 0.25.
        if (!transfer->request.bodyFile.empty() && upTotal > 0)
            transfer->request.progress(double(upNow) / double(upTotal));
        else if (!transfer->request.outputFile.empty() && downTotal > 0)
            transfer->request.progress(double(downNow) / double(downTotal));
        return 0;
    }

    void tellSent(int64_t sent)
    {
        // The end of the body is told even if less than a piece remains, and only once, though
        // libcurl goes on reporting the same number.
        const bool whole = sent == bodyLength && sent > sentTold;
        if (bodyLength <= 0 || !request.counts.sent || (sent - sentTold < kVXHttpPiece && !whole))
            return;
        sentTold = sent;
        // Running totals, unlike counts.received, which gets the bytes since its last call.
        request.counts.sent(sent, bodyLength);
    }

    // Opens what the request reads and writes; answers why it cannot, or empty.
    std::string openFiles()
    {
        if (!request.bodyFile.empty()) {
            struct stat status {};
            if (stat(request.bodyFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
                return "no file at " + request.bodyFile;
            upload.reset(fopen(request.bodyFile.c_str(), "rb"));
            if (!upload)
                return "could not read " + request.bodyFile;
            // Makes the request a PUT; configure() names another method over it where needed. No
            // read function is set, so libcurl reads the stream with fread.
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(easy, CURLOPT_READDATA, upload.get());
            curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(status.st_size));
            bodyLength = status.st_size;
        } else {
            bodyLength = static_cast<int64_t>(request.body.size());
        }
        if (!request.outputFile.empty()) {
            if (!VXCanReplaceFile(request.outputFile))
                return "could not write " + request.outputFile;
            // Written beside the file and moved over it on success, so that a failure leaves the old one; a link
            // stays, and the file it names is the one replaced.
            std::optional<std::string> target = VXDownloadTarget(request.outputFile);
            if (!target)
                return "could not write " + request.outputFile;
            outputTarget = std::move(*target);
            // In the same folder, hence on the same file system, which the rename in keepOutput()
            // needs. mkstemp writes the chosen name into this string.
            std::string pattern = outputTarget + ".partial-XXXXXX";
            VXDescriptor descriptor(mkstemp(pattern.data()));
            if (!descriptor)
                return "could not write " + request.outputFile;
            // Set only once the file exists; from here on the destructor deletes it on every
            // failure.
            outputTemporary = pattern;
            fchmod(descriptor.get(), modeFor(outputTarget));
            // fdopen takes the descriptor over only when it succeeds. Until then the VXDescriptor
            // closes it, also on the failing return below.
            output.reset(fdopen(descriptor.get(), "wb"));
            if (!output)
                return "could not write " + request.outputFile;
            // The stream closes the descriptor now.
            descriptor.release();
        }
        return {};
    }

    void configure()
    {
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which would concern the whole
        // process.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT,
                         request.stallSeconds > 0 ? request.stallSeconds : kConnectTimeoutSeconds);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowestSpeed);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         request.stallSeconds > 0 ? request.stallSeconds : kStalledSeconds);
        // Leaves "/../" and "/./" in the path, so that the URL sent is the one the caller gave,
        // and perhaps signed.
        curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vexel");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        // The number and not a pointer: finish() looks it up, and finds nothing if the transfer
        // has gone meanwhile.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
        for (const std::string& line : request.headers)
            headerList = curl_slist_append(headerList, line.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        // A plain GET needs no option, and a PUT from a file is set up by openFiles(). The
        // branches cover the rest: a POST from memory, other methods without a file, and a file
        // sent by a method other than PUT.
        if (request.method == "POST" && request.bodyFile.empty()) {
            // libcurl does not copy these bytes, so request.body must stay unchanged while the
            // transfer runs. The size is given because the body may hold zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        } else if (request.method != "GET" && request.bodyFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
            // A PUT sends its body even when empty, so that the service is told a length of 0. The
            // method named above stays, although POSTFIELDS alone would mean POST.
            if (!request.body.empty() || request.method == "PUT") {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            }
        } else if (request.method != "PUT" && !request.bodyFile.empty()) {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
    }

    // Moves the written body over the output file once the service has answered with success.
    void keepOutput()
    {
        if (!output)
            return;
        // On the disk before it takes the old file's place, so that a crash leaves one whole file or the other.
        const bool flushed = fflush(output.get()) == 0 && fsync(fileno(output.get())) == 0;
        output.reset();
        // The temporary file keeps its name in outputTemporary here, so the destructor deletes it
        // and the old file stays as it was.
        if (!response.succeeded())
            return;
        if (!flushed || rename(outputTemporary.c_str(), outputTarget.c_str()) != 0) {
            response.failure = "could not write " + request.outputFile;
            return;
        }
        // The name is gone after the rename; clearing it tells the destructor that there is
        // nothing to delete.
        outputTemporary.clear();
    }
};

VXHttpClient::VXHttpClient(VXPollLoop& loop) : m_loop(loop)
{
    initialiseCurlOnce();
    m_multi = curl_multi_init();
    // libcurl names the sockets and the delay it wants through these two callbacks; the poll loop
    // then calls back into act(), which drives the transfers.
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

VXHttpClient::~VXHttpClient()
{
    *m_alive = false;
    // Before the timer and the multi handle go: removing a transfer can make libcurl call onSocket
    // and onTimer, which still use this client and its loop.
    cancelAll();
    if (m_timer)
        m_loop.cancelTimer(m_timer);
    curl_multi_cleanup(m_multi);
}

VXHttpClient::RequestId VXHttpClient::start(VXHttpRequest request, Done done)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = m_nextRequest++;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->easy = curl_easy_init();
    const RequestId id = transfer->id;
    std::string failure = transfer->easy ? transfer->openFiles() : "could not start the request";
    if (!failure.empty()) {
        // The failure is answered from the loop and not from here, so the caller has the id before
        // done runs. The transfer itself ends with this function, along with any temporary file.
        VXHttpResponse response;
        response.failure = std::move(failure);
        answerLater(std::move(transfer->done), std::move(response));
        return id;
    }
    transfer->configure();
    // Nothing is sent yet: libcurl asks for a timer through onTimer, and its expiry starts the
    // transfer.
    curl_multi_add_handle(m_multi, transfer->easy);
    m_transfers.emplace(id, std::move(transfer));
    return id;
}

void VXHttpClient::answerLater(Done done, VXHttpResponse response)
{
    // The closure holds its own share of the flag, so it can be tested after the client has gone;
    // the destructor sets it to false and the answer is dropped.
    m_loop.post([alive = m_alive, done = std::move(done), response = std::move(response)] {
        if (*alive)
            done(response);
    });
}

void VXHttpClient::cancel(RequestId request)
{
    const auto found = m_transfers.find(request);
    if (found == m_transfers.end())
        return;
    // The handle leaves the multi handle before the erase destroys it. done is not called for a
    // cancelled request.
    curl_multi_remove_handle(m_multi, found->second->easy);
    m_transfers.erase(found);
}

void VXHttpClient::cancelAll()
{
    while (!m_transfers.empty())
        cancel(m_transfers.begin()->first);
}

int VXHttpClient::onSocket(void*, int socket, int what, void* context, void*)
{
    auto* client = static_cast<VXHttpClient*>(context);
    if (what == CURL_POLL_REMOVE) {
        client->m_loop.unwatch(socket);
        return 0;
    }
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        events |= kVXPollRead;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        events |= kVXPollWrite;
    client->m_loop.watch(socket, events, [client, socket](short ready) {
        int flags = 0;
        if (ready & POLLIN)
            flags |= CURL_CSELECT_IN;
        if (ready & POLLOUT)
            flags |= CURL_CSELECT_OUT;
        // An error or hang-up is passed on with the readable flag, so POLLIN with POLLHUP gives IN
        // and ERR, and libcurl can still read the last bytes.
        if (ready & (POLLERR | POLLHUP | POLLNVAL))
            flags |= CURL_CSELECT_ERR;
        client->act(socket, flags);
    });
    return 0;
}

int VXHttpClient::onTimer(void*, long milliseconds, void* context)
{
    auto* client = static_cast<VXHttpClient*>(context);
    if (client->m_timer)
        client->m_loop.cancelTimer(client->m_timer);
    client->m_timer = 0;
    // A negative delay means that libcurl wants no timer; the old one has been cancelled above.
    if (milliseconds < 0)
        return 0;
    const auto when = VXPollLoop::Clock::now() + std::chrono::milliseconds(milliseconds);
    client->m_timer = client->m_loop.addTimer(when, [client] {
        // Cleared before act(), during which libcurl may call onTimer again. Clearing it
        // afterwards would lose the number of the new timer.
        client->m_timer = 0;
        client->act(CURL_SOCKET_TIMEOUT, 0);
    });
    return 0;
}

void VXHttpClient::act(int socket, int events)
{
    int running = 0;
    // Runs the socket and timer callbacks and the Transfer callbacks from within. done is called
    // only from collectFinished(), once libcurl has returned.
    curl_multi_socket_action(m_multi, socket, events, &running);
    collectFinished();
}

void VXHttpClient::collectFinished()
{
    // An answer may let go of this client; what is left to collect then goes with it.
    const std::shared_ptr<bool> alive = m_alive;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* privateData = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        // The result is passed by value, because the message is no longer valid once finish()
        // removes its handle.
        finish(static_cast<RequestId>(reinterpret_cast<uintptr_t>(privateData)), message->data.result);
        // The multi handle went with the client, so the loop must not ask it for another message.
        if (!*alive)
            return;
    }
}

void VXHttpClient::finish(RequestId request, long curlResult)
{
    const auto found = m_transfers.find(request);
    if (found == m_transfers.end())
        return;
    // Taken out of the map first, so that a cancel from within the callbacks below no longer finds
    // this request.
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    m_transfers.erase(found);
    curl_multi_remove_handle(m_multi, transfer->easy);
    transfer->tellReceived();
    // The status is filled in only when libcurl ended without an error. It must be there before
    // keepOutput(), which asks whether the response succeeded.
    if (curlResult != CURLE_OK)
        transfer->response.failure = curl_easy_strerror(static_cast<CURLcode>(curlResult));
    else
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
    transfer->keepOutput();
    // The answer may start or cancel requests of this client, so it comes once the transfer is put away.
    Done done = std::move(transfer->done);
    // Moved out before the reset, which closes the files and deletes an unused temporary file
    // before the caller hears of the end.
    VXHttpResponse response = std::move(transfer->response);
    transfer.reset();
    // Last, since the answer may destroy this client; no member may be touched after it.
    done(response);
}
