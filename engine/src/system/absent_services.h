// Services of other platforms, which scripts can ask for and this one does not have: resource forks, Apple events,
// scripting components, process types and the registry. An operation with an `answer` sets that to "not supported";
// the others put those words into the result.
#pragma once

#include "foundation/base.h"

#include <cstdint>

bool ZKServicesSetResource(ZKStringRef file, ZKStringRef type, ZKStringRef id, ZKStringRef name, ZKStringRef flags,
                           ZKStringRef value, ZKStringRef& answer);
bool ZKServicesGetResource(ZKStringRef file, ZKStringRef type, ZKStringRef name, ZKStringRef& value,
                           ZKStringRef& answer);
bool ZKServicesListResources(ZKStringRef file, ZKStringRef type, ZKStringRef& list, ZKStringRef& answer);
bool ZKServicesCopyResource(ZKStringRef source, ZKStringRef destination, ZKStringRef type, ZKStringRef name,
                            ZKStringRef newId, ZKStringRef& answer);
bool ZKServicesDeleteResource(ZKStringRef file, ZKStringRef type, ZKStringRef name, ZKStringRef& answer);
void ZKServicesLoadResourceFork(ZKStringRef file, ZKStringRef& contents);
void ZKServicesSaveResourceFork(ZKStringRef file, ZKDataRef contents);

void ZKServicesSendToProgram(ZKStringRef data, ZKStringRef program, ZKStringRef eventType, bool wait);
void ZKServicesReply(ZKStringRef value, ZKStringRef keyword);
void ZKServicesReplyError(ZKStringRef message);
bool ZKServicesRequestAppleEventData(ZKStringRef keyword, uint32_t kind, ZKStringRef& answer);
bool ZKServicesRequestFromProgram(ZKStringRef expression, ZKStringRef program, ZKStringRef& answer);

// The empty string.
bool ZKServicesGetAlternateLanguages(ZKStringRef& languages);
