// Base64, gzip and URL encodings.
#pragma once

#include "foundation/base.h"

// Skips what is not of the alphabet and stops after the first padding.
ZK_EXPORT bool ZKFiltersBase64Decode(ZKStringRef text, ZKDataRef& result);
// A line feed follows every 72 characters.
ZK_EXPORT bool ZKFiltersBase64Encode(ZKDataRef data, ZKStringRef& result);

ZK_EXPORT bool ZKFiltersCompress(ZKDataRef data, ZKDataRef& result);
// Whether the data starts like a gzip member.
ZK_EXPORT bool ZKFiltersIsCompressed(ZKDataRef data);
// Damaged data answers false and raises no error.
ZK_EXPORT bool ZKFiltersDecompress(ZKDataRef data, ZKDataRef& result);

// Percent-encodes the UTF-8 of the text; a space becomes "+" and a line feed "%0D%0A".
ZK_EXPORT bool ZKFiltersUrlEncode(ZKStringRef text, ZKStringRef& result);
ZK_EXPORT bool ZKFiltersUrlDecode(ZKStringRef text, ZKStringRef& result);
// The same over the text's native characters, for scripts: the answer is native text.
ZK_EXPORT bool ZKFiltersUrlEncodeNative(ZKStringRef text, ZKStringRef& result);
ZK_EXPORT bool ZKFiltersUrlDecodeNative(ZKStringRef text, ZKStringRef& result);
