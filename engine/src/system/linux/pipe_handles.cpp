// The I/O handles of a child's output and input.
#include "system/linux/pipe_handles.h"

#include "runloop/runloop_globals.h"

#include <cerrno>
#include <iterator>
#include <poll.h>
#include <unistd.h>

ZKPipeReader::ZKPipeReader(ZKDescriptor pipe) : m_pipe(std::move(pipe))
{
    ZKSetDescriptorNonBlocking(m_pipe.get());
}

bool ZKPipeReader::close()
{
    m_pipe.reset();
    return true;
}

bool ZKPipeReader::fill()
{
    constexpr size_t kPipeCapacity = 65536;
    if (!m_pipe)
        return false;
    if (m_position == m_buffer.size()) {
        m_buffer.clear();
        m_position = 0;
    }
    static char helping[kPipeCapacity];
    ssize_t countRead = TEMP_FAILURE_RETRY(::read(m_pipe.get(), helping, sizeof helping));
    if (countRead > 0)
        m_buffer.append(helping, countRead);
    else if (countRead == 0 || errno != EAGAIN)
        m_pipe.reset();
    return countRead > 0;
}

bool ZKPipeReader::read(void* buffer, size_t count, size_t& countRead)
{
    countRead = 0;
    do {
        size_t copied = m_buffer.copy(static_cast<char*>(buffer) + countRead, count - countRead, m_position);
        m_position += copied;
        countRead += copied;
    } while (countRead < count && fill());
    m_exhausted = countRead < count && !m_pipe;
    return true;
}

bool ZKPipeReader::putBack(uint8_t byte)
{
    if (m_position > 0)
        m_buffer[--m_position] = static_cast<char>(byte);
    else
        m_buffer.insert(m_buffer.begin(), static_cast<char>(byte));
    m_exhausted = false;
    return true;
}

ZKPipeWriter::ZKPipeWriter(ZKDescriptor pipe, std::weak_ptr<ZKPipeReader> childOutput)
    : m_pipe(std::move(pipe)), m_childOutput(std::move(childOutput))
{
    ZKSetDescriptorNonBlocking(m_pipe.get());
}

bool ZKPipeWriter::close()
{
    m_pipe.reset();
    return true;
}

bool ZKPipeWriter::write(const void* bytes, size_t count)
{
    for (size_t written = 0; written < count;) {
        ssize_t taken =
            TEMP_FAILURE_RETRY(::write(m_pipe.get(), static_cast<const char*>(bytes) + written, count - written));
        if (taken >= 0)
            written += taken;
        else if (errno != EAGAIN || !awaitRoom())
            return false;
    }
    return true;
}

bool ZKPipeWriter::awaitRoom()
{
    constexpr int kAbortCheckMilliseconds = 100;
    std::shared_ptr<ZKPipeReader> output = m_childOutput.lock();
    pollfd pipes[] = {{m_pipe.get(), POLLOUT, 0}, {output ? output->getDescriptor() : -1, POLLIN, 0}};
    if (poll(pipes, std::size(pipes), kAbortCheckMilliseconds) > 0 && pipes[1].revents != 0)
        output->fill();
    return !gZKAbortRequested;
}
