// Case, length, and the conversions between numbers and characters or bytes.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

void ZKStringsEvalToLower(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);
void ZKStringsEvalToUpper(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);

// With the useUnicode flag, two bytes of data in host order; otherwise one native character.
void ZKStringsEvalNumToChar(ZKExecutionContext& context, uint32_t code, ZKValueRef& result);
// "?" from 256 on.
void ZKStringsEvalNumToNativeChar(ZKExecutionContext& context, uint32_t code, ZKStringRef& result);
// U+FFFD past the last code point.
void ZKStringsEvalNumToCodepoint(ZKExecutionContext& context, uint32_t code, ZKStringRef& result);
void ZKStringsEvalNumToByte(ZKExecutionContext& context, int32_t code, ZKDataRef& result);

// The empty value answers empty.
void ZKStringsEvalCharToNum(ZKExecutionContext& context, ZKValueRef value, ZKValueRef& result);
void ZKStringsEvalNativeCharToNum(ZKExecutionContext& context, ZKStringRef text, uint32_t& result);
void ZKStringsEvalCodepointToNum(ZKExecutionContext& context, ZKStringRef text, uint32_t& result);
void ZKStringsEvalByteToNum(ZKExecutionContext& context, ZKStringRef text, int32_t& result);

// In characters (grapheme clusters).
void ZKStringsEvalLength(ZKExecutionContext& context, ZKStringRef text, int32_t& result);

// Every occurrence of the pattern in the text, under the comparison options, gives way to the replacement.
void ZKStringsExecReplace(ZKExecutionContext& context, ZKStringRef pattern, ZKStringRef replacement, ZKStringRef& text);

// The form is "NFC", "NFD", "NFKC" or "NFKD", in any case.
void ZKStringsEvalNormalizeText(ZKExecutionContext& context, ZKStringRef text, ZKStringRef form, ZKStringRef& result);
// A property of the one code point of the text, by a name such as "White Space" or "white_space": true or false, the
// name or number of a value, a number, or text.
void ZKStringsEvalCodepointProperty(ZKExecutionContext& context, ZKStringRef character, ZKStringRef name,
                                    ZKValueRef& result);
// "ltr" or "rtl", from the text's base direction.
void ZKStringsEvalBidiDirection(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);
