/*
 * Runs URL requests through the platform's loader and returns the response bytes as a data value.
 * Fetching and sending both ask for network access first and then share one transfer step, which
 * clears the result on success or leaves the failure text there. Only a fetch looks in the
 * loader's cache.
 */
#include "exec/network/url_loading.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "net/url_loader.h"
#include "support/result.h"

#include <string>

namespace {

ZKRef<ZKValueRef> dataOf(const std::string& bytes)
{
    ZKRef<ZKDataRef> data;
    if (!ZKDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()))
        return nullptr;
    return data;
}

// The response, or null with the failure in the result.
ZKRef<ZKValueRef> transfer(ZKExecutionContext& context, ZKURLMethod method, ZKStringRef url, std::string body)
{
    std::string response;
    std::string failure;
    if (!ZKURLLoaderPerform(method, ZKStringToStdNative(url), std::move(body), response, failure)) {
        ZKResultSetText(failure);
        return nullptr;
    }
    ZKResultClear();
    ZKRef<ZKValueRef> contents = dataOf(response);
    context.check(contents != nullptr);
    return contents;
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
    // The access check comes first, so contents already cached are withheld too when access is
    // refused.
    if (ZKRef<ZKDataRef> cached = ZKURLLoaderCachedContents(ZKStringToStdNative(url))) {
        ZKResultClear();
        return cached;
    }
    return transfer(context, ZKURLMethod::Get, url, {});
}

ZKRef<ZKValueRef> ZKURLSendWithLoader(ZKExecutionContext& context, ZKURLMethod method, ZKStringRef url, ZKValueRef body)
{
    ZKRef<ZKDataRef> bytes;
    if (!context.ensureNetworkAccess() || !context.check(context.convertToData(body, bytes.out())))
        return nullptr;
    const std::string_view chars = ZKDataGetChars(bytes.get());
    ZKRef<ZKValueRef> response = transfer(context, method, url, std::string(chars));
    // A failed transfer becomes empty data with its failure text still in the result, so null
    // tells the caller that access was refused or the body did not convert.
    return response ? response : ZKRef<ZKValueRef>::retain(kZKEmptyData);
}
