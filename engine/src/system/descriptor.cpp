// An owned POSIX file descriptor.
#include "system/descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

ZKDescriptor::~ZKDescriptor()
{
    if (m_descriptor < 0)
        return;
    int error = errno;
    close(m_descriptor);
    errno = error;
}

bool ZKSetDescriptorNonBlocking(int descriptor)
{
    int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool ZKCreatePipe(ZKDescriptor& readEnd, ZKDescriptor& writeEnd)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd = ZKDescriptor(ends[0]);
    writeEnd = ZKDescriptor(ends[1]);
    return true;
}
