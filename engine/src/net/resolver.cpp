// Host names to IPv4 socket addresses and back, without ever blocking the main thread in a system lookup: each lookup
// runs on a detached thread of its own, and its completion comes back through the notification queue.
#include "net/resolver.h"

#include "net/network_globals.h"
#include "net/socket_host.h"
#include "runloop/notifications.h"

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <pthread.h>
#include <sys/socket.h>
#include <vector>

namespace {

constexpr uint16_t kDefaultPort = 80;
constexpr size_t kHostBufferSize = 256;

struct AddressList {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

using Completion = std::function<void(bool cancelled)>;

// Completions whose jobs ended after the notifications had shut down. What they hold belongs to the main thread, so
// they are kept, and so still reachable, until the process ends.
struct UnrunCompletions {
    std::mutex mutex;
    std::vector<std::unique_ptr<Completion>> completions;
};
[[clang::no_destroy]] UnrunCompletions unrun;

void keepUntilExit(Completion* completion)
{
    std::lock_guard lock(unrun.mutex);
    unrun.completions.emplace_back(completion);
}

// Shared by the lookup thread, which fills it, and the main thread, which reads it once the completion runs.
struct HostLookup {
    std::string host;
    std::optional<std::string> service;
    int socketType = SOCK_STREAM;
    bool succeeded = false;
    std::unique_ptr<addrinfo, AddressList> addresses;
    ZKLookupHostCallback callback;
    bool isDone = false;
};

struct AddressLookup {
    sockaddr_in address = {};
    bool succeeded = false;
    std::string host;
    ZKLookupAddressCallback callback;
    bool isDone = false;
};

void deliverAddresses(HostLookup& lookup)
{
    if (!lookup.callback)
        return;
    if (!lookup.succeeded || !lookup.addresses) {
        lookup.callback({.address = nullptr, .isLast = true});
        return;
    }
    for (const addrinfo* entry = lookup.addresses.get(); entry; entry = entry->ai_next) {
        auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (!lookup.callback({.address = address, .isLast = entry->ai_next == nullptr}))
            break;
    }
}

// Waits in the engine's wait, which runs the notifications that complete the lookup.
bool waitUntil(const bool& isDone)
{
    ZKSocketHost* host = ZKSocketGetHost();
    while (!isDone) {
        if (!host || host->wait(gZKNetwork.socketTimeout))
            return false;
    }
    return true;
}

} // namespace

// Runs work on a detached thread, then completion on the main thread during a wait; at shutdown the completion runs
// with `cancelled` set. False when no thread can be started.
bool ZKRunJobInBackground(std::function<void()> work, std::function<void(bool cancelled)> completion)
{
    // What the completion holds belongs to the main thread, so this thread never destroys it: the main thread does once
    // it has run, and after shutdown, when it can no longer run, it is left to the end of the process.
    auto* pending = new Completion(std::move(completion));
    auto job = [work = std::move(work), pending]() mutable {
        work();
        bool pushed = ZKNotifyPush(
            [pending](bool cancelled) {
                std::unique_ptr<Completion> owned(pending);
                (*owned)(cancelled);
            },
            {.takesCancel = true});
        if (!pushed)
            keepUntilExit(pending);
    };
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete pending;
        return false;
    }

    // A detached thread that could not be made must not leave its job behind.
    auto* owned = new decltype(job)(std::move(job));
    pthread_t handle;
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int failed = pthread_create(
        &handle, &attributes,
        [](void* data) -> void* {
            std::unique_ptr<decltype(job)> run(static_cast<decltype(job)*>(data));
            (*run)();
            return nullptr;
        },
        owned);
    pthread_attr_destroy(&attributes);
    if (failed) {
        delete owned;
        delete pending;
    }
    return !failed;
}

namespace {

template <typename Lookup>
bool startLookup(const Lookup& lookup, std::function<void()> work, std::function<void(bool cancelled)> completion,
                 ZKLookupWait wait)
{
    if (!ZKRunJobInBackground(std::move(work), std::move(completion)))
        return false;
    return wait == ZKLookupWait::Background || (waitUntil(lookup.isDone) && lookup.succeeded);
}

void splitName(std::string_view name, std::string_view& host, std::string_view& port)
{
    name = name.substr(0, name.find('|'));
    size_t colon = name.find(':');
    host = name.substr(0, colon);
    port = colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
}

} // namespace

bool ZKLookupHost(const std::string& host, const char* service, int socketType, ZKLookupWait wait,
                  ZKLookupHostCallback callback)
{
    auto lookup = std::make_shared<HostLookup>();
    lookup->host = host;
    if (service)
        lookup->service = service;
    lookup->socketType = socketType;
    lookup->callback = std::move(callback);

    auto work = [lookup] {
        addrinfo* addresses = nullptr;
        lookup->succeeded = ZKResolveHostSync(
            lookup->host.c_str(), lookup->service ? lookup->service->c_str() : nullptr, lookup->socketType, addresses);
        lookup->addresses.reset(addresses);
    };
    // The callback and what it holds are the main thread's, so they go here and not with the lookup thread's share.
    auto completion = [lookup](bool cancelled) {
        if (!cancelled)
            deliverAddresses(*lookup);
        lookup->addresses.reset();
        lookup->callback = nullptr;
        lookup->isDone = true;
    };
    return startLookup(*lookup, std::move(work), std::move(completion), wait);
}

namespace {

bool ZKHostNameOfAddressSync(const sockaddr_in& address, ZKAddressForm form, std::string& host)
{
    char buffer[kHostBufferSize];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, buffer, sizeof buffer, nullptr, 0,
                    form == ZKAddressForm::HostName ? 0 : NI_NUMERICHOST) != 0)
        return false;
    host = buffer;
    return true;
}

bool ZKLookupAddress(const sockaddr_in& address, ZKLookupWait wait, ZKLookupAddressCallback callback)
{
    auto lookup = std::make_shared<AddressLookup>();
    lookup->address = address;
    lookup->callback = std::move(callback);
    auto work = [lookup] {
        lookup->succeeded = ZKHostNameOfAddressSync(lookup->address, ZKAddressForm::HostName, lookup->host);
    };
    auto completion = [lookup](bool cancelled) {
        if (!cancelled && lookup->callback)
            lookup->callback(lookup->succeeded, lookup->host);
        lookup->callback = nullptr;
        lookup->isDone = true;
    };
    return startLookup(*lookup, std::move(work), std::move(completion), wait);
}

} // namespace

bool ZKSocketNameHasValidPort(std::string_view name)
{
    std::string_view host, port;
    splitName(name, host, port);
    return !port.data() || ZKServicePort(port);
}

bool ZKResolveHostAndPort(std::string_view name, sockaddr_in& address, ZKLookupHostCallback callback)
{
    std::string_view host, portText;
    splitName(name, host, portText);
    std::optional<uint16_t> port = portText.data() ? ZKServicePort(portText) : kDefaultPort;
    if (!port) {
        if (ZKSocketHost* socketHost = ZKSocketGetHost())
            socketHost->setResult("not a valid port");
        return false;
    }
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(*port);

    if (callback) {
        uint16_t networkPort = address.sin_port;
        return ZKLookupHost(std::string(host), nullptr, SOCK_STREAM, ZKLookupWait::Background,
                            [callback = std::move(callback), networkPort](const ZKLookupAnswer& answer) {
                                if (!answer.address)
                                    return callback(answer);
                                sockaddr_in withPort = *answer.address;
                                withPort.sin_port = networkPort;
                                return callback({.address = &withPort, .isLast = answer.isLast});
                            });
    }
    // The lookup may outlive an interrupted wait, so it writes into storage of its own.
    auto found = std::make_shared<in_addr>();
    bool resolved = ZKLookupHost(std::string(host), nullptr, SOCK_STREAM, ZKLookupWait::Waited,
                                 [found](const ZKLookupAnswer& first) {
                                     if (first.address)
                                         *found = first.address->sin_addr;
                                     return false;
                                 });
    if (resolved)
        address.sin_addr = *found;
    return resolved;
}

bool ZKResolveHostAndPortSync(std::string_view name, sockaddr_in& address)
{
    return ZKResolveHostAndPort(name, address);
}

bool ZKAddressToString(const sockaddr_in& address, ZKAddressForm form, std::string& text)
{
    if (form == ZKAddressForm::Dotted)
        return ZKHostNameOfAddressSync(address, ZKAddressForm::Dotted, text);
    auto found = std::make_shared<std::string>();
    bool looked = ZKLookupAddress(address, ZKLookupWait::Waited, [found](bool success, const std::string& host) {
        if (success)
            *found = host;
    });
    if (looked)
        text = *found;
    return looked;
}

bool ZKResolveHostSync(const char* host, const char* service, int socketType, addrinfo*& addresses)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = socketType;
    addresses = nullptr;
    return getaddrinfo(host, service, &hints, &addresses) == 0;
}
