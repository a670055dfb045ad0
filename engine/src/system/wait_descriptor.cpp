// Descriptors that end the engine's wait when they can be read, so that the reader of a pipe need not poll.
#include "system/wait_descriptor.h"

#include <utility>

namespace {

int watched = -1;

} // namespace

ZKScopedWaitDescriptor::ZKScopedWaitDescriptor(int descriptor) : m_outer(std::exchange(watched, descriptor)) {}

ZKScopedWaitDescriptor::~ZKScopedWaitDescriptor()
{
    watched = m_outer;
}

std::span<const int> ZKScopedWaitDescriptor::all()
{
    return {&watched, watched < 0 ? 0u : 1u};
}
