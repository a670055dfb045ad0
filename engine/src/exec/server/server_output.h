// The output of a server script. This engine is no server: these refuse, except that echoed text goes to the message
// box like a put without a destination.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKServerExecInclude(ZKExecutionContext& context, ZKStringRef file, bool isRequire);
void ZKServerExecEcho(ZKExecutionContext& context, ZKStringRef text);
void ZKServerExecPutHeader(ZKExecutionContext& context, ZKStringRef text, bool isNew);
void ZKServerExecPutContent(ZKExecutionContext& context, ZKStringRef text);
void ZKServerExecPutContentUnicode(ZKExecutionContext& context, ZKDataRef text);
void ZKServerExecPutMarkup(ZKExecutionContext& context, ZKStringRef text);
void ZKServerExecPutMarkupUnicode(ZKExecutionContext& context, ZKDataRef text);
void ZKServerExecPutBinaryOutput(ZKExecutionContext& context, ZKDataRef data);
void ZKServerExecPutCookie(ZKExecutionContext& context, ZKStringRef name, ZKStringRef value, uint32_t expiry,
                           ZKStringRef path, ZKStringRef domain, bool isSecure, bool isHttpOnly);
