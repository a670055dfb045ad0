#include "failing_allocations.h"

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ZK_TESTS_HAVE_OWN_ALLOCATOR 1
#endif
#endif

namespace {

// The tests run on one thread, and the allocator may not allocate to keep its own count.
bool armed = false;
bool failed = false;
size_t allowed = 0;

#ifndef ZK_TESTS_HAVE_OWN_ALLOCATOR
bool refuses()
{
    if (!armed)
        return false;
    if (allowed != 0) {
        --allowed;
        return false;
    }
    failed = true;
    return true;
}
#endif

} // namespace

#ifndef ZK_TESTS_HAVE_OWN_ALLOCATOR
// The C library's own entry points, which the ones below stand in front of.
extern "C" void* __libc_malloc(size_t size) noexcept;               // NOLINT(bugprone-reserved-identifier)
extern "C" void* __libc_calloc(size_t count, size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
extern "C" void* __libc_realloc(void* block, size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)

extern "C" void* malloc(size_t size) noexcept
{
    return refuses() ? nullptr : __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    return refuses() ? nullptr : __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) noexcept
{
    return refuses() ? nullptr : __libc_realloc(block, size);
}
#endif

namespace test_values {

FailingAllocations::FailingAllocations(size_t allowedAllocations)
{
    allowed = allowedAllocations;
    failed = false;
    armed = isAvailable();
}

FailingAllocations::~FailingAllocations()
{
    armed = false;
}

bool FailingAllocations::hasFailed() const
{
    return failed;
}

bool FailingAllocations::isAvailable()
{
#ifdef ZK_TESTS_HAVE_OWN_ALLOCATOR
    return false;
#else
    return true;
#endif
}

} // namespace test_values
