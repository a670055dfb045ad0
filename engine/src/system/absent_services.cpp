// Services of other platforms, which scripts can ask for and this one does not have: resource forks, Apple events,
// scripting components, process types and the registry.
#include "system/absent_services.h"

#include "foundation/string.h"
#include "support/result.h"
#include "support/secure_mode.h"

namespace {

bool refuseInto(ZKStringRef& answer)
{
    return ZKStringCopy(ZKSTR("not supported"), answer);
}

bool refuse()
{
    ZKResultSetValue(ZKSTR("not supported"));
    return true;
}

bool answerEmpty(ZKStringRef& text)
{
    return ZKStringCopy(kZKEmptyString, text);
}

// A "resfile:" URL is a file like any other to secure mode, which refuses it as it refuses "file:" ones.
bool refuseResourceFork()
{
    if (ZKSecureModeCanAccessDisk())
        return refuse();
    ZKResultSetText("can't open file");
    return true;
}

} // namespace

bool ZKServicesSetResource(ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef,
                           ZKStringRef& answer)
{
    return refuseInto(answer);
}

bool ZKServicesGetResource(ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef& value, ZKStringRef& answer)
{
    return answerEmpty(value) && refuseInto(answer);
}

bool ZKServicesListResources(ZKStringRef, ZKStringRef, ZKStringRef& list, ZKStringRef& answer)
{
    return answerEmpty(list) && refuseInto(answer);
}

bool ZKServicesCopyResource(ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef& answer)
{
    return refuseInto(answer);
}

bool ZKServicesDeleteResource(ZKStringRef, ZKStringRef, ZKStringRef, ZKStringRef& answer)
{
    return refuseInto(answer);
}

void ZKServicesLoadResourceFork(ZKStringRef, ZKStringRef& contents)
{
    answerEmpty(contents);
    refuseResourceFork();
}

void ZKServicesSaveResourceFork(ZKStringRef, ZKDataRef)
{
    refuseResourceFork();
}

void ZKServicesSendToProgram(ZKStringRef, ZKStringRef, ZKStringRef, bool)
{
    refuse();
}

void ZKServicesReply(ZKStringRef, ZKStringRef)
{
    refuse();
}

void ZKServicesReplyError(ZKStringRef)
{
    refuse();
}

bool ZKServicesRequestAppleEventData(ZKStringRef, uint32_t, ZKStringRef& answer)
{
    return refuseInto(answer);
}

bool ZKServicesRequestFromProgram(ZKStringRef, ZKStringRef, ZKStringRef& answer)
{
    return refuseInto(answer);
}

bool ZKServicesGetAlternateLanguages(ZKStringRef& languages)
{
    return answerEmpty(languages);
}
