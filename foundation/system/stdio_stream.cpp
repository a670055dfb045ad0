// Streams over a FILE of the C library.
#include "foundation/system/stdio_stream.h"

#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/system/system_errors.h"

#include <algorithm>
#include <cerrno>

namespace {

FILE*& fileOf(ZKStreamRef stream)
{
    return *static_cast<FILE**>(ZKStreamGetExtraBytesPtr(stream));
}

// Clears the FILE's error indicator, and answers whether it was set only because a signal came.
bool wasInterrupted(FILE* file)
{
    const bool interrupted = std::ferror(file) && errno == EINTR;
    std::clearerr(file);
    return interrupted;
}

bool isFinished(ZKStreamRef stream, bool& finished)
{
    finished = std::feof(fileOf(stream)) != 0;
    return true;
}

bool readBytes(ZKStreamRef stream, void* buffer, size_t count)
{
    // A failed read leaves the caller's buffer as it was.
    ZKBlockPtr<char> bytes;
    if (!bytes.resize(count))
        return false;
    FILE* file = fileOf(stream);
    for (size_t done = 0; (done += std::fread(bytes.get() + done, 1, count - done, file)) < count;) {
        if (!std::ferror(file))
            return ZKSThrowEndOfStream();
        if (!wasInterrupted(file))
            return ZKSThrowStreamError("Failed to read from stream: %{description}", errno);
    }
    std::copy_n(bytes.get(), count, static_cast<char*>(buffer));
    return true;
}

bool writeBytes(ZKStreamRef stream, const void* buffer, size_t count)
{
    FILE* file = fileOf(stream);
    // Pipes and terminals have no end to go to.
    std::fseek(file, 0, SEEK_END);
    size_t done = 0;
    do {
        if (done < count)
            done += std::fwrite(static_cast<const char*>(buffer) + done, 1, count - done, file);
        // Without the flush, a full disk would show only when the stream is closed, with nobody to tell.
        if (done == count && std::fflush(file) == 0)
            return true;
    } while (wasInterrupted(file));
    return ZKSThrowStreamError("Failed to write to stream: %{description}", errno);
}

bool tell(ZKStreamRef stream, size_t& position)
{
    const off_t offset = ftello(fileOf(stream));
    if (offset < 0)
        return ZKSThrowStreamError("Failed to get position in stream: %{description}", errno);
    position = static_cast<size_t>(offset);
    return true;
}

bool seek(ZKStreamRef stream, size_t position)
{
    return fseeko(fileOf(stream), static_cast<off_t>(position), SEEK_SET) == 0 ||
           ZKSThrowStreamError("Failed to seek in stream: %{description}", errno);
}

constexpr ZKStreamCallbacks kCallbacks = {
    .destroy = [](ZKStreamRef stream) { std::fclose(fileOf(stream)); },
    .isFinished = isFinished,
    .read = readBytes,
    .write = writeBytes,
    .tell = tell,
    .seek = seek,
};

} // namespace

bool ZKSStdioStreamCreate(FILE* file, ZKStreamRef& result)
{
    if (!ZKStreamCreate(&kCallbacks, sizeof(FILE*), result))
        return false;
    fileOf(result) = file;
    return true;
}

FILE* ZKSStdioStreamGetFile(ZKStreamRef stream)
{
    return fileOf(stream);
}
