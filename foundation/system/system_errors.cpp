// The errors of the system layer.
#include "foundation/system/system_errors.h"

#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "foundation/system/file.h"
#include "foundation/type_info.h"

#include <cstring>

// Null until ZKSErrorsInitialize has run and again after ZKSErrorsFinalize, so errors can be
// thrown only between the two.
ZKTypeInfoRef kZKSFileIOErrorTypeInfo;
ZKTypeInfoRef kZKSFileEndOfFileErrorTypeInfo;
ZKTypeInfoRef kZKSFileInvalidPathErrorTypeInfo;

namespace {

// Private to this file: other code raises these through ZKSThrowStreamError and
// ZKSThrowEndOfStream.
ZKTypeInfoRef streamIOErrorType;
ZKTypeInfoRef streamEndOfFileErrorType;

// One row for each error type. It holds the address of the variable rather than the type itself,
// which lets the table be a compile-time constant although the types are created at start-up.
struct ErrorType {
    ZKTypeInfoRef* constant;
    const char* name;
    const char* domain;
    const char* message;
};

// Both start-up and shutdown walk this table, so a row added here is created and released with no
// further code.
constexpr ErrorType kErrorTypes[] = {
    {&kZKSFileIOErrorTypeInfo, "vexel.lang.FileIOError", "file",
     "File input/output error for '%{path}': %{description}"},
    {&kZKSFileEndOfFileErrorTypeInfo, "vexel.lang.EndOfFileError", "file", "End of file '%{path}'"},
    {&kZKSFileInvalidPathErrorTypeInfo, "vexel.lang.InvalidFilenameError", "file",
     "No valid native path representation for path '%{path}'"},
    {&streamIOErrorType, "com.vexel.stream.IOError", "stdio", "Stream input/output error: %{description}"},
    {&streamEndOfFileErrorType, "com.vexel.stream.EndOfFileError", "stdio",
     "Reached end of file while reading from stream"},
};

bool throwSystemError(ZKTypeInfoRef type, const char* message, int errorNumber, ZKStringRef path,
                      ZKStringRef temporaryPath)
{
    // An error number of 0 stands for an unknown cause: the description is then "Unknown error"
    // and the code 0. False comes back without this error thrown if the description or the code
    // cannot be made.
    ZKRef<ZKStringRef> description;
    ZKRef<ZKNumberRef> code;
    if (!ZKStringCreateWithUTF8(errorNumber != 0 ? std::strerror(errorNumber) : "Unknown error", description.out()) ||
        !ZKNumberCreateWithInteger(errorNumber, code.out()))
        return false;
    // Without a message of its own, the error uses the template registered for its type. The names
    // and values after it go in pairs, and the closing null ends the list.
    return ZKErrorCreateAndThrowWithMessage(type, message ? (ZKSTR)(message) : ZKErrorTypeInfoGetMessage(type), "path",
                                            path, "temp_path", temporaryPath, "description", description.get(),
                                            "error_code", code.get(), nullptr);
}

} // namespace

bool ZKSErrorsInitialize()
{
    // Stops at the first failure. Types created before it stay in their variables until
    // ZKSErrorsFinalize.
    for (const ErrorType& type : kErrorTypes) {
        if (!ZKNamedErrorTypeInfoCreate((ZKNAME)(type.name), (ZKNAME)(type.domain), (ZKSTR)(type.message),
                                        *type.constant))
            return false;
    }
    return true;
}

void ZKSErrorsFinalize()
{
    // Each variable is set to null before its type is released, so none is left pointing at a
    // released type.
    for (const ErrorType& type : kErrorTypes)
        ZKValueRelease(std::exchange(*type.constant, nullptr));
}

bool ZKSThrowFileError(const char* message, ZKStringRef path, int errorNumber, ZKStringRef temporaryPath)
{
    return throwSystemError(kZKSFileIOErrorTypeInfo, message, errorNumber, path, temporaryPath);
}

bool ZKSThrowStreamError(const char* message, int errorNumber)
{
    // A stream has no path to report, so both paths are null.
    return throwSystemError(streamIOErrorType, message, errorNumber, nullptr, nullptr);
}

bool ZKSThrowEndOfStream()
{
    // Carries no description or number, because reaching the end is not a failure that the system
    // reports through errno.
    return ZKErrorCreateAndThrow(streamEndOfFileErrorType, nullptr);
}
