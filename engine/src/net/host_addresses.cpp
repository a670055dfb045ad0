// The script's functions of host names and addresses.
#include "net/resolver.h"

#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "net/socket.h"
#include "net/socket_host.h"
#include "support/text_bridge.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns host names into IPv4 addresses and back, and reads the address at either end of a socket.
// The lookups by name or address report through the socket host's result: an error text on
// failure, cleared on success. The socket queries and the comparison leave that result alone and
// answer by return value. A list of addresses is either waited for or gathered in the background
// and sent as a message.
constexpr size_t kHostNameSize = 257;
constexpr const char* kInvalidHostAddress = "invalid host address";

void setResult(std::string_view text)
{
    if (ZKSocketHost* host = ZKSocketGetHost())
        host->setResult(text);
}

void clearResult()
{
    if (ZKSocketHost* host = ZKSocketGetHost())
        host->clearResult();
}

bool dotted(const sockaddr_in& address, std::string& text)
{
    char buffer[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &address.sin_addr, buffer, sizeof buffer))
        return false;
    text = buffer;
    return true;
}

bool stringOf(const std::string& text, ZKRef<ZKStringRef>& string)
{
    string = ZKStringFromNative(text);
    return string != nullptr;
}

enum class End : bool { Local, Peer };

bool socketAddress(int descriptor, End end, ZKRef<ZKStringRef>& text)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    int failed = end == End::Peer ? getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length)
                                  : getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    std::string dottedText;
    // A socket with no peer fails here, and the caller then gets false with an empty string, not
    // null.
    if (failed != 0 || !dotted(address, dottedText)) {
        text = ZKRef<ZKStringRef>::retain(kZKEmptyString);
        return false;
    }
    return stringOf(dottedText, text);
}

// Collects the addresses of a lookup, one per line, and sends them with the message once the last has come.
struct AddressesMessage {
    ZKObjectHandle object;
    // The text as the caller gave it, port included, so that the message repeats what was asked
    // for.
    std::string host;
    ZKRef<ZKNameRef> message;
    std::string addresses;
};

void appendLine(std::string& lines, const std::string& line)
{
    // The break goes before each line but the first, so the list never ends in one.
    if (!lines.empty())
        lines += '\n';
    lines += line;
}

} // namespace

std::string ZKSocketNameGetHost(std::string_view name)
{
    // Cuts at the first bar or colon, whichever comes first: "example.com:80|a" gives
    // "example.com". Where neither is found, the whole name stays.
    name = name.substr(0, name.find('|'));
    return std::string(name.substr(0, name.find(':')));
}

bool ZKGetHostName(ZKRef<ZKStringRef>& name)
{
    // Zeroed, and offered one byte short, so the text is terminated even if a long name is cut
    // off.
    char buffer[kHostNameSize] = {};
    if (gethostname(buffer, kHostNameSize - 1) != 0)
        return false;
    return stringOf(buffer, name);
}

bool ZKSocketGetLocalAddress(int descriptor, ZKRef<ZKStringRef>& address)
{
    return socketAddress(descriptor, End::Local, address);
}

bool ZKSocketGetPeerAddress(int descriptor, ZKRef<ZKStringRef>& address)
{
    return socketAddress(descriptor, End::Peer, address);
}

bool ZKHostAddressToName(std::string_view text, ZKRef<ZKStringRef>& name)
{
    std::string host = ZKSocketNameGetHost(text);
    sockaddr_in address;
    std::string found;
    // The text is resolved before it is turned into a name, so a host name is accepted here as
    // well as an address.
    if (ZKResolveHostAndPortSync(host, address) && ZKAddressToString(address, ZKAddressForm::HostName, found) &&
        stringOf(found, name)) {
        clearResult();
        return true;
    }
    // Failure shows only in the result and the empty name; the return value is true either way.
    setResult(kInvalidHostAddress);
    name = ZKRef<ZKStringRef>::retain(kZKEmptyString);
    return true;
}

bool ZKHostNameToAddresses(std::string_view text, ZKObjectHandle object, ZKNameRef message,
                           ZKRef<ZKStringRef>& addresses)
{
    std::string host = ZKSocketNameGetHost(text);
    // With no message to send, the caller waits for the whole list.
    if (!message || ZKNameIsEmpty(message)) {
        auto lines = std::make_shared<std::string>();
        bool found =
            ZKLookupHost(host, nullptr, SOCK_STREAM, ZKLookupWait::Waited, [lines](const ZKLookupAnswer& answer) {
                std::string line;
                if (answer.address && dotted(*answer.address, line))
                    appendLine(*lines, line);
                return true;
            });
        // Here failure does return false, and `addresses` is left untouched.
        if (!found) {
            setResult(kInvalidHostAddress);
            return false;
        }
        clearResult();
        return stringOf(*lines, addresses);
    }

    // Shared with the callback, which may run after this function has returned; hence the copied
    // text and the retained name.
    auto pending = std::make_shared<AddressesMessage>(
        AddressesMessage{std::move(object), std::string(text), ZKRef<ZKNameRef>::retain(message), {}});
    bool started =
        ZKLookupHost(host, nullptr, SOCK_STREAM, ZKLookupWait::Background, [pending](const ZKLookupAnswer& answer) {
            std::string line;
            if (answer.address && dotted(*answer.address, line))
                appendLine(pending->addresses, line);
            ZKSocketHost* socketHost = ZKSocketGetHost();
            // Tested apart from the address, so a last answer that carries none still sends the
            // message, with an empty list if nothing was found.
            if (answer.isLast && socketHost)
                socketHost->post(pending->object, pending->message,
                                 {ZKStringFromNative(pending->host), ZKStringFromNative(pending->addresses)});
            return true;
        });
    if (!started) {
        setResult(kInvalidHostAddress);
        return false;
    }
    // The lookup has only started: the caller gets an empty string now and the addresses with the
    // message.
    clearResult();
    addresses = ZKRef<ZKStringRef>::retain(kZKEmptyString);
    return true;
}

bool ZKAddressesAreEqual(std::string_view first, std::string_view second)
{
    sockaddr_in one, other;
    return ZKResolveHostAndPortSync(first, one) && ZKResolveHostAndPortSync(second, other) &&
           one.sin_addr.s_addr == other.sin_addr.s_addr;
}
