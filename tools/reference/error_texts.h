// The messages of the engine's errors, for checking the errors that an entry quotes.
#pragma once

#include <string_view>

// Whether the text is the message of an execution or a parse error.
bool ZKReferenceIsErrorMessage(std::string_view text);
// Whether quoted text reads as an error message, "area: what went wrong", rather than as text the result holds.
bool ZKReferenceLooksLikeErrorMessage(std::string_view text);
