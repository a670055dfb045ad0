// The system layer: its start-up, the command line, the standard streams and random bytes.
#include "foundation/system/system.h"

#include "foundation/data.h"
#include "foundation/proper_list.h"
#include "foundation/ref.h"
#include "foundation/stream.h"
#include "foundation/string.h"
#include "foundation/system/file.h"
#include "foundation/system/stdio_stream.h"
#include "foundation/system/system_errors.h"

#include <cmath>
#include <dlfcn.h>
#include <limits>

namespace {

// Process-wide state behind the command-line and standard-stream functions. The setters and
// ZKSCommandLineCapture fill the first three fields, and the first request for a standard stream
// fills that stream's field.
struct SystemState {
    ZKRef<ZKStringRef> programName;
    ZKRef<ZKProperListRef> arguments;
    ZKRef<ZKStringRef> filename;
    ZKRef<ZKStreamRef> standardInput;
    ZKRef<ZKStreamRef> standardOutput;
    ZKRef<ZKStreamRef> standardError;
};

// Only ZKSFinalize empties it: a process that exits without that must not have its standard streams closed early.
[[clang::no_destroy]] SystemState state;

// The cache holds only while the C library's variable still names the same FILE: if stdout has
// been pointed at another FILE, the next call wraps that one instead. The caller gets a reference
// of its own beside the cached one.
bool getStandardStream(FILE* file, ZKRef<ZKStreamRef>& cached, ZKStreamRef& result)
{
    if (!cached || ZKSStdioStreamGetFile(cached) != file) {
        std::setvbuf(file, nullptr, _IONBF, 0);
        if (!ZKSStdioStreamCreate(file, cached.out()))
            return false;
    }
    result = cached.retained();
    return true;
}

// False is possible only on the /dev/urandom path, when the device cannot be opened or read,
// because arc4random_buf reports no failure. The symbol is looked up once, at the first call.
bool fillWithRandomBytes(void* bytes, size_t count)
{
    // Older C libraries lack it.
    static const auto arc4random = reinterpret_cast<void (*)(void*, size_t)>(dlsym(RTLD_DEFAULT, "arc4random_buf"));
    if (arc4random) {
        arc4random(bytes, count);
        return true;
    }
    ZKRef<ZKStreamRef> device;
    return ZKSFileCreateStream(ZKSTR("/dev/urandom"), ZKSFileOpenMode::Read, device.out()) &&
           ZKStreamRead(device, bytes, count);
}

} // namespace

bool ZKSInitialize()
{
    return ZKSErrorsInitialize();
}

void ZKSFinalize()
{
    // The streams go before the error types. A standard stream that nobody else holds is closed
    // here, together with its FILE.
    state = {};
    ZKSErrorsFinalize();
}

bool ZKSCommandLineCapture(uint32_t count, const char* const* arguments)
{
    // For {"prog", "a", "b"} the name is "prog" and the list holds "a" and "b". A count of 0
    // stores an empty name and an empty list. The list is stored only once it is complete.
    ZKRef<ZKProperListRef> list;
    if (!ZKStringCreateWithUTF8(count > 0 ? arguments[0] : "", state.programName.out()) ||
        !ZKProperListCreateMutable(list.out()))
        return false;
    for (uint32_t index = 1; index < count; ++index) {
        ZKRef<ZKStringRef> argument;
        if (!ZKStringCreateWithUTF8(arguments[index], argument.out()) ||
            !ZKProperListPushElementOntoBack(list, argument))
            return false;
    }
    return ZKSCommandLineSetArguments(count > 1 ? list.get() : kZKEmptyProperList);
}

bool ZKSCommandLineGetName(ZKStringRef& result)
{
    return ZKStringCopy(state.programName.getOr(kZKEmptyString), result);
}

bool ZKSCommandLineGetArguments(ZKProperListRef& result)
{
    return ZKProperListCopy(state.arguments.getOr(kZKEmptyProperList), result);
}

bool ZKSCommandLineGetFilename(ZKStringRef& result)
{
    return ZKStringCopy(state.filename.getOr(kZKEmptyString), result);
}

bool ZKSCommandLineSetName(ZKStringRef name)
{
    state.programName.assign(name);
    return true;
}

bool ZKSCommandLineSetArguments(ZKProperListRef arguments)
{
    state.arguments.assign(arguments);
    return true;
}

bool ZKSCommandLineSetFilename(ZKStringRef filename)
{
    state.filename.assign(filename);
    return true;
}

bool ZKSStreamGetStandardInput(ZKStreamRef& result)
{
    return getStandardStream(stdin, state.standardInput, result);
}

bool ZKSStreamGetStandardOutput(ZKStreamRef& result)
{
    return getStandardStream(stdout, state.standardOutput, result);
}

bool ZKSStreamGetStandardError(ZKStreamRef& result)
{
    return getStandardStream(stderr, state.standardError, result);
}

bool ZKSRandomData(uint32_t count, ZKDataRef& result)
{
    // The result is written only after the whole buffer has been filled, since each step runs only
    // if the one before it succeeded.
    ZKRef<ZKDataRef> data;
    return ZKDataCreateMutable(count, data.out()) && fillWithRandomBytes(ZKDataGetMutableBytePtr(data), count) &&
           data.consume(ZKDataCopyAndRelease, result);
}

double ZKSRandomReal()
{
    // Zero is not a normal number, so the loop draws at least once. It draws again for zeros,
    // subnormals, infinities and NaNs, whose mantissas frexp could not bring into the range used
    // below.
    double drawn = 0;
    while (!std::isnormal(drawn)) {
        if (!fillWithRandomBytes(&drawn, sizeof(drawn)))
            return std::numeric_limits<double>::quiet_NaN();
    }
    // The mantissa of random bits is uniform in [0.5, 1).
    int exponent = 0;
    // Sign and exponent are thrown away. A draw of -6.0 is 0.75 times 2 to the 3rd, so it gives 2
    // * 0.75 - 1 = 0.5.
    return 2 * std::frexp(std::fabs(drawn), &exponent) - 1;
}
