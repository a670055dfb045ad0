// Where the calling thread's machine stack ends.
#include "system/thread_stack.h"

#include <cstring>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Beyond this soft limit the kernel may lay other mappings out within reach of the stack, which only the mappings
// themselves tell.
constexpr rlim_t kLargestPlainStackLimit = rlim_t{1} << 30;

// The C library learns the main thread's stack from /proc/self/maps, which costs more than the rest of start-up's own
// work. The kernel puts the program's file name at the very top of that stack, under one null pointer, so the stack's
// mapping ends just above it; from there the stack grows down as far as its soft limit, as the C library reckons too.
// Where that layout does not hold, the answer is the C library's.
bool mainThreadStackLowest(uintptr_t& lowest)
{
    if (getpid() != gettid())
        return false;
    const auto* fileName = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    rlimit limit = {};
    if (!fileName || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > kLargestPlainStackLimit)
        return false;
    const auto top = reinterpret_cast<uintptr_t>(fileName) + std::strlen(fileName) + 1 + sizeof(void*);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t size = limit.rlim_cur & ~(page - 1);
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (top % page != 0 || here >= top || top - here > size)
        return false;
    lowest = top - size;
    return true;
}

bool threadStackLowest(uintptr_t& lowest)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return false;
    void* address = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &address, &size);
    pthread_attr_destroy(&attributes);
    lowest = reinterpret_cast<uintptr_t>(address);
    return address && size != 0;
}

} // namespace

bool ZKThreadStackLowest(uintptr_t& lowest)
{
    return mainThreadStackLowest(lowest) || threadStackLowest(lowest);
}
