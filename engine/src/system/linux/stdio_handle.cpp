// The I/O handle of files, serial ports and the standard streams.
#include "system/linux/stdio_handle.h"

#include "runloop/runloop_globals.h"

#include <cerrno>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

ZKIOHandlePtr ZKStdioHandle::adopt(FILE* stream)
{
    return stream ? std::make_unique<ZKStdioHandle>(stream) : nullptr;
}

const char* ZKStdioHandle::modeString(ZKFileMode mode)
{
    switch (mode) {
    case ZKFileMode::Read:
        return "rbe";
    case ZKFileMode::Write:
        return "wbe";
    case ZKFileMode::Update:
        return "r+be";
    case ZKFileMode::Append:
        return "abe";
    case ZKFileMode::Create:
        return "w+be";
    }
    return "";
}

// The stream is detached before it is closed, so a second call, such as the destructor's after an
// explicit close, touches nothing and returns the same result. A borrowed stream is flushed but
// left open for its owner.
bool ZKStdioHandle::close()
{
    if (m_stream) {
        flush();
        FILE* stream = std::exchange(m_stream, nullptr);
        if (m_ownership == Ownership::Owned && std::fclose(stream) != 0)
            m_lostOutput = true;
    }
    return !m_lostOutput;
}

// True with a short count means either the end of the file or that a non-blocking descriptor has
// no more for now; isExhausted() tells the two apart. After an interruption the loop keeps what
// has arrived: with 3 of 10 bytes read, it asks for 7 more at offset 3.
bool ZKStdioHandle::read(void* buffer, size_t count, size_t& countRead)
{
    countRead = 0;
    m_exhausted = false;
    // C requires a flush or a seek between writing to a stream and reading from it.
    if (!m_stream || !flush())
        return false;
    while (true) {
        // The end of a file is not for ever: it may have grown since.
        clearerr_unlocked(m_stream);
        countRead += fread_unlocked(static_cast<char*>(buffer) + countRead, 1, count - countRead, m_stream);
        m_exhausted = countRead < count && feof_unlocked(m_stream);
        if (countRead == count || m_exhausted || errno == EAGAIN)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool ZKStdioHandle::write(const void* bytes, size_t count)
{
    if (!m_stream)
        return false;
    m_holdsOutput = true;
    for (size_t written = 0;;) {
        written += fwrite_unlocked(static_cast<const char*>(bytes) + written, 1, count - written, m_stream);
        if (written == count)
            return true;
        // An interrupted write is tried again at once, a full sink after awaitRoom(). Anything
        // else, or an abort request, gives up, and close() will report the loss too.
        if (errno != EINTR && !(errno == EAGAIN && awaitRoom())) {
            m_lostOutput = true;
            return false;
        }
    }
}

bool ZKStdioHandle::awaitRoom() const
{
    constexpr int kAbortCheckMilliseconds = 100;
    pollfd sink = {fileno(m_stream), POLLOUT, 0};
    // The result does not matter: whether there is room or the time ran out, write() simply tries
    // again, so an abort is noticed within about 100 milliseconds.
    poll(&sink, 1, kAbortCheckMilliseconds);
    return !gZKAbortRequested;
}

bool ZKStdioHandle::seek(int64_t offset, ZKSeekOrigin origin)
{
    int whence = origin == ZKSeekOrigin::Start ? SEEK_SET : origin == ZKSeekOrigin::Current ? SEEK_CUR : SEEK_END;
    if (!m_stream || !flush() || fseeko(m_stream, offset, whence) != 0)
        return false;
    m_exhausted = false;
    return true;
}

bool ZKStdioHandle::truncate()
{
    // ftruncate works on the descriptor, beneath the stream's buffer, so pending output has to go
    // out first. The file is cut at the stream's current position.
    return m_stream && flush() && ftruncate(fileno(m_stream), tell()) == 0;
}

bool ZKStdioHandle::sync()
{
    // A pipe or a device has no position to re-establish.
    return m_stream && flush() && (fseeko(m_stream, 0, SEEK_CUR) == 0 || errno == ESPIPE);
}

bool ZKStdioHandle::flush()
{
    // The mark is cleared even if flushing fails, so a failure is returned once here and
    // afterwards remembered only in m_lostOutput. Without pending output the stream is not
    // touched, which makes this harmless after close().
    if (!std::exchange(m_holdsOutput, false) || fflush_unlocked(m_stream) == 0)
        return true;
    m_lostOutput = true;
    return false;
}

bool ZKStdioHandle::putBack(uint8_t byte)
{
    m_exhausted = false;
    return m_stream && std::ungetc(byte, m_stream) == byte;
}

uint64_t ZKStdioHandle::getFileSize()
{
    struct stat status;
    // Flushing first makes the size include output still in the buffer. A failure gives 0, just as
    // an empty file does.
    return m_stream && flush() && fstat(fileno(m_stream), &status) == 0 ? status.st_size : 0;
}
