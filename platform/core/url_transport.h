// What the platform's URL loader does for one transfer over http, https or ftp. The loader is a plug-in that is opened
// on the first transfer, so that a run that fetches nothing never maps the library behind it; it takes no symbol from
// the program, so only plain and standard types cross here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ZKURLMethod : uint8_t { Get, Put, Post, Delete };

struct ZKURLTransferRequest {
    std::string url;
    ZKURLMethod method = ZKURLMethod::Get;

    // What put and post send.
    std::string body;

    // Extra request headers, each a line "Name: value".
    std::vector<std::string> headers;

    // "host[:port]" of the proxy for this URL's scheme; empty reaches the host directly, whatever the environment says.
    std::string proxy;

    // Seconds that connecting may take, and that a transfer may go without moving a byte.
    double timeout = 10;

    // With the system's roots off, only the authorities in these files are trusted, and with none of them none is.
    bool systemRoots = true;
    std::vector<std::string> certificateFiles;

    uint32_t redirectLimit = 0;
};

enum class ZKURLTransferEnd : uint8_t {
    Done,
    // The server answered with an HTTP status of 400 or more.
    Refused,
    TimedOut,
    Cancelled,
    Failed,
};

struct ZKURLTransferOutcome {
    ZKURLTransferEnd end = ZKURLTransferEnd::Failed;
    // The last response's status and the reason phrase of its status line, which may be empty.
    long status = 0;
    std::string reason;
    // What went wrong, for Failed.
    std::string failure;
};

// Called on the thread that performs the transfer.
class ZKURLTransferSink {
public:
    virtual ~ZKURLTransferSink() = default;

    // The body as it comes. False stops the transfer as failed.
    virtual bool receive(std::string_view bytes) = 0;

    // Bytes received so far, and the length that the server announced (0 when it announced none). False cancels.
    virtual bool progress(uint64_t received, uint64_t expected) = 0;
};

class ZKURLTransport {
public:
    virtual ~ZKURLTransport() = default;

    // Runs one transfer to its end on the calling thread. Safe from several threads at once.
    virtual ZKURLTransferOutcome perform(const ZKURLTransferRequest& request, ZKURLTransferSink& sink) = 0;
};

// The plug-in's one export. It answers a transport that lives as long as the process.
using ZKURLTransportCreateFunction = ZKURLTransport*();
inline constexpr char kZKURLTransportCreateName[] = "ZKURLTransportCreate";
inline constexpr char kZKURLTransportFileName[] = "libvexel-curl.so";

// Opens the plug-in on the first call. Null, with the reason in `failure`, when it cannot be loaded. Safe from any
// thread.
ZKURLTransport* ZKPlatformGetURLTransport(std::string& failure);
