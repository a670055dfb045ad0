// The URL commands that the engine does not carry out itself: each becomes a message to the script's URL library, along
// the message path of the object whose script runs.
#include "exec/network/url_messages.h"

#include "exec/files/file_system.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/url_containers.h"
#include "lang/url_loading.h"
#include "lang/variable.h"
#include "net/url_loader.h"
#include "object/object.h"
#include "support/names.h"
#include "support/result.h"
#include "system/absent_services.h"

#include <cstring>

namespace {

// What follows the scheme, when the URL has it and names something after it.
ZKRef<ZKStringRef> localPath(ZKStringRef url, const char* scheme)
{
    ZKRef<ZKStringRef> path;
    const auto length = static_cast<uint32_t>(std::strlen(scheme));
    if (ZKStringGetLength(url) > length && ZKStringBeginsWithCString(url, scheme, kZKStringOptionCompareCaseless))
        ZKStringCopySubstring(url, {length, kZKIndexMax}, path.out());
    return path;
}

// The platform's loader takes what no library answers, when it knows the scheme.
bool leftToLoader(ZKURLRequest request, ZKStringRef url)
{
    return request == ZKURLRequest::Unanswered && ZKURLLoaderTakes(url);
}

} // namespace

void ZKNetworkExecLoadUrl(ZKExecutionContext& context, ZKStringRef url, ZKNameRef message)
{
    // Only post and delete test the URL first; the library may take any text to load.
    const ZKURLRequest request = ZKURLSendToLibrary(
        context, kZKNameLoadURL, ZKParameterList{url, message ? message : kZKEmptyName}, ZKURLDefaultStack::Changed);
    if (!leftToLoader(request, url) || !context.ensureNetworkAccess())
        return;
    ZKResultClear();
    const bool hasMessage = message && !ZKStringIsEmpty(ZKNameGetString(message));
    ZKURLLoaderLoad(ZKStringToStdNative(url), ZKObjectHandle(context.object()), hasMessage ? message : nullptr);
}

void ZKNetworkExecUnloadUrl(ZKExecutionContext& context, ZKStringRef url)
{
    const ZKURLRequest request =
        ZKURLSendToLibrary(context, kZKNameUnloadURL, ZKParameterList{url}, ZKURLDefaultStack::Kept);
    if (leftToLoader(request, url)) {
        ZKResultClear();
        ZKURLLoaderUnload(ZKStringToStdNative(url));
    }
}

void ZKNetworkExecPostToUrl(ZKExecutionContext& context, ZKValueRef data, ZKStringRef url)
{
    const ZKURLRequest request =
        ZKURLAskLibrary(context, url, kZKNamePostURL, ZKParameterList{data, url}, ZKURLDefaultStack::Kept);
    if (request == ZKURLRequest::Invalid || request == ZKURLRequest::Failed)
        return;
    if (leftToLoader(request, url)) {
        if (!ZKURLSendWithLoader(context, ZKURLMethod::Post, url, data))
            return;
    } else if (request == ZKURLRequest::Unanswered) {
        ZKResultSetText(kZKURLUnanswered);
    }
    ZKRef<ZKValueRef> response = gZKScript.urlResult->copyValue();
    context.setIt(response.getOr(kZKEmptyString));
}

void ZKNetworkExecDeleteUrl(ZKExecutionContext& context, ZKStringRef url)
{
    ZKRef<ZKStringRef> path = localPath(url, "file:");
    if (!path)
        path = localPath(url, "binfile:");
    if (path)
        return ZKFilesExecDeleteFile(context, path);
    if (ZKRef<ZKStringRef> file = localPath(url, "resfile:")) {
        // The gate comes first, so that secure mode refuses what this platform could not do anyway.
        if (context.ensureDiskAccess())
            ZKServicesSaveResourceFork(file, kZKEmptyData);
        return;
    }
    const ZKURLRequest request = ZKURLAskLibrary(context, url, kZKNameDeleteURL, ZKParameterList{url},
                                                 ZKURLDefaultStack::Kept, ZKURLMessageLock::Lifted);
    if (leftToLoader(request, url))
        ZKURLSendWithLoader(context, ZKURLMethod::Delete, url, kZKEmptyData);
}
