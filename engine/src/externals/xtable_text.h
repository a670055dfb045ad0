// Text as old-style externals take it: C strings in the native character set, normalised first, or in UTF-8.
#pragma once

#include "foundation/ref.h"

#include <string>
#include <string_view>

// The text's bytes in UTF-8, or in the native character set after normalising it, so that a character that has a
// native form keeps it however it is composed.
std::string ZKXtableTextBytes(ZKStringRef text, bool utf8);
// A new C string allocated with malloc, for the external or the call's temporaries; null when out of memory.
char* ZKXtableCopyText(ZKStringRef text, bool utf8);
char* ZKXtableCopyBytes(std::string_view bytes);
// Null when the text cannot be made.
ZKRef<ZKStringRef> ZKXtableMakeText(const char* text, bool utf8);
ZKRef<ZKStringRef> ZKXtableMakeTextWithLength(const char* text, size_t length, bool utf8);
