/*
 * Reads and writes the contents of a URL by its scheme. The "file:", "binfile:" and "resfile:"
 * schemes go straight to the system services, as text, binary data and resource forks. Any other
 * URL becomes a message to the context's current object, and a get takes its answer from the
 * script state's urlResult. Text without a scheme sends nothing and leaves a reason in the result.
 */
#include "net/url_containers.h"

#include "foundation/scope_guard.h"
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

namespace {

// What follows the scheme; null when the URL has another.
ZKRef<ZKStringRef> pathAfter(const char* scheme, ZKStringRef url)
{
    ZKRef<ZKStringRef> path;
    // The scheme matches in any case, and the rest of the string is the path: "FILE:/tmp/a" with
    // "file:" skips 5 characters and gives "/tmp/a".
    if (ZKStringBeginsWithCString(url, scheme, kZKStringOptionCompareCaseless))
        ZKStringCopySubstring(url, {static_cast<uint32_t>(std::strlen(scheme)), kZKIndexMax}, path.out());
    return path;
}

// Answers false, with the reason in the result, for what is no URL.
bool askLibrary(ZKExecutionContext& context, ZKStringRef url, ZKNameRef message, ZKParameter* parameters,
                bool changeDefault)
{
    if (!ZKCharSpan(url).hasURLScheme()) {
        ZKRef<ZKStringRef> reason;
        if (ZKStringFormat(reason.out(), "invalid URL: %@", url))
            ZKResultSetValue(reason);
        return false;
    }
    ZKScopedValue unlocked(gZKMessages.lockMessages, false);
    // True means only that the text was a URL. It is also the answer when there is no object to
    // ask, and when the handler fails, which marks the context as failed.
    if (context.object() &&
        context.object()->sendMessage(message, parameters, changeDefault, true) == ZKExecStatus::Error)
        context.fail();
    return true;
}

ZKRef<ZKValueRef> fetch(ZKExecutionContext& context, ZKStringRef url)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKDataRef> data;
    // A scheme with nothing after it does not count as a local file here, so a bare "file:" goes
    // on to the message.
    if (ZKRef<ZKStringRef> path = pathAfter("file:", url); !ZKStringIsEmpty(path))
        ZKServicesReadTextFile(path, text.out());
    else if (path = pathAfter("binfile:", url); !ZKStringIsEmpty(path))
        ZKServicesReadBinaryFile(path, data.out());
    else if (path = pathAfter("resfile:", url); !ZKStringIsEmpty(path))
        ZKServicesLoadResourceFork(path, text.out());
    else if (askLibrary(context, url, kZKNameGetURL, ZKParameterList{url}, true) && !gZKScript.urlResult->isUnset())
        return gZKScript.urlResult->copyValue();
    // At most one of the two is set. When both are null the caller puts the empty string in their
    // place.
    return data ? ZKRef<ZKValueRef>(data) : ZKRef<ZKValueRef>(text);
}

} // namespace

void ZKURLGetContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef& contents)
{
    // The caller receives a reference of its own and must release it.
    contents = ZKValueRetain(fetch(context, url).getOr(kZKEmptyString));
}

void ZKURLPutContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef contents)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKDataRef> data;
    if (ZKRef<ZKStringRef> path = pathAfter("file:", url)) {
        // The conversion comes first in each branch, so contents that can't be converted never
        // reach the service. Text files take a string; binary files and resource forks take data.
        if (context.check(context.convertToString(contents, text)))
            ZKServicesWriteTextFile(path, text);
    } else if ((path = pathAfter("binfile:", url))) {
        if (context.check(context.convertToData(contents, data)))
            ZKServicesWriteBinaryFile(path, data);
    } else if ((path = pathAfter("resfile:", url))) {
        if (context.check(context.convertToData(contents, data)))
            ZKServicesSaveResourceFork(path, data);
    } else {
        // The handler gets the contents first and the URL second. The answer is dropped, as a
        // refused URL has already left its reason in the result.
        askLibrary(context, url, kZKNamePutURL, ZKParameterList{contents, url}, false);
    }
}
