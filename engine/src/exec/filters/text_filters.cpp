// Base64, gzip and URL encodings, as the script functions see them.
#include "exec/filters/text_filters.h"

#include "foundation/filters.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"

// Hands each conversion to the foundation filter of the matching kind and turns a failure into a
// script error on the context. Base64 and URL conversions pass the filter's success flag to
// context.check, while compression and decompression raise errors of their own.
void ZKFiltersEvalBase64Encode(ZKExecutionContext& context, ZKDataRef data, ZKStringRef& result)
{
    context.check(ZKFiltersBase64Encode(data, result));
}

void ZKFiltersEvalBase64Decode(ZKExecutionContext& context, ZKStringRef text, ZKDataRef& result)
{
    context.check(ZKFiltersBase64Decode(text, result));
}

void ZKFiltersEvalCompress(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result)
{
    if (!ZKFiltersCompress(data, result))
        context.raiseError(ZKExecError::CompressErrorOccurredDuringCompression);
}

void ZKFiltersEvalDecompress(ZKExecutionContext& context, ZKDataRef data, ZKDataRef& result)
{
    // Tested first, so that data that was never compressed gets a different error from compressed
    // data that fails to unpack below.
    if (!ZKFiltersIsCompressed(data))
        return context.raiseError(ZKExecError::DecompressStringNotCompressedData);
    if (!ZKFiltersDecompress(data, result))
        context.raiseError(ZKExecError::DecompressErrorDuringDecompression);
}

void ZKFiltersEvalUrlEncode(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    context.check(ZKFiltersUrlEncodeNative(text, result));
}

void ZKFiltersEvalUrlDecode(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    context.check(ZKFiltersUrlDecodeNative(text, result));
}
