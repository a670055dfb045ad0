// TLS over a socket's non-blocking descriptor: each socket's own context with the trusted roots, the handshakes driven
// by readiness, reads and writes through TLS, and the check of the peer's certificate against the host. Main thread
// only.
#pragma once

#include "net/socket.h"

#include <optional>
#include <string>
#include <sys/types.h>

// One step of a handshake. True when it finished or waits for the peer; false when the connection failed.
bool ZKTLSConnect(ZKSocket& socket);
bool ZKTLSAccept(ZKSocket& socket);

// As read and write: bytes moved, 0 at the end of the stream, or -1 with errno set. EAGAIN means wait for the next
// readiness; a failed handshake sets EPROTO, a failed write EPIPE.
ssize_t ZKSocketReadBytes(ZKSocket& socket, void* destination, size_t count);
ssize_t ZKSocketWriteBytes(ZKSocket& socket, const void* source, size_t count);

// The text of a failed secure socket: a verification diagnostic that is waiting, else the library's oldest error;
// none when there is neither.
std::optional<std::string> ZKTLSErrorText();

// Shuts down or resets the connection and frees it with its context; the descriptor stays open.
void ZKTLSTeardown(ZKSocket& socket);
