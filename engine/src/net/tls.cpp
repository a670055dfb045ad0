// TLS over a socket's non-blocking descriptor: each socket's own context with the trusted roots, the handshakes driven
// by readiness, reads and writes through TLS, and the check of the peer's certificate against the host.
#include "net/tls.h"

#include "crypto/security_library.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "net/network_globals.h"
#include "net/socket_host.h"
#include "support/c_strings.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

namespace {

// Verification fails for a certificate chain longer than this allows.
constexpr int kVerifyDepth = 9;
constexpr size_t kNameBufferSize = 256;
constexpr size_t kErrorBufferSize = 256;

// One state serves all the sockets: the library is initialised once, and a waiting error belongs
// to no particular socket.
struct TLSState {
    bool isReady = false;

    // Left by a failed verification or certificate load for the next secure socket that reports an error.
    std::optional<std::string> pendingError;
};
TLSState tls;

bool isHandshaking(uint16_t flags)
{
    return flags & (kZKTLSClientHandshakePending | kZKTLSServerHandshakePending);
}

bool wantsMore(int code)
{
    return code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE;
}

// Notes what a handshake step waits for; answers whether it waits at all.
bool waitsForHandshake(ZKSocket& socket, int code)
{
    // Cleared on every step, so that the flag tells what the latest one waits for. A handshake
    // waiting to write leaves it clear.
    socket.tlsFlags &= ~kZKTLSHandshakeWantsInput;
    if (code == SSL_ERROR_WANT_READ)
        socket.tlsFlags |= kZKTLSHandshakeWantsInput;
    return wantsMore(code);
}

// Only a connection that verifies its peer leaves a diagnostic: one that does not goes on regardless.
int verifyCallback(int result, X509_STORE_CTX* store)
{
    // OpenSSL passes only the store's context here; the connection that is being verified hangs on
    // it as extra data.
    auto* connection = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    // The result goes back unchanged on every path, so this callback records a reason but never
    // alters the verdict.
    if (result != 0 || !connection || !(SSL_get_verify_mode(connection) & SSL_VERIFY_PEER))
        return result;
    char issuer[kNameBufferSize] = {};
    char subject[kNameBufferSize] = {};
    if (X509* certificate = X509_STORE_CTX_get_current_cert(store)) {
        X509_NAME_oneline(X509_get_issuer_name(certificate), issuer, sizeof issuer);
        X509_NAME_oneline(X509_get_subject_name(certificate), subject, sizeof subject);
    }
    int error = X509_STORE_CTX_get_error(store);
    tls.pendingError = ZKFormatCStringAlloc(
        "-Error with certificate at depth: %i\n  issuer   = %s\n  subject  = %s\n  err %i:%s\n",
        X509_STORE_CTX_get_error_depth(store), issuer, subject, error, X509_verify_cert_error_string(error));
    return result;
}

std::string resolvedPath(std::string_view line)
{
    ZKSocketHost* host = ZKSocketGetHost();
    return host ? host->resolvePath(line) : std::string(line);
}

// Looks at the folder's own entries only, without descending. One ".pem" file that fails to load
// fails the whole folder, while files with other suffixes are passed over.
bool loadFolder(SSL_CTX* context, const std::string& folder)
{
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory(error) || !ZKCStringHasSuffixCaseless(name, ".pem"))
            continue;
        if (!SSL_CTX_load_verify_locations(context, entry.path().c_str(), nullptr))
            return false;
    }
    // A folder that can't be opened gives no entries and leaves the error set, so it does not pass
    // for an empty one.
    return !error;
}

// The setting names certificate files and folders of them, one to a line; without it, the system's roots serve.
bool loadRootCertificates(SSL_CTX* context)
{
    ZKStringRef setting = gZKNetwork.sslCertificates;
    if (!setting || ZKStringIsEmpty(setting)) {
        if (SSL_CTX_set_default_verify_paths(context))
            return true;
        tls.pendingError = "Error loading default CAs";
        return false;
    }
    // Every line must load: the first that is neither a loadable file nor a loadable folder ends
    // the search, and its resolved path goes into the error text.
    for (std::string_view line : ZKCStringSplit(ZKStringGetCString(setting), '\n')) {
        if (line.empty())
            continue;
        std::string path = resolvedPath(line);
        std::error_code error;
        bool loaded = std::filesystem::is_regular_file(path, error) &&
                      SSL_CTX_load_verify_locations(context, path.c_str(), nullptr);
        if (!loaded && std::filesystem::is_directory(path, error))
            loaded = loadFolder(context, path);
        if (!loaded) {
            tls.pendingError = "Error loading CA file and/or directory " + path;
            return false;
        }
    }
    return true;
}

bool createContext(ZKSocket& socket)
{
    if (!tls.isReady) {
        if (!ZKSecurityLibraryInitialize())
            return false;
        tls.isReady = true;
    }
    // Each step of a handshake comes through here again, and the later ones keep the context that
    // the first one made.
    if (socket.tlsContext)
        return true;
    SSL_CTX* context = SSL_CTX_new(TLS_method());
    if (!context)
        return false;
    // The socket owns the context from this point, so that ZKTLSTeardown frees it even when a step
    // below fails.
    socket.tlsContext = context;

    // A peer that drops the connection without closing TLS has still closed it.
    SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // A write may take only part of the bytes and report how many, and a write that is retried may
    // pass the same bytes at another address. Without the second mode OpenSSL rejects a retry from
    // a moved buffer.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (!loadRootCertificates(context))
        return false;
    SSL_CTX_set_verify(context, socket.verify ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, verifyCallback);
    SSL_CTX_set_verify_depth(context, kVerifyDepth);
    return true;
}

enum class Side : bool { Server, Client };

// Makes the connection once and fixes its side. Later handshake steps find it in place and carry
// on from its state, so it must not be replaced midway.
bool createConnection(ZKSocket& socket, Side side)
{
    if (socket.tls)
        return true;
    socket.tls = SSL_new(socket.tlsContext);
    if (!socket.tls)
        return false;
    if (side == Side::Client)
        SSL_set_connect_state(socket.tls);
    else
        SSL_set_accept_state(socket.tls);
    // SSL_set_fd only borrows the descriptor: freeing the connection does not close it.
    return SSL_set_fd(socket.tls, socket.descriptor) == 1;
}

// The expected host, or the host of the socket's name.
std::string peerHost(const ZKSocket& socket)
{
    ZKNameRef source = ZKNameIsEmpty(socket.expectedHost) ? socket.name.get() : socket.expectedHost.get();
    std::string_view text = ZKStringGetCString(ZKNameGetString(source));
    size_t colon = text.find(':');
    // "example.com:443|1" is cut at the colon and "example.com|1" at the bar, both giving
    // "example.com". With neither mark the search answers npos and the whole text is kept.
    return std::string(text.substr(0, colon != std::string_view::npos ? colon : text.find('|')));
}

// Only dotted IPv4 addresses count; other text is treated as a host name.
bool isAddress(const std::string& host)
{
    in_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// A handshake that failed for want of a text still ends the socket with an error.
void noteHandshakeFailure(const ZKSocket& socket)
{
    // A waiting diagnostic or an error in the library's queue says more than the general text
    // would. Peeking leaves the queue's error there for ZKTLSErrorText.
    if (tls.pendingError || ERR_peek_error() != 0)
        return;
    // The connection is null when the context or the connection itself could not be made.
    long result = socket.tls ? SSL_get_verify_result(socket.tls) : X509_V_OK;
    tls.pendingError = result != X509_V_OK ? X509_verify_cert_error_string(result) : "SSL handshake failed";
}

bool failHandshake(ZKSocket& socket)
{
    noteHandshakeFailure(socket);
    errno = EPROTO;
    return false;
}

// A certificate that names the host, or its address, answers the chain's verification result (0 when it verified);
// any other answers the application verification failure.
long ZKTLSHostMatches(ssl_st* connection, const std::string& host)
{
    // This call hands over a reference, which both ways out must free; X509_free accepts null.
    X509* certificate = SSL_get1_peer_certificate(connection);
    if (!certificate || host.empty()) {
        X509_free(certificate);
        return X509_V_ERR_APPLICATION_VERIFICATION;
    }
    // An address is compared with the certificate's IP entries and a name with its host names. The
    // flag turns down wildcards inside a label: "*.example.com" can match, "www*.example.com"
    // can't.
    bool matches = isAddress(host) ? X509_check_ip_asc(certificate, host.c_str(), 0) == 1
                                   : X509_check_host(certificate, host.c_str(), host.size(),
                                                     X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
    X509_free(certificate);
    return matches ? SSL_get_verify_result(connection) : X509_V_ERR_APPLICATION_VERIFICATION;
}

} // namespace

// Runs again for each readiness until the handshake ends. The pending flag is cleared first and
// set again only if this step waits too, so a failure leaves it clear. True therefore covers both
// outcomes, and the flag tells them apart.
bool ZKTLSConnect(ZKSocket& socket)
{
    socket.tlsFlags &= ~kZKTLSClientHandshakePending;
    if (!createContext(socket) || !createConnection(socket, Side::Client))
        return failHandshake(socket);
    std::string host = peerHost(socket);
    // The server learns which host is wanted, and can pick its certificate by it. The extension
    // carries names, not literal addresses.
    if (!isAddress(host))
        SSL_set_tlsext_host_name(socket.tls, host.c_str());

    // SSL_get_error also looks at the thread's error queue, so an error left by earlier work would
    // make a mere wait look like a failure.
    ERR_clear_error();
    int answer = SSL_connect(socket.tls);
    if (answer == 1) {
        // The handshake checks the chain but not whom the certificate names, so the host is
        // compared here. A mismatch returns before kZKTLSFinished is set.
        if (socket.verify) {
            long result = ZKTLSHostMatches(socket.tls, host);
            if (result != X509_V_OK) {
                tls.pendingError = X509_verify_cert_error_string(result);
                errno = EPROTO;
                return false;
            }
        }
        socket.tlsFlags = (socket.tlsFlags & ~kZKTLSHandshakeWantsInput) | kZKTLSFinished;
        return true;
    }
    if (waitsForHandshake(socket, SSL_get_error(socket.tls, answer))) {
        socket.tlsFlags |= kZKTLSClientHandshakePending;
        return true;
    }
    return failHandshake(socket);
}

// The server's counterpart of ZKTLSConnect, resumed in the same way. It compares no host with the
// peer's certificate.
bool ZKTLSAccept(ZKSocket& socket)
{
    socket.tlsFlags &= ~kZKTLSServerHandshakePending;
    if (!createContext(socket) || !createConnection(socket, Side::Server))
        return failHandshake(socket);
    ERR_clear_error();
    int answer = SSL_accept(socket.tls);
    if (answer == 1) {
        socket.tlsFlags = (socket.tlsFlags & ~kZKTLSHandshakeWantsInput) | kZKTLSFinished;
        return true;
    }
    if (waitsForHandshake(socket, SSL_get_error(socket.tls, answer))) {
        socket.tlsFlags |= kZKTLSServerHandshakePending;
        return true;
    }
    return failHandshake(socket);
}

// Only a handshake holds up reads and writes: TLS 1.3 leaves reads waiting for input all the time, and a write must
// go out meanwhile.
ssize_t ZKSocketReadBytes(ZKSocket& socket, void* destination, size_t count)
{
    if (!socket.secure)
        return read(socket.descriptor, destination, count);
    socket.tlsFlags &= ~kZKTLSReadRetry;
    if (isHandshaking(socket.tlsFlags)) {
        bool going = socket.tlsFlags & kZKTLSClientHandshakePending ? ZKTLSConnect(socket) : ZKTLSAccept(socket);
        // Stands for a handshake that still waits. One that finished in this step falls through
        // and reads at once; one that failed keeps the EPROTO set by failHandshake.
        if (going)
            errno = EAGAIN;
        if (!going || isHandshaking(socket.tlsFlags))
            return -1;
    }
    if (!socket.tls)
        return 0;
    ERR_clear_error();
    // SSL_read counts in int, so a larger request is cut to 2147483647 bytes and the caller sees a
    // short read.
    int answer = SSL_read(socket.tls, destination, static_cast<int>(std::min<size_t>(count, INT32_MAX)));
    if (answer > 0)
        return answer;
    int code = SSL_get_error(socket.tls, answer);
    // The peer's closing alert ends the stream. Because createContext ignores an unexpected end, a
    // connection dropped without that alert is reported the same way.
    if (code == SSL_ERROR_ZERO_RETURN || (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0))
        return 0;
    if (wantsMore(code)) {
        socket.tlsFlags |= kZKTLSReadRetry;
        errno = EAGAIN;
    } else if (errno == 0 || errno == EAGAIN) {
        // A stale EAGAIN would send the caller back to wait on a connection that has failed. Other
        // values, such as ECONNRESET, pass through.
        errno = EPROTO;
    }
    return -1;
}

ssize_t ZKSocketWriteBytes(ZKSocket& socket, const void* source, size_t count)
{
    if (!socket.secure)
        return send(socket.descriptor, source, count, MSG_NOSIGNAL);
    socket.tlsFlags &= ~kZKTLSWriteRetry;
    if (isHandshaking(socket.tlsFlags)) {
        bool going = socket.tlsFlags & kZKTLSClientHandshakePending ? ZKTLSConnect(socket) : ZKTLSAccept(socket);
        // A failed handshake shows as EPIPE here, replacing the EPROTO that the handshake set, so
        // writers see one error for a broken connection.
        errno = going ? EAGAIN : EPIPE;
        if (!going || isHandshaking(socket.tlsFlags))
            return -1;
    }
    // An empty write stops here, since SSL_write leaves its behaviour for zero bytes undefined.
    if (!socket.tls || count == 0)
        return 0;
    ERR_clear_error();
    int answer = SSL_write(socket.tls, source, static_cast<int>(std::min<size_t>(count, INT32_MAX)));
    if (answer > 0)
        return answer;
    if (wantsMore(SSL_get_error(socket.tls, answer))) {
        socket.tlsFlags |= kZKTLSWriteRetry;
        errno = EAGAIN;
    } else {
        errno = EPIPE;
    }
    return -1;
}

// Each call uses up what it reports: the waiting text is moved out, and ERR_get_error takes the
// oldest error off the queue. A second call may thus answer another error or none.
std::optional<std::string> ZKTLSErrorText()
{
    if (!tls.isReady)
        return "cannot load SSL library";
    if (tls.pendingError)
        return std::exchange(tls.pendingError, std::nullopt);
    unsigned long code = ERR_get_error();
    if (code == 0)
        return std::nullopt;
    char buffer[kErrorBufferSize];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return std::string(buffer);
}

// Call this before closing the descriptor, since the closing alert is written through it. The
// alert is sent only after a finished handshake, and the peer's own is not waited for. Null
// pointers and zeroed flags make a second call harmless.
void ZKTLSTeardown(ZKSocket& socket)
{
    if (socket.tls) {
        if (socket.tlsFlags & kZKTLSFinished)
            SSL_shutdown(socket.tls);
        else
            SSL_clear(socket.tls);
        SSL_free(socket.tls);
        socket.tls = nullptr;
    }
    if (socket.tlsContext) {
        SSL_CTX_free(socket.tlsContext);
        socket.tlsContext = nullptr;
    }
    socket.tlsFlags = 0;
}
