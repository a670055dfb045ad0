// How values cross the external interface: each C kind of an options word to an engine value and back, by the rules
// of the running handler's context unless the options say otherwise.
#pragma once

#include "externals/interface/external.h"
#include "foundation/ref.h"

class ZKExecutionContext;

// The decoded options word.
struct ZKExternalValueOptions {
    uint32_t kind;
    uint32_t numberFormat;
    uint32_t convertOctals;
    uint32_t keyCase;

    static ZKExternalValueOptions decode(uint32_t options)
    {
        return {options & kZKExternalOptionsKindMask, options & kZKExternalOptionsNumberFormatMask,
                options & kZKExternalOptionsConvertOctalsMask, options & kZKExternalOptionsCaseMask};
    }
    // The case of array keys, from the options or else from the running handler.
    bool caseSensitive() const;
};

// Null, the empty string or the empty name: what an unset variable reads as.
bool ZKExternalValueIsEmpty(ZKValueRef value);

// The context of the handler that called the external, when one is running; else null.
ZKExecutionContext* ZKExternalCallContext();

// The C value of the kind as an engine value.
uint32_t ZKExternalValueFromC(const ZKExternalValueOptions& options, const void* value, ZKRef<ZKValueRef>& result);
// The handle's value as the C value of the kind. Text of kinds 5 to 10 stays in the handle's buffer, until the next
// conversion or the handle's end; the engine's own answers, such as a delimiter's, are made with this.
uint32_t ZKExternalValueToC(ZKVariableRef handle, const ZKExternalValueOptions& options, void* result);
// The same as variable_fetch answers an external: text of kinds 7 to 10 comes in a new buffer, with a terminating
// zero, that belongs to the caller, who frees it with free(); kinds 5 and 6 stay in the handle's buffer.
uint32_t ZKExternalValueFetch(ZKVariableRef handle, const ZKExternalValueOptions& options, void* result);
// The value as text for the kinds that read text: an array fails with kZKExternalErrorNotABinaryString.
uint32_t ZKExternalValueToText(ZKValueRef value, const ZKExternalValueOptions& options, ZKRef<ZKStringRef>& result);
// The C value as text, for appending.
uint32_t ZKExternalValueTextFromC(const ZKExternalValueOptions& options, const void* value, ZKRef<ZKStringRef>& result);
// A key given as a native or UTF-8 C string.
uint32_t ZKExternalKeyFromC(const ZKExternalValueOptions& options, const void* key, ZKRef<ZKNameRef>& result);
