// URLs as containers: local files are read and written here, and other schemes go to the script's URL library.
#include "lang/url_containers.h"

#include "lang/url_loading.h"

#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "object/object.h"
#include "support/char_span.h"
#include "support/names.h"
#include "support/result.h"
#include "system/absent_services.h"
#include "system/services.h"

#include <cstring>
#include <optional>

namespace {

// What follows the scheme; null when the URL has another.
ZKRef<ZKStringRef> pathAfter(const char* scheme, ZKStringRef url)
{
    // The scheme is matched in any case: "FILE:/a/b" gives "/a/b". A URL that is the scheme alone
    // gives the empty string and not null, a difference that reading and writing treat
    // differently.
    ZKRef<ZKStringRef> path;
    if (ZKStringBeginsWithCString(url, scheme, kZKStringOptionCompareCaseless))
        ZKStringCopySubstring(url, {static_cast<uint32_t>(std::strlen(scheme)), kZKIndexMax}, path.out());
    return path;
}

// What no library answered is no response: an answer that an earlier request left must not stand for it. The
// platform's loader fetches what the library leaves, when it knows the scheme.
ZKRef<ZKValueRef> fetchFromLibrary(ZKExecutionContext& context, ZKStringRef url)
{
    gZKScript.urlResult->clear();
    const ZKURLRequest request =
        ZKURLAskLibrary(context, url, kZKNameGetURL, ZKParameterList{url}, ZKURLDefaultStack::Changed,
                        ZKURLMessageLock::Lifted, ZKURLForm::SchemeOrWord);
    // The handler hands over its data in the URL result variable, not as a return value, so an
    // answer counts only if that variable has been set.
    if (request == ZKURLRequest::Answered && !gZKScript.urlResult->isUnset())
        return gZKScript.urlResult->copyValue();
    // An invalid URL, a failed handler and an answer that set no result all stop here. The
    // platform's loader is asked only when no handler took the message.
    if (request != ZKURLRequest::Unanswered)
        return nullptr;
    if (ZKURLLoaderTakes(url))
        return ZKURLFetchWithLoader(context, url);
    ZKResultSetText(kZKURLUnanswered);
    return nullptr;
}

// The schemes are tried in turn, and what matches none of them goes to the library. Null means
// that nothing was read, which the caller turns into the empty string.
ZKRef<ZKValueRef> fetch(ZKExecutionContext& context, ZKStringRef url)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKDataRef> data;
    // Null and the empty path are treated alike, so a bare "file:" is not read as a file but falls
    // through to the library. The variable stays in scope for the branches that follow, which
    // reuse it.
    if (ZKRef<ZKStringRef> path = pathAfter("file:", url); !ZKStringIsEmpty(path))
        ZKServicesReadTextFile(path, text.out());
    else if (path = pathAfter("binfile:", url); !ZKStringIsEmpty(path))
        ZKServicesReadBinaryFile(path, data.out());
    else if (path = pathAfter("resfile:", url); !ZKStringIsEmpty(path))
        ZKServicesLoadResourceFork(path, text.out());
    else if (ZKRef<ZKValueRef> fetched = fetchFromLibrary(context, url))
        return fetched;
    // Only the binfile branch fills `data`. If the reading failed, both are null and so is the
    // answer.
    return data ? ZKRef<ZKValueRef>(data) : ZKRef<ZKValueRef>(text);
}

} // namespace

ZKURLRequest ZKURLAskLibrary(ZKExecutionContext& context, ZKStringRef url, ZKNameRef message, ZKParameter* parameters,
                             ZKURLDefaultStack defaultStack, ZKURLMessageLock lock, ZKURLForm form)
{
    const ZKCharSpan text(url);
    // The looser test admits a word without a scheme and is used for reading and writing contents.
    // The stricter one is the default for other messages.
    if (form == ZKURLForm::Scheme ? !text.hasURLScheme() : !text.couldBeURL()) {
        ZKRef<ZKStringRef> reason;
        if (ZKStringFormat(reason.out(), "invalid URL: %@", url))
            ZKResultSetValue(reason);
        // The context has not failed here: the script goes on and finds the reason in the result.
        return ZKURLRequest::Invalid;
    }
    return ZKURLSendToLibrary(context, message, parameters, defaultStack, lock);
}

ZKURLRequest ZKURLSendToLibrary(ZKExecutionContext& context, ZKNameRef message, ZKParameter* parameters,
                                ZKURLDefaultStack defaultStack, ZKURLMessageLock lock)
{
    const bool changeDefault = defaultStack == ZKURLDefaultStack::Changed;
    // The unlock lasts as long as this object, so it is declared outside the condition to cover
    // the sending below. Messages are locked again on every way out.
    std::optional<ZKScopedMessageUnlock> unlocked;
    if (lock == ZKURLMessageLock::Lifted)
        unlocked.emplace();
    // Without a running object there is no message path to send along, which counts as nobody
    // having answered.
    if (!context.object())
        return ZKURLRequest::Unanswered;
    // A handler that passes the message on counts as not having answered, so the caller may still
    // try the loader. Statuses not named here count as an answer.
    switch (context.object()->sendMessage(message, parameters, {.changeDefault = changeDefault, .send = true})) {
    case ZKExecStatus::Error:
        context.fail();
        return ZKURLRequest::Failed;
    case ZKExecStatus::Pass:
    case ZKExecStatus::PassToTop:
    case ZKExecStatus::NotHandled:
    case ZKExecStatus::NotFound:
        return ZKURLRequest::Unanswered;
    default:
        return ZKURLRequest::Answered;
    }
}

void ZKURLGetContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef& contents)
{
    // The caller receives a reference of its own and has to release it. The retain comes before
    // the temporary from fetch gives up its hold at the end of the statement.
    contents = ZKValueRetain(fetch(context, url).getOr(kZKEmptyString));
}

void ZKURLPutContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef contents)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKDataRef> data;
    // Only null is tested here, so a bare "file:" is handled as a file with an empty path and does
    // not reach the library as it does when read.
    if (ZKRef<ZKStringRef> path = pathAfter("file:", url)) {
        // The contents are converted before the file is touched. If that fails, the context fails
        // and nothing is written.
        if (context.check(context.convertToString(contents, text)))
            ZKServicesWriteTextFile(path, text);
    } else if ((path = pathAfter("binfile:", url))) {
        if (context.check(context.convertToData(contents, data)))
            ZKServicesWriteBinaryFile(path, data);
    } else if ((path = pathAfter("resfile:", url))) {
        if (context.check(context.convertToData(contents, data)))
            ZKServicesSaveResourceFork(path, data);
    } else {
        // The handler gets the contents first and the URL second. The default stack stays as it
        // is, whereas reading changes it.
        const ZKURLRequest request =
            ZKURLAskLibrary(context, url, kZKNamePutURL, ZKParameterList{contents, url}, ZKURLDefaultStack::Kept,
                            ZKURLMessageLock::Lifted, ZKURLForm::SchemeOrWord);
        // The response is not needed here, as the loader also leaves it in the URL result
        // variable.
        if (request == ZKURLRequest::Unanswered && ZKURLLoaderTakes(url))
            ZKURLSendWithLoader(context, ZKURLMethod::Put, url, contents);
    }
}
