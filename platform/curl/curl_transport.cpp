// The URL loader over libcurl: one easy handle to a transfer, on the thread that asks for it.
#include "platform/core/url_transport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <curl/curl.h>
#include <fstream>
#include <iterator>
#include <linux/tcp.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Only these schemes are fetched, and only these are followed by a redirect: a server must not be able to send the
// loader to a local file or to some other protocol that the library happens to speak.
constexpr char kAllowedSchemes[] = "http,https,ftp";

// What a reply with a line longer than the library holds fails with.
constexpr char kLongLine[] = "a line of the server's reply is too long";

// HTTP statuses from here on are the server's refusal: client and server errors.
constexpr long kFirstRefusal = 400;

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// What a connection has received, and what it sent that the peer acknowledged.
struct Traffic {
    uint64_t received = 0;
    uint64_t acknowledged = 0;

    uint64_t total() const { return received + acknowledged; }

    Traffic& operator+=(const Traffic& other)
    {
        received += other.received;
        acknowledged += other.acknowledged;
        return *this;
    }
};

// The state of one transfer that the library's callbacks share.
struct Transfer {
    ZKURLTransferSink& sink;
    const std::string& body;
    size_t sent = 0;
    std::chrono::duration<double> stallLimit;
    Clock::time_point lastMove = Clock::now();
    uint64_t lastCount = 0;
    // The connections of this transfer, and the traffic of those closed already.
    std::vector<curl_socket_t> sockets;
    Traffic closedTraffic;
    // The bytes of headers and body that the library has handed on.
    uint64_t delivered = 0;
    // Whether the answer came over HTTP, as an ftp URL's does through a web proxy: then its status can refuse.
    bool http = false;
    bool stalled = false;
    bool cancelled = false;
    std::string reason;
    // The certificate files given, one after another: the library takes one bundle.
    std::string authorities;
};

// The files one after another, or false with the path of one that could not be read.
bool readAll(const std::vector<std::string>& paths, std::string& bundle, std::string& unreadable)
{
    for (const std::string& path : paths) {
        std::ifstream file(path, std::ios::binary);
        bundle.append(std::istreambuf_iterator<char>(file), {});
        if (!file.good() && !file.eof()) {
            unreadable = path;
            return false;
        }
        bundle += '\n';
    }
    return true;
}

size_t receiveBody(char* bytes, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.delivered += size * count;
    return transfer.sink.receive({bytes, size * count}) ? size * count : 0;
}

size_t sendBody(char* buffer, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = std::min(size * count, transfer.body.size() - transfer.sent);
    std::memcpy(buffer, transfer.body.data() + transfer.sent, length);
    transfer.sent += length;
    return length;
}

// Every response's status line passes here, so that after redirects the last one stands.
size_t receiveHeader(char* bytes, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.delivered += size * count;
    std::string_view line(bytes, size * count);
    if (!line.starts_with("HTTP/"))
        return size * count;
    transfer.http = true;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    const size_t code = line.find(' ');
    const size_t reason = code == std::string_view::npos ? code : line.find(' ', code + 1);
    transfer.reason = reason == std::string_view::npos ? std::string() : std::string(line.substr(reason + 1));
    return size * count;
}

// Every byte counts, whether of headers, handshakes, control lines or the body.
Traffic trafficOf(curl_socket_t socket)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return {};
    return {.received = info.tcpi_bytes_received, .acknowledged = info.tcpi_bytes_acked};
}

curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        transfer.sockets.push_back(socket);
    return socket;
}

int closeSocket(void* user, curl_socket_t socket)
{
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.closedTraffic += trafficOf(socket);
    std::erase(transfer.sockets, socket);
    return close(socket);
}

Traffic trafficOf(const Transfer& transfer)
{
    Traffic total = transfer.closedTraffic;
    for (const curl_socket_t socket : transfer.sockets)
        total += trafficOf(socket);
    return total;
}

// The library answers "out of memory" for a header or control line longer than it holds, too. That is told apart by
// the bytes that came and were never handed on: more than such a line may have.
bool refusedALongLine(const Transfer& transfer, CURLcode code)
{
    return code == CURLE_OUT_OF_MEMORY && trafficOf(transfer).received > transfer.delivered + CURL_MAX_HTTP_HEADER;
}

// A transfer that moves no byte either way for the time-out ends, whatever part of the exchange the byte belongs to;
// the library's own limit counts only the body, in whole seconds. The body counts here too, for a connection that
// the library accepted rather than opened through the callback.
int reportProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const Clock::time_point now = Clock::now();
    const uint64_t moved = trafficOf(transfer).total() + static_cast<uint64_t>(received + uploaded);
    if (moved != transfer.lastCount) {
        transfer.lastCount = moved;
        transfer.lastMove = now;
    } else if (now - transfer.lastMove > transfer.stallLimit) {
        transfer.stalled = true;
        return 1;
    }
    if (!transfer.sink.progress(static_cast<uint64_t>(received), static_cast<uint64_t>(expected))) {
        transfer.cancelled = true;
        return 1;
    }
    return 0;
}

bool isFtp(const std::string& url)
{
    return url.size() > 4 && strncasecmp(url.c_str(), "ftp:", 4) == 0;
}

// An ftp URL is deleted by a DELE of its last part, sent from the folder that holds it. The name goes onto the control
// connection as it is decoded, so one with a line break or another control character in it ("%0D%0ADELE%20other")
// would send commands of its own: such a URL is refused, as the library refuses it in a path.
bool prepareFtpDelete(CURL* handle, const std::string& url, List& commands, std::string& folder)
{
    const size_t slash = url.rfind('/');
    folder = url.substr(0, slash + 1);
    int length = 0;
    char* decoded = curl_easy_unescape(handle, url.c_str() + slash + 1, 0, &length);
    const std::string name(decoded ? decoded : "", decoded ? length : 0);
    curl_free(decoded);
    if (!decoded || std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::iscntrl(c); }))
        return false;
    commands.reset(curl_slist_append(nullptr, ("DELE " + name).c_str()));
    curl_easy_setopt(handle, CURLOPT_URL, folder.c_str());
    curl_easy_setopt(handle, CURLOPT_QUOTE, commands.get());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return true;
}

// False when the URL cannot be sent as it is.
bool prepareMethod(CURL* handle, const ZKURLTransferRequest& request, List& commands, std::string& folder)
{
    switch (request.method) {
    case ZKURLMethod::Get:
        break;
    case ZKURLMethod::Post:
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        break;
    case ZKURLMethod::Put:
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, sendBody);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        break;
    case ZKURLMethod::Delete:
        if (isFtp(request.url))
            return prepareFtpDelete(handle, request.url, commands, folder);
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }
    return true;
}

void prepareConnection(CURL* handle, const ZKURLTransferRequest& request, Transfer& transfer)
{
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedSchemes);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.redirectLimit > 0 ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(request.redirectLimit));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROXY, request.proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout * 1000));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.systemRoots) {
        // The library's own folder of roots would be trusted beside the bundle unless it is switched off.
        curl_blob blob{transfer.authorities.data(), transfer.authorities.size(), CURL_BLOB_NOCOPY};
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(handle, CURLOPT_OPENSOCKETDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(handle, CURLOPT_CLOSESOCKETDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

ZKURLTransferOutcome outcomeOf(CURL* handle, CURLcode code, const Transfer& transfer, const char* detail)
{
    ZKURLTransferOutcome outcome;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.status);
    outcome.reason = transfer.reason;
    if (transfer.cancelled)
        outcome.end = ZKURLTransferEnd::Cancelled;
    else if (transfer.stalled || code == CURLE_OPERATION_TIMEDOUT)
        outcome.end = ZKURLTransferEnd::TimedOut;
    else if (refusedALongLine(transfer, code))
        outcome.failure = kLongLine;
    else if (code != CURLE_OK)
        outcome.failure = *detail ? detail : curl_easy_strerror(code);
    else if (transfer.http && outcome.status >= kFirstRefusal)
        outcome.end = ZKURLTransferEnd::Refused;
    else
        outcome.end = ZKURLTransferEnd::Done;
    return outcome;
}

class CurlTransport final : public ZKURLTransport {
    ZKURLTransferOutcome perform(const ZKURLTransferRequest& request, ZKURLTransferSink& sink) override
    {
        // The handle goes last: its cleanup closes the connections that it kept, through the transfer's callbacks.
        Transfer transfer{sink, request.body, 0, std::chrono::duration<double>(request.timeout)};
        char detail[CURL_ERROR_SIZE] = {};
        Easy handle(curl_easy_init());
        if (!handle)
            return {.failure = "can't start a transfer"};
        if (std::string unreadable; !readAll(request.certificateFiles, transfer.authorities, unreadable))
            return {.failure = "can't read the certificates in " + unreadable};
        curl_easy_setopt(handle.get(), CURLOPT_ERRORBUFFER, detail);
        prepareConnection(handle.get(), request, transfer);
        List headers;
        for (const std::string& line : request.headers)
            headers.reset(curl_slist_append(headers.release(), line.c_str()));
        curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
        List commands;
        std::string folder;
        if (!prepareMethod(handle.get(), request, commands, folder))
            return {.failure = curl_easy_strerror(CURLE_URL_MALFORMAT)};
        const CURLcode code = curl_easy_perform(handle.get());
        return outcomeOf(handle.get(), code, transfer, detail);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) ZKURLTransport* ZKURLTransportCreate()
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    [[clang::no_destroy]] static CurlTransport transport;
    return &transport;
}
