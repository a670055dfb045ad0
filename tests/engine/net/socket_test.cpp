// Sockets against real peers on the loopback interface.
#include "net/resolver.h"
#include "tests/engine/net/socket_fixture.h"
#include "tests/engine/process.h"

#include <poll.h>
#include <sys/resource.h>

namespace {

// Drives the engine's sockets against real peers on loopback, most of them socat processes, and
// judges them by the messages and the result that the test host records. A test takes a free port,
// starts a peer or a listener, and then reads and writes in one of two ways. With a message name
// the answer comes later as a recorded message, so the test polls with waitFor; with nullptr the
// call itself returns the bytes. A socket made directly by ZKSocketOpen or ZKSocketListen goes
// through ZKSocketAdd before it is used. The last tests cover port parsing and name resolution.
std::string bytesOfRead(const ZKTestMessage& message)
{
    // A message with fewer than two arguments gives an empty string, so a malformed one fails the
    // comparison instead of indexing past the end.
    return message.arguments.size() > 1 ? message.arguments[1] : "";
}

// An echo server on loopback.
class EchoTest : public SocketTest {
protected:
    void SetUp() override
    {
        SocketTest::SetUp();
        m_port = freePort();
        // With fork each connection gets a child process, so the listener outlives the first one.
        // EXEC:cat sends back whatever arrives.
        ASSERT_TRUE(m_echo.start(
            {"socat", "TCP-LISTEN:" + std::to_string(m_port) + ",bind=127.0.0.1,reuseaddr,fork", "EXEC:cat"}));
        // Without this wait a test could connect before socat has bound the port, and be refused.
        ASSERT_TRUE(waitForListener(m_port));
    }

    uint16_t m_port = 0;
    ZKTestProcess m_echo;
};

// Both reads are queued before anything is written, so the answers must be matched to them in the
// order of asking. The writes are cut in the middle of the second line: the second read has to
// join "second" from one write with " line" from the next.
TEST_F(EchoTest, ConnectsWritesAndReadsLinesInOrder)
{
    ZKSocketPointer socket = openAsync(local(m_port));
    ASSERT_TRUE(socket);
    ASSERT_TRUE(waitFor([&] { return hasReceived("connected"); }));
    // Comparing the whole vector also fixes the number of arguments at one, the name of the
    // socket.
    EXPECT_EQ(received("connected")[0].arguments, std::vector<std::string>{local(m_port)});

    ZKSocketRead(socket, {}, 0, "\n", ZKNAME("gotLine"));
    ZKSocketRead(socket, {}, 0, "\n", ZKNAME("gotLine"));
    ZKSocketWrite("first line\nsecond", socket, {}, ZKNAME("written"));
    ZKSocketWrite(" line\n", socket, {}, ZKNAME("written"));
    ASSERT_TRUE(waitFor([&] { return hasReceived("gotLine", 2); }));
    EXPECT_EQ(bytesOfRead(received("gotLine")[0]), "first line\n");
    EXPECT_EQ(bytesOfRead(received("gotLine")[1]), "second line\n");
    // No further wait is made: the echo of the second line can only follow both writes, so both
    // notices are expected by now.
    EXPECT_EQ(received("written").size(), 2u);
    EXPECT_FALSE(hasReceived("socketError"));
}

TEST_F(EchoTest, SynchronousOpenWriteAndRead)
{
    ZKSocketPointer socket = ZKSocketOpen(name(local(m_port)), {}, nullptr, {});
    ASSERT_TRUE(socket) << m_host.result;
    ZKSocketAdd(socket);
    ZKSocketWrite("0123456789", socket, {}, nullptr);
    EXPECT_EQ(m_host.result, "");
    // The count takes four of the ten bytes and the other six must stay for the next read, which
    // has neither count nor sentinel and returns what is there.
    EXPECT_EQ(ZKSocketRead(socket, {}, 4, std::nullopt, nullptr), "0123");
    EXPECT_EQ(ZKSocketRead(socket, {}, 0, std::nullopt, nullptr), "456789");
    EXPECT_TRUE(m_host.messages.empty());
}

// A read for three lines waits for the third, and a sentinel holds its bytes past a NUL.
TEST_F(EchoTest, ReadsCountTheirSentinelsAndKeepThemWhole)
{
    using namespace std::string_view_literals;
    ZKSocketPointer socket = ZKSocketOpen(name(local(m_port)), {}, nullptr, {});
    ASSERT_TRUE(socket) << m_host.result;
    ZKSocketAdd(socket);
    // The sv suffix keeps the full length, where a C string would end after "d". Each \0 is
    // followed by a letter and not an octal digit, so it is a NUL by itself: after the three lines
    // come d, NUL, e, NUL, f and the bar.
    ZKSocketWrite("a\nb\nc\nd\0e\0f|"sv, socket, {}, nullptr);
    EXPECT_EQ(ZKSocketRead(socket, {}, 3, "\n", nullptr), "a\nb\nc\n");
    // The first NUL is followed by "e", so only the later pair of NUL and "f" ends the read. A
    // sentinel cut short at its NUL could not tell the two places apart.
    EXPECT_EQ(ZKSocketRead(socket, {}, 0, "\0f"sv, nullptr), "d\0e\0f"sv);
    // The bar is still there, so the read before took nothing beyond its sentinel.
    EXPECT_EQ(ZKSocketRead(socket, {}, 1, std::nullopt, nullptr), "|");
}

TEST_F(EchoTest, LargeTransfersArriveWhole)
{
    std::string block;
    // The alphabet repeats every 26 bytes (index 25 is "z", 26 is "a" again), so a lost or
    // misplaced piece shows up unless it shifts the text by a multiple of 26.
    for (int index = 0; index < 300000; ++index)
        block += static_cast<char>('a' + index % 26);
    ZKSocketPointer socket = openAsync(local(m_port));
    // Write and read are outstanding together, and neither waits for "connected". The echo has to
    // be drained while the block is still going out, or the buffers between the two ends could
    // fill and stall the write.
    ZKSocketWrite(block, socket, {}, ZKNAME("written"));
    ZKSocketRead(socket, {}, static_cast<uint32_t>(block.size()), std::nullopt, ZKNAME("gotBlock"));
    ASSERT_TRUE(waitFor([&] { return hasReceived("gotBlock"); }, 30));
    // Comparing to a bool keeps a failure from printing two strings of 300000 bytes.
    EXPECT_EQ(bytesOfRead(received("gotBlock")[0]) == block, true);
}

// After the peer has gone the reads that wait take what is left, and "socketClosed" comes once.
TEST_F(SocketTest, PeerCloseCompletesQueuedReadsThenReportsOnce)
{
    uint16_t port = freePort();
    // The pause after the three bytes leaves time to queue both reads before the peer closes.
    ZKTestProcess server({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                          "SYSTEM:printf abc; sleep 0.3"});
    ASSERT_TRUE(waitForListener(port));
    ZKSocketPointer socket = openAsync(local(port));
    // Ten bytes are asked for and three ever come, so only the close can complete this read.
    ZKSocketRead(socket, {}, 10, std::nullopt, ZKNAME("gotTen"));
    // The peer does not send this byte either. By the time the close ends this read, "abc" has
    // gone to the one before it, and nothing is left.
    ZKSocketRead(socket, {}, 0, "\x04", ZKNAME("gotRest"));
    ASSERT_TRUE(waitFor([&] { return hasReceived("socketClosed"); }));
    ASSERT_EQ(received("gotTen").size(), 1u);
    EXPECT_EQ(bytesOfRead(received("gotTen")[0]), "abc");
    EXPECT_EQ(m_host.result, "eof");
    ASSERT_EQ(received("gotRest").size(), 1u);
    EXPECT_EQ(bytesOfRead(received("gotRest")[0]), "");

    // The waits before and after the late read give a second "socketClosed" or a stray error time
    // to arrive before they are counted.
    m_host.wait(0.2);
    ZKSocketRead(socket, {}, 0, "", ZKNAME("gotNothing"));
    m_host.wait(0.2);
    EXPECT_EQ(received("socketClosed").size(), 1u);
    EXPECT_FALSE(hasReceived("socketError"));
}

// A peer that sends part of a line and then resets: the reset is an error even when it comes to light on the first
// readiness after a read was asked for, which is when a script's read of bytes already taken in comes.
TEST_F(SocketTest, AResetThatMeetsANewReadIsStillAnError)
{
    uint16_t port = freePort();
    ZKSocketPointer listener = ZKSocketListen(port, {}, ZKNAME("accepted"), {});
    ASSERT_TRUE(listener);
    ZKSocketAdd(listener);
    // A plain POSIX socket serves as the peer because the test has to choose the moment and the
    // manner of its close.
    int peer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes a connection to a listening socket before anyone accepts it, so this
    // blocking call returns although the engine has not run in between.
    ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(send(peer, "half a li", 9, 0), 9);
    ASSERT_TRUE(waitFor([&] { return hasReceived("accepted"); }));
    ZKSocketPointer accepted = ZKSocketFind(name(received("accepted")[0].arguments[0]));
    ASSERT_TRUE(accepted);
    // Once the nine bytes are in the engine's buffer, the reset is the only thing left to meet on
    // the descriptor.
    ASSERT_TRUE(waitFor([&] { return accepted->buffer.size() == 9; }));

    // The reset has reached this end, and nothing has read it yet.
    linger abort = {1, 0};
    // Lingering with a time of zero makes close send a reset; an ordinary close would look like an
    // end of file to the other side.
    setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(peer);
    pollfd reset = {accepted->descriptor, POLLIN, 0};
    // poll only looks: it reports the condition and leaves the pending error on the socket for the
    // engine's own read to find.
    ASSERT_EQ(poll(&reset, 1, 10000), 1);

    // The buffered bytes hold no newline, so they cannot satisfy this read and it has to go to the
    // socket.
    ZKSocketRead(accepted, {}, 0, "\n", ZKNAME("gotLine"));
    // Waiting for either outcome lets a wrong one fail at the next line, not after the full time
    // limit.
    ASSERT_TRUE(waitFor([&] { return hasReceived("socketError") || hasReceived("socketClosed"); }));
    ASSERT_TRUE(hasReceived("socketError"));
    EXPECT_EQ(received("socketError")[0].arguments[1], "Error " + std::to_string(ECONNRESET) + " reading socket");
    EXPECT_FALSE(hasReceived("socketClosed"));
}

// A synchronous open answers while the connect is still going; a read right after it waits for it.
TEST_F(SocketTest, ReadingRightAfterASynchronousOpen)
{
    uint16_t port = freePort();
    // "greeting" is exactly the eight bytes that the read counts, and the sleep keeps the peer
    // open so that the count and not a close ends the read.
    ZKTestProcess server({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                          "SYSTEM:printf greeting; sleep 1"});
    ASSERT_TRUE(waitForListener(port));
    ZKSocketPointer socket = ZKSocketOpen(name(local(port)), {}, nullptr, {});
    ASSERT_TRUE(socket);
    ZKSocketAdd(socket);
    EXPECT_EQ(ZKSocketRead(socket, {}, 8, std::nullopt, nullptr), "greeting") << m_host.result;
}

TEST_F(SocketTest, RefusedConnectionIsAnError)
{
    // Nothing listens on a port that was just found free, so loopback refuses. The open still
    // returns a socket, because the refusal comes later as a message.
    ZKSocketPointer socket = openAsync(local(freePort()));
    ASSERT_TRUE(socket);
    ASSERT_TRUE(waitFor([&] { return hasReceived("socketError"); }));
    EXPECT_FALSE(hasReceived("connected"));
    EXPECT_EQ(received("socketError")[0].arguments[1], "can't connect to host");
    // The sweep stands first in the condition, so it runs on every poll before the list is looked
    // at.
    ASSERT_TRUE(waitFor([&] { return ZKSocketSweepTimeouts(m_host.now()) && gZKSockets.empty(); }));
}

TEST_F(SocketTest, BadNamesFailAtOnce)
{
    EXPECT_FALSE(ZKSocketOpen(name("127.0.0.1:nonsense"), {}, nullptr, {}));
    EXPECT_EQ(m_host.result, "not a valid port");
    // The .invalid domain is reserved and never resolves. A synchronous open returns no socket and
    // leaves the reason in the result, while the asynchronous one below returns a socket and
    // reports by message.
    EXPECT_FALSE(ZKSocketOpen(name("no-such-host.invalid:80"), {}, nullptr, {}));
    EXPECT_EQ(m_host.result, "can't resolve hostname");

    ZKSocketPointer socket = openAsync("no-such-host.invalid:80");
    ASSERT_TRUE(socket);
    ASSERT_TRUE(waitFor([&] { return hasReceived("socketError"); }, 30));
    EXPECT_EQ(received("socketError")[0].arguments[1], "can't resolve hostname");
}

TEST_F(SocketTest, ListenerAcceptsAndNamesItsConnections)
{
    uint16_t port = freePort();
    ZKSocketPointer listener = ZKSocketListen(port, {}, ZKNAME("accepted"), {});
    ASSERT_TRUE(listener);
    EXPECT_STREQ(ZKStringGetCString(ZKNameGetString(listener->name)), std::to_string(port).c_str());
    ZKSocketAdd(listener);

    ZKTestProcess client({"sh", "-c", "printf 'hello there' | socat - TCP:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(waitFor([&] { return hasReceived("accepted"); }));
    std::vector<std::string> arguments = received("accepted")[0].arguments;
    // The system picks the client's port, so only the ten characters before it can be compared.
    EXPECT_EQ(arguments[0].substr(0, 10), "127.0.0.1:");
    EXPECT_EQ(arguments[1], std::to_string(port));

    ZKSocketPointer accepted = ZKSocketFind(name(arguments[0]));
    ASSERT_TRUE(accepted);
    ZKSocketRead(accepted, {}, 0, "\x04", ZKNAME("gotAll"));
    ASSERT_TRUE(waitFor([&] { return hasReceived("gotAll"); }));
    EXPECT_EQ(bytesOfRead(received("gotAll")[0]), "hello there");
}

TEST_F(SocketTest, DatagramsBothWaysWithOneSocketPerSender)
{
    // TCP and UDP have separate port spaces, so the port must be free for datagrams in particular.
    uint16_t port = freePort(SOCK_DGRAM);
    ZKSocketPointer receiver = ZKSocketListen(port, {}, ZKNAME("datagram"), {.datagram = true});
    ASSERT_TRUE(receiver);
    ZKSocketAdd(receiver);
    // The file exists before the shell redirects into it, so the polling below always has
    // something to read.
    writeFile("reply", "");
    // The option -t 3 keeps socat waiting up to three seconds for an answer after its own input
    // has ended.
    ZKTestProcess peer(
        {"sh", "-c",
         "printf ping | socat -t 3 - UDP:127.0.0.1:" + std::to_string(port) + " > " + ZKTestQuote(pathOf("reply"))});
    ASSERT_TRUE(waitFor([&] { return hasReceived("datagram"); }));
    std::vector<std::string> arguments = received("datagram")[0].arguments;
    EXPECT_EQ(arguments[1], "ping");
    EXPECT_EQ(arguments[2], std::to_string(port));

    ZKSocketPointer sender = ZKSocketFind(name(arguments[0]));
    ASSERT_TRUE(sender);
    // Datagrams have no accept that would make a new descriptor, so the sender's socket uses the
    // receiver's and the answer leaves from the port that the peer wrote to.
    EXPECT_TRUE(sender->sharesDescriptor);
    ZKSocketWrite("pong", sender, {}, ZKNAME("sent"));
    EXPECT_TRUE(hasReceived("sent"));
    ASSERT_TRUE(waitFor([&] { return readFile("reply") == "pong"; }));
}

TEST_F(SocketTest, DatagramClientSendsAndHearsBack)
{
    uint16_t port = freePort(SOCK_DGRAM);
    ZKTestProcess echo({"socat", "UDP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1", "EXEC:cat"});
    ZKSocketPointer socket;
    ASSERT_TRUE(waitFor([&] {
        // Until socat listens, what is sent is refused, and the socket ends.
        if (!socket || !socket->isOpen()) {
            // The ended socket and its messages go first, so whatever is found afterwards belongs
            // to the new attempt.
            ZKSocketsFinalize();
            m_host.messages.clear();
            socket = ZKSocketOpen(name(local(port)), {}, ZKNAME("datagram"), {.datagram = true});
            ZKSocketAdd(socket);
        }
        ZKSocketWrite("hello", socket, {}, nullptr);
        m_host.wait(0.1);
        return hasReceived("datagram");
    }));
    std::vector<std::string> arguments = received("datagram")[0].arguments;
    EXPECT_EQ(arguments[0], local(port));
    EXPECT_EQ(arguments[1], "hello");
    // A client gets its own name as the third argument, where the listener in the test above gets
    // its port.
    EXPECT_EQ(arguments[2], local(port));
}

// Past descriptor 1023, where a descriptor set would overflow.
TEST_F(SocketTest, ManyConnectionsAtOnce)
{
    constexpr int kConnections = 2000;
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    // Client and accepted ends both live in this process, so 2000 connections take 4000
    // descriptors. The soft limit is raised towards 6000 as far as the hard limit allows, and at
    // least 4064 are required.
    if (limit.rlim_cur < 3 * kConnections) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 3 * kConnections);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ASSERT_GE(limit.rlim_cur, 2 * kConnections + 64u);
    uint16_t port = freePort();
    ZKSocketPointer listener = ZKSocketListen(port, {}, ZKNAME("accepted"), {});
    ZKSocketAdd(listener);
    std::vector<ZKSocketPointer> clients;
    // All clients go to the same host and port, and the part after the bar gives each a name of
    // its own.
    for (int index = 0; index < kConnections; ++index)
        clients.push_back(openAsync(local(port) + "|" + std::to_string(index)));
    bool allConnected =
        waitFor([&] { return hasReceived("connected", kConnections) && hasReceived("accepted", kConnections); }, 60);
    ASSERT_TRUE(allConnected) << received("connected").size() << " connected, " << received("accepted").size()
                              << " accepted, " << received("socketError").size() << " errors";
    ZKSocketWrite("last", clients.back(), {}, nullptr);
    ZKSocketPointer accepted = ZKSocketFind(name(received("accepted").back().arguments[0]));
    EXPECT_FALSE(hasReceived("socketError"));
}

TEST(Resolver, PortsOfSocketNames)
{
    EXPECT_EQ(ZKServicePort("http"), 80);
    EXPECT_EQ(ZKServicePort("https"), 443);
    EXPECT_EQ(ZKServicePort("echo"), 7);
    // Numbers wrap at 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(ZKServicePort("70000"), 4464);
    EXPECT_EQ(ZKServicePort("8080"), 8080);
    EXPECT_FALSE(ZKServicePort("nonsense"));
    EXPECT_FALSE(ZKServicePort(""));
    // A name without a port is valid and means port 80, as the resolver test below shows; a colon
    // with nothing after it is not.
    EXPECT_TRUE(ZKSocketNameHasValidPort("host|id"));
    EXPECT_TRUE(ZKSocketNameHasValidPort("host:21|id"));
    EXPECT_FALSE(ZKSocketNameHasValidPort("host:|id"));
    EXPECT_EQ(ZKSocketNameGetHost("example.com:80|one"), "example.com");
}

TEST_F(SocketTest, ResolvesNamesWithPorts)
{
    sockaddr_in address;
    ASSERT_TRUE(ZKResolveHostAndPortSync("localhost:https", address));
    EXPECT_EQ(ntohs(address.sin_port), 443);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), INADDR_LOOPBACK);
    ASSERT_TRUE(ZKResolveHostAndPortSync("127.0.0.1|id", address));
    EXPECT_EQ(ntohs(address.sin_port), 80);
    EXPECT_FALSE(ZKResolveHostAndPortSync("127.0.0.1:bad", address));
    EXPECT_EQ(m_host.result, "not a valid port");

    ZKRef<ZKStringRef> addresses;
    // With a message name the call succeeds at once and leaves the string empty; the addresses
    // come with the message.
    ASSERT_TRUE(ZKHostNameToAddresses("localhost", {}, ZKNAME("addresses"), addresses));
    EXPECT_STREQ(ZKStringGetCString(addresses), "");
    ASSERT_TRUE(waitFor([&] { return hasReceived("addresses"); }));
    EXPECT_EQ(received("addresses")[0].arguments[0], "localhost");
    EXPECT_NE(received("addresses")[0].arguments[1].find("127.0.0.1"), std::string::npos);
    // Only the hosts are compared, so ports 80 and 99 make no difference.
    EXPECT_TRUE(ZKAddressesAreEqual("localhost:80", "127.0.0.1:99"));
}

} // namespace
