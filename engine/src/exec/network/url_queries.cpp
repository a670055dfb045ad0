// What the script's URL library knows about its URLs and proxies, and the system's name servers.
#include "exec/network/url_messages.h"

#include "exec/network/proxy_script_helpers.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/url_containers.h"
#include "lang/variable.h"
#include "net/resolver.h"
#include "net/url_loader.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "runloop/script_environment.h"
#include "support/names.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <netdb.h>

namespace {

// Kept from the last call that gave a script until the next one.
[[clang::no_destroy]] std::unique_ptr<ZKScriptEnvironment> gProxyEnvironment;

// The value is what the library leaves in the result; what an earlier statement left there never stands in for it.
// When no library answers, the platform's loader does.
void askLibrary(ZKExecutionContext& context, ZKNameRef message, ZKParameter* parameters, ZKStringRef& result,
                const std::function<std::string()>& loaderAnswer)
{
    ZKResultClear();
    const ZKURLRequest request = ZKURLSendToLibrary(context, message, parameters, ZKURLDefaultStack::Kept);
    if (request == ZKURLRequest::Failed)
        return;
    if (request == ZKURLRequest::Unanswered) {
        result = ZKStringFromNative(loaderAnswer()).release();
        context.check(result != nullptr);
        return;
    }
    ZKRef<ZKValueRef> value = gZKScript.result->copyValue();
    if (!value || !context.convertToString(value.get(), ZKOut(result)))
        result = ZKRetain(kZKEmptyString).release();
}

std::optional<std::string> dottedText(const sockaddr_in& address)
{
    char dotted[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof dotted))
        return std::nullopt;
    return dotted;
}

// The script waits for the answer, so the lookup is made here and now. Secure mode withholds the lookup as it does
// hostNameToAddress's, and the script hears of a name that is not found.
std::optional<std::string> resolveForScript(const std::vector<std::string>& arguments)
{
    addrinfo* found = nullptr;
    if (arguments.size() != 1 || !ZKSecureModeCanAccessNetwork() ||
        !ZKResolveHostSync(arguments.front().c_str(), nullptr, SOCK_STREAM, found))
        return std::nullopt;
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
    if (!found->ai_addr || found->ai_family != AF_INET)
        return std::nullopt;
    return dottedText(*reinterpret_cast<const sockaddr_in*>(found->ai_addr));
}

// The first address that is not the loopback's.
std::optional<std::string> ownAddressForScript(const std::vector<std::string>& arguments)
{
    ZKRef<ZKStringRef> lines;
    if (!arguments.empty() || !ZKServicesListNetworkAddresses(lines.out()))
        return std::nullopt;
    std::string text = ZKStringToStdNative(lines);
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && !line.starts_with("127."))
            return line;
        start = end + 1;
    }
    return std::nullopt;
}

std::unique_ptr<ZKScriptEnvironment> makeProxyEnvironment(ZKStringRef script)
{
    std::unique_ptr<ZKScriptEnvironment> environment(
        gZKDisplay ? gZKDisplay->createScriptEnvironment(ZKSTR("javascript")) : nullptr);
    if (!environment || !environment->define("__dnsResolve", resolveForScript) ||
        !environment->define("__myIpAddress", ownAddressForScript) ||
        !environment->run(kZKProxyScriptHelpers + ZKStringToStdUTF8(script)))
        return nullptr;
    return environment;
}

} // namespace

void ZKNetworkEvalCachedUrls(ZKExecutionContext& context, ZKStringRef& result)
{
    askLibrary(context, kZKNameGetCachedURLs, nullptr, result, ZKURLLoaderCachedURLs);
}

void ZKNetworkEvalUrlStatus(ZKExecutionContext& context, ZKStringRef url, ZKStringRef& result)
{
    askLibrary(context, kZKNameGetURLStatus, ZKParameterList{url}, result,
               [&] { return ZKURLLoaderStatus(ZKStringToStdNative(url)); });
}

void ZKNetworkEvalDNSServers(ZKExecutionContext& context, ZKStringRef& result)
{
    if (!context.ensureNetworkAccess())
        return;
    if (!ZKServicesGetDnsServers(result))
        result = ZKRetain(kZKEmptyString).release();
}

void ZKNetworkEvalHTTPProxyForURL(ZKExecutionContext& context, ZKStringRef url, ZKStringRef host, ZKStringRef& result)
{
    std::optional<std::string> proxy;
    if (gProxyEnvironment)
        proxy = gProxyEnvironment->call("__FindProxyForURL", {ZKStringToStdUTF8(url), ZKStringToStdUTF8(host)});
    result = ZKStringFromUTF8(proxy.value_or("")).release();
    context.check(result != nullptr);
}

void ZKNetworkEvalHTTPProxyForURLWithPAC(ZKExecutionContext& context, ZKStringRef url, ZKStringRef host,
                                         ZKStringRef script, ZKStringRef& result)
{
    gProxyEnvironment.reset();
    if (!ZKStringIsEmpty(script))
        gProxyEnvironment = makeProxyEnvironment(script);
    ZKNetworkEvalHTTPProxyForURL(context, url, host, result);
}
