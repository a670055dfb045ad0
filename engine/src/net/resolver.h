// Host names to IPv4 socket addresses and back, without ever blocking the main thread in a system lookup: each lookup
// runs on a detached thread of its own, and its completion comes back through the notification queue. A caller
// passes a callback, or waits inside the engine's wait until the completion has run.
#pragma once

#include "foundation/ref.h"
#include "object/object_handle.h"

#include <functional>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <string_view>

// One answer of a host lookup. A failed lookup answers once, with no address.
struct ZKLookupAnswer {
    const sockaddr_in* address = nullptr;
    bool isLast = true;
};

// Called for each address of a lookup, on the main thread, until it answers false.
using ZKLookupHostCallback = std::function<bool(const ZKLookupAnswer& answer)>;
using ZKLookupAddressCallback = std::function<void(bool success, const std::string& host)>;

// A waited lookup answers its success once the callback has run; one in the background, whether it started.
enum class ZKLookupWait : bool { Background, Waited };

bool ZKLookupHost(const std::string& host, const char* service, int socketType, ZKLookupWait wait,
                  ZKLookupHostCallback callback);

// The port of a socket name's port part: a decimal number, cut to 16 bits, or a service name. None when it is neither.
std::optional<uint16_t> ZKServicePort(std::string_view port);

bool ZKSocketNameHasValidPort(std::string_view name);

// Parses "host:port|id" (the port 80 when there is none) and resolves the host. Without a callback this waits and
// fills the address; with one it answers whether the lookup started, and the callback gets every address with the
// port set. An invalid port sets the result to "not a valid port" and answers false.
bool ZKResolveHostAndPort(std::string_view name, sockaddr_in& address, ZKLookupHostCallback callback = nullptr);
bool ZKResolveHostAndPortSync(std::string_view name, sockaddr_in& address);

enum class ZKAddressForm : bool { Dotted, HostName };

// The host name comes through a waited lookup.
bool ZKAddressToString(const sockaddr_in& address, ZKAddressForm form, std::string& text);

// Runs work on a detached thread, then the completion on the main thread during a wait; at shutdown the completion
// runs with `cancelled` set. False when no thread can be started.
bool ZKRunJobInBackground(std::function<void()> work, std::function<void(bool cancelled)> completion);

// The calling thread's own getaddrinfo and getnameinfo.
bool ZKResolveHostSync(const char* host, const char* service, int socketType, addrinfo*& addresses);

// The script's address functions. Failures set the result to "invalid host address".
bool ZKGetHostName(ZKRef<ZKStringRef>& name);
bool ZKSocketGetLocalAddress(int descriptor, ZKRef<ZKStringRef>& address);
bool ZKSocketGetPeerAddress(int descriptor, ZKRef<ZKStringRef>& address);
bool ZKHostAddressToName(std::string_view address, ZKRef<ZKStringRef>& name);

// With a message, answers the empty text at once and sends the message later, with the host as given and the
// addresses, one per line.
bool ZKHostNameToAddresses(std::string_view host, ZKObjectHandle object, ZKNameRef message,
                           ZKRef<ZKStringRef>& addresses);
bool ZKAddressesAreEqual(std::string_view first, std::string_view second);
