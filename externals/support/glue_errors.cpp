// The external's pending error text: set by the glue's reports and by VXExceptionRaise, read after each call of an
// implementation, and moved into the result when the call fails. It is never left over from one call to the next.
#include "externals/support/support_internal.h"
#include "externals/support/vx_glue.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Null means that no error is pending. The text comes from malloc, and a new report replaces the
// old one.
VXMalloced<char> gPendingError;

// Formats twice, first to measure and then to write. For "parameter '%s' is too big" with x, the
// measured length is 24, so 25 bytes are allocated for the text and its terminator. The answer is
// false on every path, which lets a report double as a failing return value.
bool formatV(const char* format, va_list arguments)
{
    va_list measuring;
    // vsnprintf uses up the list it is given, so the measuring works on a copy and the writing on
    // the original.
    va_copy(measuring, arguments);
    const int length = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // Dropped before the length is checked: if measuring or allocating fails, nothing is pending
    // and VXGlueReport falls back to its own text.
    gPendingError.reset();
    if (length < 0)
        return false;
    gPendingError.reset(static_cast<char*>(malloc(static_cast<size_t>(length) + 1)));
    if (gPendingError)
        vsnprintf(gPendingError.get(), static_cast<size_t>(length) + 1, format, arguments);
    return false;
}

// Declared apart from its definition because GCC does not accept the attribute on a definition. It
// has the compiler check the arguments against the format.
bool format(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatV(format, arguments);
    va_end(arguments);
    return false;
}

bool storeText(ZKVariableRef result, const char* text)
{
    // The store takes the address of the char pointer, not the pointer itself.
    VXEngine()->variable_store(result, kZKExternalValueKindCString, &text);
    return false;
}

} // namespace

bool VXExceptionRaise(const char* text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    formatV(text, arguments);
    va_end(arguments);
    return false;
}

bool VXGlueErrorClear()
{
    gPendingError.reset();
    return true;
}

bool VXGlueErrorIsPending()
{
    return gPendingError != nullptr;
}

// Turns the code of a failed fetch into a pending text that names the parameter. A code without a
// case, such as kVXErrorStringConversion, is reported by its number here, though
// VXGlueReportStoreError has words for it.
bool VXGlueReportFetchError(VXError error, const char* parameter)
{
    switch (error) {
    case kZKExternalErrorOutOfMemory:
        return format("out of memory");
    case kZKExternalErrorNotABoolean:
        return format(kVXGlueNotABoolean, parameter);
    case kZKExternalErrorNotANumber:
        return format(kVXGlueNotANumber, parameter);
    case kZKExternalErrorNotAnInteger:
        return format(kVXGlueNotAnInteger, parameter);
    case kZKExternalErrorNotABinaryString:
        return format(kVXGlueNotABinaryString, parameter);
    case kZKExternalErrorNotAString:
        return format(kVXGlueNotAString, parameter);
    case kZKExternalErrorNotAnArray:
        return format("parameter '%s' is not an array", parameter);
    case kZKExternalErrorTooBig:
        return format("parameter '%s' is too big", parameter);
    case kVXErrorNotASequence:
        return format("parameter '%s' is not a sequence", parameter);
    default:
        return format("internal api error (%d)", static_cast<int>(error));
    }
}

bool VXGlueReportStoreError(VXError error)
{
    switch (error) {
    case kZKExternalErrorOutOfMemory:
        return format("out of memory");
    case kVXErrorStringConversion:
        return format("string conversion failed");
    default:
        return format("internal api error (%d)", static_cast<int>(error));
    }
}

bool VXGlueReportBadEnumWord(const char* parameter)
{
    return format(kVXGlueBadEnumWord, parameter);
}

bool VXGlueReportBadParameterCount(ZKVariableRef result)
{
    // Goes straight into the result and leaves the pending text alone, unlike the reports above,
    // which wait for VXGlueReport.
    return storeText(result, kVXGlueBadParameterCount);
}

bool VXGlueReport(ZKVariableRef result)
{
    // Stored before the clearing below, which frees the text. A failure that left no text still
    // gives the script a message.
    storeText(result, gPendingError ? gPendingError.get() : "unknown error");
    // Clearing answers true, so the expression clears and then yields false for the caller to
    // return.
    return VXGlueErrorClear() && false;
}

bool VXGlueInitialize(const ZKExternalInterface* engine, bool (*startUp)())
{
    // Set before startUp runs, so that the start-up can already reach the engine through VXEngine.
    VXSetEngine(engine);
    if (!engine || engine->version < kVXEngineVersionMinimum)
        return false;
    // An external without a start-up function counts as started.
    return !startUp || startUp();
}
