// URLs as containers: local files are read and written here, and other schemes go to the script's URL library.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;
class ZKParameter;

enum class ZKURLRequest : uint8_t { Invalid, Failed, Unanswered, Answered };

// What the result says when no library handled a request for a URL.
inline constexpr const char* kZKURLUnanswered = "no handler for that URL";

// Whether the running object becomes the target, and its stack the default stack, while a library answers.
enum class ZKURLDefaultStack : bool { Kept, Changed };

// Whether the message reaches the library although messages are locked. Only getURL, putURL and deleteURL do: the
// others answer "not handled" while messages are locked, as every message does.
enum class ZKURLMessageLock : bool { Kept, Lifted };

// What a text must be to be sent as a URL: one with a scheme, or, for reading and writing a URL's contents, also a
// word that could be one.
enum class ZKURLForm : bool { Scheme, SchemeOrWord };

// Sends the message for the URL along the message path of the running object. A text that is no URL puts
// "invalid URL: ..." in the result and sends nothing; an error in the handler fails the context.
ZKURLRequest ZKURLAskLibrary(ZKExecutionContext& context, ZKStringRef url, ZKNameRef message, ZKParameter* parameters,
                             ZKURLDefaultStack defaultStack, ZKURLMessageLock lock = ZKURLMessageLock::Kept,
                             ZKURLForm form = ZKURLForm::Scheme);

// The same for a message that names no URL, or one that is not tested.
ZKURLRequest ZKURLSendToLibrary(ZKExecutionContext& context, ZKNameRef message, ZKParameter* parameters,
                                ZKURLDefaultStack defaultStack, ZKURLMessageLock lock = ZKURLMessageLock::Kept);

// The contents are the empty string when nothing could be read; the result says why.
void ZKURLGetContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef& contents);
void ZKURLPutContents(ZKExecutionContext& context, ZKStringRef url, ZKValueRef contents);
