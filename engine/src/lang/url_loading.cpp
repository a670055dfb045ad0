// Sending the URL commands' http, https and ftp requests through the platform's URL loader.
#include "lang/url_loading.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "net/url_loader.h"
#include "support/result.h"

#include <string>

namespace {

// The response, or null with the failure in the result.
ZKRef<ZKValueRef> transfer(ZKURLMethod method, ZKStringRef url, std::string body)
{
    ZKRef<ZKDataRef> response;
    std::string failure;
    if (!ZKURLLoaderPerform(method, ZKStringToStdNative(url), std::move(body), response, failure)) {
        ZKResultSetText(failure);
        return nullptr;
    }
    ZKResultClear();
    return response;
}

} // namespace

bool ZKURLLoaderTakes(ZKStringRef url)
{
    return ZKURLLoaderHandles(ZKStringToStdNative(url));
}

ZKRef<ZKValueRef> ZKURLFetchWithLoader(ZKExecutionContext& context, ZKStringRef url)
{
    if (!context.ensureNetworkAccess())
        return nullptr;
    if (ZKRef<ZKDataRef> cached = ZKURLLoaderCachedContents(ZKStringToStdNative(url))) {
        ZKResultClear();
        return cached;
    }
    return transfer(ZKURLMethod::Get, url, {});
}

ZKRef<ZKValueRef> ZKURLSendWithLoader(ZKExecutionContext& context, ZKURLMethod method, ZKStringRef url, ZKValueRef body)
{
    ZKRef<ZKDataRef> bytes;
    if (!context.ensureNetworkAccess() || !context.check(context.convertToData(body, bytes.out())))
        return nullptr;
    const std::string_view chars = ZKDataGetChars(bytes.get());
    ZKRef<ZKValueRef> response = transfer(method, url, std::string(chars));
    if (!response)
        response = ZKRef<ZKValueRef>::retain(kZKEmptyData);
    // The server's answer is the urlResponse, as a library's would be.
    gZKScript.urlResult->setValue(response.get());
    return response;
}
