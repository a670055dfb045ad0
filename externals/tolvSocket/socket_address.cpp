// Host-and-port texts and addresses of the socket external.
#include "externals/tolvSocket/socket_address.h"

#include "externals/support/vx_owned.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint16_t kDefaultPort = 80;

// As strtol reads it: leading blanks skipped, digits up to the first other character, 0 for none.
uint16_t portOf(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    return static_cast<uint16_t>(negative ? 0u - value : value);
}

void allowReuse(int descriptor, int type)
{
    const int on = 1;
    if (type == SOCK_STREAM)
        setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

// -1 with errno EAFNOSUPPORT or EADDRNOTAVAIL when the system has no IPv6 to bind.
int bindIPv6(int type, uint16_t port)
{
    const int off = 0;
    VXDescriptor descriptor(socket(AF_INET6, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!descriptor)
        return -1;
    allowReuse(descriptor.get(), type);
    setsockopt(descriptor.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_any;
    if (bind(descriptor.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return descriptor.release();
}

int bindIPv4(int type, uint16_t port)
{
    VXDescriptor descriptor(socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!descriptor)
        return -1;
    allowReuse(descriptor.get(), type);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(descriptor.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return descriptor.release();
}

} // namespace

SocketEndpoint SocketSplitHostAndPort(std::string_view text)
{
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return {std::string(text), kDefaultPort};
    std::string_view port = text.substr(colon + 1);
    port = port.substr(0, port.find(':'));
    return {std::string(text.substr(0, colon)), portOf(port)};
}

std::optional<SocketAddress> SocketResolve(const SocketEndpoint& endpoint, int type, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(endpoint.port);
    if (const int status = getaddrinfo(endpoint.host.c_str(), service.c_str(), &hints, &found); status != 0) {
        error = gai_strerror(status);
        return std::nullopt;
    }
    SocketAddress address;
    memcpy(&address.storage, found->ai_addr, found->ai_addrlen);
    address.length = found->ai_addrlen;
    freeaddrinfo(found);
    return address;
}

std::string SocketAddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    uint16_t port = 0;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

int SocketBindEveryInterface(int type, uint16_t port)
{
    const int descriptor = bindIPv6(type, port);
    if (descriptor >= 0 || (errno != EAFNOSUPPORT && errno != EADDRNOTAVAIL))
        return descriptor;
    return bindIPv4(type, port);
}

std::string SocketErrorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}
