// TLS against a real peer, with verified and refused certificates.
#include "net/tls.h"
#include "support/text_bridge.h"
#include "tests/engine/net/socket_fixture.h"
#include "tests/engine/process.h"

namespace {

// Runs secure sockets against `openssl s_server` and checks which certificates are accepted and
// how refusals are worded. SetUp creates an authority and a set of server certificates in the
// test's folder and points gZKNetwork.sslCertificates at the authority. A test then calls serve to
// start a server with one certificate, and exchange to open a verifying socket and reduce the
// outcome to one string, a status line or an error. Tests of the certificate setting change it
// before they open a socket. The last two cover a secure listener and a plain connection that is
// secured later.
constexpr const char* kRequest = "GET / HTTP/1.0\r\n\r\n";
// Compared byte for byte with a read up to the line end, so the lower-case "ok" and the line break
// must be there.
constexpr const char* kStatusLine = "HTTP/1.0 200 ok\r\n";

// A certificate authority of the test's own, certificates for the server that it signs or does not, and
// `openssl s_server` answering a request for its status page.
class TLSTest : public SocketTest {
protected:
    void SetUp() override
    {
        SocketTest::SetUp();
        // With -nodes the keys have no passphrase, so no command stops to ask for one. One server
        // key and one request serve for all the signed certificates, so serve can pair each of
        // them with server.key.
        ASSERT_EQ(run("openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -subj /CN=TestAuthority "
                      "-days 2 && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
                      "-subj /CN=localhost"),
                  0);
        // The address entry lets tests reach the server by number as well as by name.
        sign("good", "DNS:localhost,IP:127.0.0.1", "2");
        sign("wrongname", "DNS:elsewhere.example", "2");
        // A lifetime of minus one day ends before it is used, while names and signer stay those of
        // the good certificate.
        sign("expired", "DNS:localhost,IP:127.0.0.1", "-1");
        // Signed with the server's own key and not by the authority: the name is right, but
        // nothing leads back to ca.pem.
        ASSERT_EQ(run("openssl req -x509 -key server.key -out stranger.pem -subj /CN=localhost -days 2 "
                      "-addext subjectAltName=DNS:localhost"),
                  0);
        gZKNetwork.sslCertificates.assign(ZKStringFromNative(pathOf("ca.pem")));
    }

    int run(const std::string& commands)
    {
        // The parentheses make the redirection cover every command of a chain, and the status is
        // that of the first one that fails, cd included.
        return ZKTestRunCommand("cd " + ZKTestQuote(pathOf("")) + " && (" + commands + ") >/dev/null 2>&1").status;
    }

    void sign(const std::string& certificate, const std::string& names, const std::string& days)
    {
        // The names are given in an extension file because signing a request does not copy its
        // extensions by default.
        writeFile(certificate + ".ext", "subjectAltName=" + names + "\n");
        // A failed ASSERT returns from this method only, and SetUp carries on after it.
        ASSERT_EQ(run("openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out " + certificate +
                      ".pem -days " + days + " -extfile " + certificate + ".ext"),
                  0);
    }

    uint16_t serve(const std::string& certificate, const std::string& version)
    {
        uint16_t port = freePort();
        // ASSERT needs a function that returns nothing, so failures here are recorded with EXPECT
        // and the port is returned regardless.
        EXPECT_TRUE(
            m_server.start({"openssl", "s_server", "-accept", std::to_string(port), "-cert",
                            pathOf(certificate + ".pem"), "-key", pathOf("server.key"), "-www", "-quiet", version}));
        EXPECT_TRUE(waitForListener(port));
        return port;
    }

    // Opens a verifying socket and answers the first "socketError" text, or the status line of the answer.
    std::string exchange(const std::string& where, ZKNameRef host = nullptr)
    {
        // The server takes one connection at a time, so each is closed when it has answered.
        m_host.messages.clear();
        for (const ZKSocketPointer& earlier : gZKSockets)
            ZKSocketClose(*earlier);
        ZKSocketOpenOptions options = {.secure = true, .verify = true, .expectedHost = host};
        ZKSocketPointer socket = openAsync(where, options);
        if (!socket)
            return "not opened: " + m_host.result;
        // Both are queued without waiting for the handshake. If the certificate is refused,
        // "socketError" comes in place of the line.
        ZKSocketWrite(kRequest, socket, {}, ZKNAME("written"));
        ZKSocketRead(socket, {}, 0, "\r\n", ZKNAME("gotLine"));
        if (!waitFor([&] { return hasReceived("gotLine") || hasReceived("socketError"); }))
            return "nothing came";
        if (hasReceived("socketError"))
            return "error: " + received("socketError")[0].arguments[1];
        return received("gotLine")[0].arguments[1];
    }

    ZKTestProcess m_server;
};

TEST_F(TLSTest, TalksTLS12AndTLS13WithAVerifiedPeer)
{
    for (const char* version : {"-tls1_2", "-tls1_3"}) {
        // The two rounds share one process object, so the server of the first has to end before
        // the next starts. In the first round nothing is running yet.
        m_server.stop();
        uint16_t port = serve("good", version);
        EXPECT_EQ(exchange("localhost:" + std::to_string(port)), kStatusLine) << version;
        // The first exchange matches the certificate's DNS entry, this one its address entry.
        EXPECT_EQ(exchange(local(port) + "|second"), kStatusLine) << version;
    }
}

TEST_F(TLSTest, RefusesAWrongName)
{
    uint16_t port = serve("wrongname", "-tls1_3");
    EXPECT_EQ(exchange(local(port)), "error: application verification failure");
    // Server and certificate are the same as in the line above; only the name that is expected has
    // changed.
    EXPECT_EQ(exchange(local(port), ZKNAME("elsewhere.example")), kStatusLine);
}

TEST_F(TLSTest, RefusesAnExpiredCertificate)
{
    uint16_t port = serve("expired", "-tls1_2");
    std::string answer = exchange("localhost:" + std::to_string(port));
    EXPECT_NE(answer.find("-Error with certificate at depth: 0"), std::string::npos) << answer;
    EXPECT_NE(answer.find("certificate has expired"), std::string::npos) << answer;
}

TEST_F(TLSTest, RefusesAnUnknownAuthority)
{
    uint16_t port = serve("stranger", "-tls1_3");
    std::string answer = exchange("localhost:" + std::to_string(port));
    EXPECT_NE(answer.find("self-signed certificate"), std::string::npos) << answer;
}

TEST_F(TLSTest, WithoutVerificationAnyCertificateServes)
{
    uint16_t port = serve("stranger", "-tls1_2");
    // Verification is not asked for, so the certificate refused in the test above is accepted
    // here.
    ZKSocketPointer socket = openAsync(local(port), {.secure = true});
    ZKSocketWrite(kRequest, socket, {}, nullptr);
    EXPECT_EQ(m_host.result, "");
    ZKSocketRead(socket, {}, 0, "200 ok", ZKNAME("gotLine"));
    ASSERT_TRUE(waitFor([&] { return hasReceived("gotLine"); }));
}

TEST_F(TLSTest, MissingCertificateFileIsReported)
{
    gZKNetwork.sslCertificates.assign(ZKStringFromNative(pathOf("absent.pem")));
    uint16_t port = serve("good", "-tls1_3");
    // The server's certificate is a good one, so the failure comes from the client's side, and its
    // text names the missing path.
    EXPECT_EQ(exchange(local(port)), "error: Error loading CA file and/or directory " + pathOf("absent.pem"));
}

TEST_F(TLSTest, FolderOfCertificatesLoadsEveryPemFile)
{
    // The capital extension checks that files are picked without regard to case.
    ASSERT_EQ(run("mkdir roots && cp ca.pem roots/Authority.PEM"), 0);
    gZKNetwork.sslCertificates.assign(ZKStringFromNative(pathOf("roots")));
    uint16_t port = serve("good", "-tls1_3");
    EXPECT_EQ(exchange(local(port)), kStatusLine);
}

// No server certificate can be set, so a secure listener's handshake fails, and says so.
TEST_F(TLSTest, SecureAcceptEndsInAnError)
{
    uint16_t port = freePort();
    ZKSocketPointer listener = ZKSocketListen(port, {}, ZKNAME("accepted"), {.secure = true});
    ZKSocketAdd(listener);
    ZKTestProcess client(
        {"sh", "-c", "echo | openssl s_client -connect 127.0.0.1:" + std::to_string(port) + " >/dev/null 2>&1"});
    // The connection is announced although its handshake fails, so both messages have to come.
    ASSERT_TRUE(waitFor([&] { return hasReceived("accepted") && hasReceived("socketError"); }));
    EXPECT_FALSE(hasReceived("socketClosed"));
}

TEST_F(TLSTest, SecuringAPlainConnectionStartsTheHandshake)
{
    uint16_t port = serve("good", "-tls1_3");
    ZKSocketPointer socket = openAsync("localhost:" + std::to_string(port));
    // The server expects TLS from the first byte, so nothing is written until the connection
    // stands and has been made secure.
    ASSERT_TRUE(waitFor([&] { return hasReceived("connected"); }));
    ZKSocketMakeSecure(*socket, true, nullptr);
    ZKSocketRead(socket, {}, 0, kStatusLine, ZKNAME("gotLine"));
    ZKSocketWrite(kRequest, socket, {}, nullptr);
    ASSERT_TRUE(waitFor([&] { return hasReceived("gotLine") || hasReceived("socketError"); }));
    // The text after << is evaluated only when the check fails, which is when there is a first
    // "socketError" to index.
    EXPECT_FALSE(hasReceived("socketError")) << received("socketError")[0].arguments[1];
}

} // namespace
