// Running the platform's URL loader for the engine: the network settings of a request, its transfer and the wait.
#include "net/url_loader.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/resolver.h"
#include "net/socket_host.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/c_strings.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr std::string_view kSchemes[] = {"http:", "https:", "ftp:"};

// Seconds between looks at the abort key while a script waits for a transfer.
constexpr double kAbortCheckPeriod = 0.25;

// Contents are data of the foundation's, whose lengths are 32-bit.
constexpr uint64_t kLongestContents = std::numeric_limits<uint32_t>::max();

std::string nativeText(ZKStringRef text)
{
    return text ? ZKStringToStdNative(text) : std::string();
}

// The setting's lines, without their ends and the empty ones.
std::vector<std::string> linesOf(ZKStringRef setting)
{
    std::vector<std::string> lines;
    const std::string text = nativeText(setting);
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool isFtp(std::string_view url)
{
    return url.size() > kSchemes[2].size() && strncasecmp(url.data(), kSchemes[2].data(), kSchemes[2].size()) == 0;
}

std::string proxyFor(std::string_view url)
{
    if (!isFtp(url))
        return nativeText(gZKNetwork.httpProxy);
    const std::string host = nativeText(gZKNetwork.ftpProxyHost);
    return host.empty() ? host : host + ':' + std::to_string(gZKNetwork.ftpProxyPort);
}

// The setting names certificate files and folders of them, one to a line, as for secure sockets: a folder stands for
// the ".pem" files in it, and a path that is not absolute starts at the default folder. Once it names anything, only
// those authorities are trusted.
void addCertificates(ZKURLTransferRequest& request)
{
    ZKSocketHost* host = ZKSocketGetHost();
    for (const std::string& line : linesOf(gZKNetwork.sslCertificates)) {
        request.systemRoots = false;
        const std::string path = host ? host->resolvePath(line) : line;
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) {
            request.certificateFiles.push_back(path);
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            if (!entry.is_directory(error) && ZKCStringHasSuffixCaseless(entry.path().filename().string(), ".pem"))
                request.certificateFiles.push_back(entry.path().string());
        }
    }
}

ZKURLTransferRequest makeRequest(ZKURLMethod method, std::string_view url, std::string body)
{
    ZKURLTransferRequest request{.url = std::string(url),
                                 .method = method,
                                 .body = std::move(body),
                                 .headers = linesOf(gZKNetwork.httpHeaders),
                                 .proxy = proxyFor(url),
                                 .timeout = gZKNetwork.socketTimeout,
                                 .redirectLimit = kZKURLRedirectLimit};
    addCertificates(request);
    return request;
}

std::string failureText(const ZKURLTransferOutcome& outcome)
{
    switch (outcome.end) {
    case ZKURLTransferEnd::Done:
        return {};
    case ZKURLTransferEnd::TimedOut:
        return kZKURLTimedOut;
    case ZKURLTransferEnd::Refused:
        return "error " + std::to_string(outcome.status) + (outcome.reason.empty() ? "" : " " + outcome.reason);
    case ZKURLTransferEnd::Cancelled:
        return kZKURLInterrupted;
    case ZKURLTransferEnd::Failed:
        break;
    }
    return "error " + outcome.failure;
}

// An interrupt, or the abort key, stops the script that waits.
bool abortRequested()
{
    return gZKAbortRequested || (gZKDisplay && gZKDisplay->abortKey());
}

ZKURLTransferOutcome perform(const ZKURLTransferRequest& request, ZKURLTransferSink& sink)
{
    std::string missing;
    ZKURLTransport* transport = ZKPlatformGetURLTransport(missing);
    if (!transport)
        return {.failure = "no URL loader: " + missing};
    return transport->perform(request, sink);
}

// A block of malloc's that grows as bytes come, so that it can become the contents without a copy.
class GrowingBlock {
public:
    GrowingBlock() = default;
    GrowingBlock(const GrowingBlock&) = delete;
    GrowingBlock& operator=(const GrowingBlock&) = delete;
    ~GrowingBlock() { std::free(m_bytes); }

    bool append(std::span<const char> bytes)
    {
        // Past the longest contents the block can't grow.
        const uint64_t needed = m_size + bytes.size();
        if (needed > kLongestContents)
            return false;
        if (needed > m_capacity && !reserve(std::min(std::max(needed, m_capacity * 2), kLongestContents)))
            return false;
        std::memcpy(m_bytes + m_size, bytes.data(), bytes.size());
        m_size = needed;
        return true;
    }

    // The contents, which take the block over; null when memory runs out.
    ZKRef<ZKDataRef> takeContents()
    {
        ZKRef<ZKDataRef> contents;
        if (m_size == 0)
            return ZKRef<ZKDataRef>::retain(kZKEmptyData);
        reserveExactly();
        if (!ZKDataCreateWithBytesAndRelease(m_bytes, static_cast<uint32_t>(m_size), contents.out()))
            return nullptr;
        m_bytes = nullptr;
        m_size = m_capacity = 0;
        return contents;
    }

private:
    bool reserve(uint64_t capacity)
    {
        if (capacity <= m_capacity)
            return true;
        if (capacity > kLongestContents)
            return false;
        void* grown = std::realloc(m_bytes, capacity);
        if (!grown)
            return false;
        m_bytes = static_cast<uint8_t*>(grown);
        m_capacity = capacity;
        return true;
    }

    void reserveExactly()
    {
        if (void* shrunk = std::realloc(m_bytes, m_size)) {
            m_bytes = static_cast<uint8_t*>(shrunk);
            m_capacity = m_size;
        }
    }

    uint8_t* m_bytes = nullptr;
    uint64_t m_size = 0;
    uint64_t m_capacity = 0;
};

// What a load's thread works on. It holds nothing of the engine's, so that either thread may be the last to let go.
struct Job final : ZKURLTransferSink {
    bool receive(std::string_view bytes) override
    {
        full = !block.append(bytes);
        return !full;
    }

    // The text for the result, empty when the transfer succeeded. A body that the block could not hold is out of
    // memory, whatever the library made of the refusal.
    std::string failure() const { return full ? kZKURLOutOfMemory : failureText(outcome); }

    // The length that the server announces is only shown: what it promises reserves nothing, or a header could claim
    // gigabytes that never come.
    bool progress(uint64_t done, uint64_t announced) override
    {
        expected = announced;
        received = done;
        return !stopped;
    }

    ZKURLTransferRequest request;
    GrowingBlock block;
    ZKURLTransferOutcome outcome;
    std::atomic<uint64_t> received = 0;
    std::atomic<uint64_t> expected = 0;
    std::atomic<bool> stopped = false;
    bool full = false;
};

enum class LoadState : uint8_t { Loading, Cached, Failed, TimedOut };

struct Waiter {
    ZKObjectHandle owner;
    ZKRef<ZKNameRef> message;
};

struct Load {
    std::string url;
    LoadState state = LoadState::Loading;
    std::shared_ptr<Job> job;
    ZKRef<ZKDataRef> contents;
    std::vector<Waiter> waiters;
};

// In the order in which the loads began.
[[clang::no_destroy]] std::vector<std::unique_ptr<Load>> gLoads;

Load* findLoad(std::string_view url)
{
    auto found = std::find_if(gLoads.begin(), gLoads.end(), [&](const auto& load) { return load->url == url; });
    return found == gLoads.end() ? nullptr : found->get();
}

void tell(const Waiter& waiter, std::string_view url, std::string_view status, std::string_view failure)
{
    if (ZKSocketHost* host = ZKSocketGetHost(); host && waiter.message)
        host->post(waiter.owner, waiter.message,
                   {ZKStringFromNative(url), ZKStringFromNative(status), ZKStringFromNative(failure)});
}

void finish(Load& load)
{
    Job& job = *load.job;
    std::string failure = job.failure();
    if (failure.empty() && !(load.contents = job.block.takeContents()))
        failure = kZKURLOutOfMemory;
    load.state = failure.empty()                                 ? LoadState::Cached
                 : job.outcome.end == ZKURLTransferEnd::TimedOut ? LoadState::TimedOut
                                                                 : LoadState::Failed;
    const char* status = load.state == LoadState::Cached     ? kZKURLStatusDownloaded
                         : load.state == LoadState::TimedOut ? kZKURLStatusTimeout
                                                             : kZKURLStatusError;
    load.job.reset();
    for (const Waiter& waiter : std::exchange(load.waiters, {}))
        tell(waiter, load.url, status, failure);
}

// A load that was unloaded meanwhile is gone, or replaced by another with a job of its own.
void completeJob(const std::shared_ptr<Job>& job, bool cancelled)
{
    auto found = std::find_if(gLoads.begin(), gLoads.end(), [&](const auto& load) { return load->job == job; });
    if (found == gLoads.end())
        return;
    if (cancelled) {
        gLoads.erase(found);
        return;
    }
    finish(**found);
}

bool start(Load& load)
{
    auto job = std::make_shared<Job>();
    job->request = makeRequest(ZKURLMethod::Get, load.url, {});
    load.job = job;
    return ZKRunJobInBackground([job] { job->outcome = perform(job->request, *job); },
                                [job](bool cancelled) { completeJob(job, cancelled); });
}

} // namespace

bool ZKURLLoaderHandles(std::string_view url)
{
    return std::any_of(std::begin(kSchemes), std::end(kSchemes), [&](std::string_view scheme) {
        return url.size() > scheme.size() && strncasecmp(url.data(), scheme.data(), scheme.size()) == 0;
    });
}

bool ZKURLLoaderPerform(ZKURLMethod method, std::string_view url, std::string body, ZKRef<ZKDataRef>& response,
                        std::string& failure)
{
    auto job = std::make_shared<Job>();
    job->request = makeRequest(method, url, std::move(body));
    auto finished = std::make_shared<bool>(false);
    ZKSocketHost* host = ZKSocketGetHost();
    const auto work = [job] { job->outcome = perform(job->request, *job); };
    if (!host || !ZKRunJobInBackground(work, [finished](bool) { *finished = true; })) {
        work();
        *finished = true;
    }
    // The transfer runs beside the wait, so that the abort key and the engine's own timers are heard meanwhile. A
    // wait that runs no scripts reads no key either, so it looks up at the abort key's own pace. An interrupted
    // transfer is left to wind down on its thread.
    while (!*finished) {
        if (host->wait(kAbortCheckPeriod) || abortRequested()) {
            job->stopped = true;
            failure = kZKURLInterrupted;
            return false;
        }
    }
    failure = job->failure();
    if (failure.empty() && !(response = job->block.takeContents()))
        failure = kZKURLOutOfMemory;
    return failure.empty();
}

void ZKURLLoaderLoad(std::string_view url, const ZKObjectHandle& owner, ZKNameRef message)
{
    Waiter waiter{owner, ZKRef<ZKNameRef>::retain(message)};
    Load* load = findLoad(url);
    if (load && load->state == LoadState::Cached)
        return tell(waiter, url, kZKURLStatusCached, {});
    if (!load)
        load = gLoads.emplace_back(std::make_unique<Load>(Load{.url = std::string(url)})).get();
    load->waiters.push_back(std::move(waiter));
    if (load->state == LoadState::Loading && load->job)
        return;
    load->state = LoadState::Loading;
    if (!start(*load)) {
        load->job->outcome = {.failure = "can't start a thread"};
        finish(*load);
    }
}

bool ZKURLLoaderUnload(std::string_view url)
{
    auto found = std::find_if(gLoads.begin(), gLoads.end(), [&](const auto& load) { return load->url == url; });
    if (found == gLoads.end())
        return false;
    if (const auto& job = (*found)->job)
        job->stopped = true;
    gLoads.erase(found);
    return true;
}

std::string ZKURLLoaderStatus(std::string_view url)
{
    const Load* load = findLoad(url);
    if (!load)
        return {};
    switch (load->state) {
    case LoadState::Loading:
        return std::string(kZKURLStatusLoading) + ',' + std::to_string(load->job ? load->job->received.load() : 0) +
               ',' + std::to_string(load->job ? load->job->expected.load() : 0);
    case LoadState::Cached:
        return kZKURLStatusCached;
    case LoadState::TimedOut:
        return kZKURLStatusTimeout;
    case LoadState::Failed:
        break;
    }
    return kZKURLStatusError;
}

std::string ZKURLLoaderCachedURLs()
{
    std::string lines;
    for (const auto& load : gLoads) {
        if (load->state != LoadState::Cached)
            continue;
        lines += lines.empty() ? "" : "\n";
        lines += load->url;
    }
    return lines;
}

ZKRef<ZKDataRef> ZKURLLoaderCachedContents(std::string_view url)
{
    const Load* load = findLoad(url);
    return load && load->state == LoadState::Cached ? load->contents : nullptr;
}
