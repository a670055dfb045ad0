// Host-and-port texts as scripts give them, and the addresses they name.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SocketEndpoint {
    std::string host;
    uint16_t port;
};

// Split at every ":": the first part is the host, the second the port (80 when there is none, 0 when it is no
// number, taken modulo 65536); the rest is ignored.
SocketEndpoint SocketSplitHostAndPort(std::string_view text);

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// The first address of the host for a stream or a datagram socket; nothing, and the resolver's text, when it has none.
std::optional<SocketAddress> SocketResolve(const SocketEndpoint& endpoint, int type, std::string& error);

// "address:port" of an address, IPv4-mapped addresses written as IPv4.
std::string SocketAddressText(const sockaddr* address);

// A non-blocking socket of the type (SOCK_STREAM or SOCK_DGRAM) bound to the port on every interface: an IPv6 one
// that takes IPv4 peers too, or an IPv4 one where the system has no IPv6. A stream socket may take the port over from
// connections that are closing. Answers the descriptor, or -1 with errno set.
int SocketBindEveryInterface(int type, uint16_t port);

// The text of a system error.
std::string SocketErrorText(int error);
