// The accept command, listening for connections or datagrams on a port, and the openSockets.
#include "exec/network/addresses.h"
#include "exec/network/sockets.h"
#include "exec/network/url_messages.h"
#include "foundation/string.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

#include <array>

namespace {

// Words that may stand before the port and before the message, and say nothing.
constexpr std::array kPortWords = {"connections", "on", "port"};
// At most one of these is skipped before the message, whereas the port words may follow one
// another.
constexpr std::array kMessageWords = {"message", "callback", "keyword", "empty", "new"};

// Skips one word at most and tells whether it did. The words are tried in the order of the array,
// so a run of several needs repeated calls.
template <size_t N>
bool skipAny(ZKScriptPoint& point, const std::array<const char*, N>& words)
{
    for (const char* word : words) {
        if (point.skip(word))
            return true;
    }
    return false;
}

class ZKAccept final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        m_isSecure = point.skip("secure");
        // After "secure" the datagram words are not looked for, so the two flags are never both
        // true, and exec and compile may test them in any order.
        m_isDatagram = !m_isSecure && (point.skip("datagram") || point.skip("datagrams"));
        // Runs as many passes as there are words, each skipping one at most, so the words may come
        // in any order. "connections on port 8080" uses all three passes and "port 8080" only the
        // first; a pass that finds nothing does no harm.
        for (size_t word = 0; word < kPortWords.size(); ++word)
            skipAny(point, kPortWords);
        if (!parseOperand(point, m_port, ZKParseError::AcceptBadExpression))
            return false;
        point.skip(ZKRepeatWord::With);
        skipAny(point, kMessageWords);
        if (!parseOperand(point, m_message, ZKParseError::AcceptBadExpression))
            return false;
        // The first "with", before the message, is optional filler. This second one must be
        // followed by the verification word, or the statement fails to parse.
        if (point.skip(ZKRepeatWord::With)) {
            if (!point.skip(ZKSslWord::Verification))
                return point.fail(ZKParseError::OpenBadMessage);
            m_verify = true;
        } else if (point.skipToken(kZKTableSugar, ZKKeywordKind::Preposition) && point.skip(ZKSslWord::Verification)) {
            m_verify = false;
        }
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        uint32_t port = 0;
        ZKRef<ZKNameRef> message;
        // The port is evaluated before the message, and if either fails nothing starts to listen.
        if (!context.evalExprAsUnsignedInteger(m_port, ZKExecError::AcceptBadExpression, port) ||
            !context.evalExprAsName(m_message, ZKExecError::AcceptBadExpression, message))
            return;
        auto port16 = static_cast<uint16_t>(port);
        if (m_isDatagram)
            return ZKNetworkExecAcceptDatagramConnectionsOnPort(context, port16, message);
        // Only the secure call receives m_verify; in the other forms the clause is parsed but has
        // no effect.
        if (m_isSecure)
            return ZKNetworkExecAcceptSecureConnectionsOnPort(context, port16, message, m_verify);
        ZKNetworkExecAcceptConnectionsOnPort(context, port16, message);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_isDatagram)
            return trace(log, "Network.AcceptDatagramConnectionsOnPort", {m_port, m_message});
        if (m_isSecure)
            return trace(log, "Network.AcceptSecureConnectionsOnPort", {m_port, m_message, m_verify});
        trace(log, "Network.AcceptConnectionsOnPort", {m_port, m_message});
    }

private:
    ZKExpressionPtr m_port;
    ZKExpressionPtr m_message;
    bool m_isSecure = false;
    bool m_isDatagram = false;
    // Stays false unless the script asks for verification.
    bool m_verify = false;
};

// hostNameToAddress(host [, message])
class ZKHostNameToAddressFunction final : public ZKFunction {
public:
    // The message is optional, and m_message stays null without it.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override
    {
        return parseOneOrTwoArguments(point, m_host, m_message, prefix) ||
               point.fail(ZKParseError::HostNameToAddressBadName);
    }

    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKStringRef> host, addresses;
        ZKRef<ZKNameRef> message;
        // The message is evaluated only if it was written. Otherwise its reference stays null,
        // which is why the test below checks for null before it asks whether the name is empty.
        if (!context.evalExprAsString(m_host, ZKExecError::HostNameToAddressBadName, host) ||
            (m_message && !context.evalExprAsName(m_message, ZKExecError::OpenBadMessage, message)))
            return;
        // An empty message is no message: the addresses are looked up at once.
        if (message && !ZKNameIsEmpty(message))
            ZKNetworkEvalHostNameToAddressWithMessage(context, host, message, addresses.out());
        else
            ZKNetworkEvalHostNameToAddress(context, host, addresses.out());
        // With no addresses the result is left untouched. Otherwise the reference is moved into
        // it, so the local one must not be used afterwards.
        if (addresses)
            result.set(std::move(addresses));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // A missing message is traced as the empty name, which matches eval, where both lead to
        // the plain lookup.
        trace(log, "Network.HostNameToAddress", {m_host, {m_message, ZKTraceEntry(kZKEmptyName)}});
    }

private:
    ZKExpressionPtr m_host;
    ZKExpressionPtr m_message;
};

// httpProxyForURL(url, host [, script]): with a script, that script answers from now on.
class ZKHTTPProxyForURLFunction final : public ZKFunction {
public:
    bool parse(ZKScriptPoint& point, ZKThePrefix) override
    {
        return parseTwoOrThreeArguments(point, m_url, m_host, m_script) ||
               point.fail(ZKParseError::AliasReferenceBadExpression);
    }

    // Evaluates the URL, the host and then the script, stopping at the first failure, and sets the
    // result only if a proxy string came back.
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        // No message names this function's arguments.
        constexpr ZKExecError kUnnamed{};
        ZKRef<ZKStringRef> url, host, script, proxy;
        if (!context.evalExprAsString(m_url, kUnnamed, url) || !context.evalExprAsString(m_host, kUnnamed, host) ||
            !context.evalOptionalExprAsString(m_script, kZKEmptyString, kUnnamed, script))
            return;
        // The presence of the third argument decides, not its value, so a script that evaluates to
        // nothing still takes this branch. hostNameToAddress differs: there an empty message
        // counts as none.
        if (m_script)
            ZKNetworkEvalHTTPProxyForURLWithPAC(context, url, host, script, proxy.out());
        else
            ZKNetworkEvalHTTPProxyForURL(context, url, host, proxy.out());
        if (proxy)
            result.set(std::move(proxy));
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // Uses the same test as eval, so the trace names the call that would run.
        if (m_script)
            trace(log, "Network.HTTPProxyForURLWithPAC", {m_url, m_host, m_script});
        else
            trace(log, "Network.HTTPProxyForURL", {m_url, m_host});
    }

private:
    ZKExpressionPtr m_url;
    ZKExpressionPtr m_host;
    ZKExpressionPtr m_script;
};

} // namespace

// Adds one command and the network functions. Those with no argument or one use the shared nodes;
// only the two with optional arguments have classes above.
void ZKRegisterSocketSyntax(ZKSyntaxRegistry& registry)
{
    registry.command<ZKAccept>(ZKCommandCode::Accept);
    using enum ZKFunctionCode;
    registry.function<ZKNullaryEvalFunction<ZKNetworkEvalOpenSockets, "Network.OpenSockets">>(OpenSockets);
    registry.function<ZKNullaryEvalFunction<ZKNetworkEvalHostName, "Network.HostName">>(HostName);
    // The parse error covers a missing or malformed argument, and the exec error one that cannot
    // be evaluated.
    registry.function<ZKUnaryEvalFunction<ZKNetworkEvalHostAddress, "Network.HostAddress",
                                          ZKParseError::HostAddressBadSocket, ZKExecError::HostAddressBadSocket>>(
        HostAddress);
    registry.function<ZKUnaryEvalFunction<ZKNetworkEvalPeerAddress, "Network.PeerAddress",
                                          ZKParseError::PeerAddressBadSocket, ZKExecError::PeerAddressBadSocket>>(
        PeerAddress);
    registry.function<
        ZKUnaryEvalFunction<ZKNetworkEvalHostAddressToName, "Network.HostAddressToName",
                            ZKParseError::HostAddressToNameBadAddress, ZKExecError::HostAddressToNameBadAddress>>(
        HostAddressToName);
    registry.function<ZKHostNameToAddressFunction>(HostNameToAddress);
    registry.function<ZKHTTPProxyForURLFunction>(HttpProxyForUrl);
    registry.function<ZKNullaryEvalFunction<ZKNetworkEvalDNSServers, "Network.DNSServers">>(DnsServers);
    registry.function<ZKNullaryEvalFunction<ZKNetworkEvalCachedUrls, "Network.CachedUrls">>(CachedUrls);
    registry.function<ZKUnaryEvalFunction<ZKNetworkEvalUrlStatus, "Network.UrlStatus", ZKParseError::UrlStatusBadUrl,
                                          ZKExecError::UrlStatusBadUrl>>(UrlStatus);
}
