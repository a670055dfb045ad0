// Allocations that fail on purpose: the C library's entry points, stood in front of for the tests.
#include "failing_allocations.h"

#include <cstdlib>

// The address sanitizer's allocator can be stood in front of like the C library's: its entry points are weak, and the
// functions behind them keep their own names. The others' cannot.
#if defined(__has_feature)
#if __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ZK_TESTS_HAVE_OWN_ALLOCATOR 1
#elif __has_feature(address_sanitizer)
#define ZK_TESTS_ALLOCATE_THROUGH_SANITIZER 1
#endif
#endif

namespace {

// The tests run on one thread, and the allocator may not allocate to keep its own count.
bool armed = false;
bool failed = false;
size_t allowed = 0;
size_t refusals = 0;

#ifndef ZK_TESTS_HAVE_OWN_ALLOCATOR
bool refuses()
{
    if (!armed)
        return false;
    if (allowed != 0) {
        --allowed;
        return false;
    }
    if (refusals == 0)
        return false;
    --refusals;
    failed = true;
    return true;
}
#endif

} // namespace

#ifndef ZK_TESTS_HAVE_OWN_ALLOCATOR
// The entry points of the allocator that the ones below stand in front of.
#ifdef ZK_TESTS_ALLOCATE_THROUGH_SANITIZER
extern "C" void* __interceptor_malloc(size_t size) noexcept;               // NOLINT(bugprone-reserved-identifier)
extern "C" void* __interceptor_calloc(size_t count, size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
extern "C" void* __interceptor_realloc(void* block, size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
#define ZK_TESTS_MALLOC __interceptor_malloc
#define ZK_TESTS_CALLOC __interceptor_calloc
#define ZK_TESTS_REALLOC __interceptor_realloc
// The shared libraries free through the sanitizer, so they must allocate through it too, and so through these.
#define ZK_TESTS_ENTRY_POINT extern "C" __attribute__((visibility("default")))
#else
extern "C" void* __libc_malloc(size_t size) noexcept;               // NOLINT(bugprone-reserved-identifier)
extern "C" void* __libc_calloc(size_t count, size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
extern "C" void* __libc_realloc(void* block, size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
#define ZK_TESTS_MALLOC __libc_malloc
#define ZK_TESTS_CALLOC __libc_calloc
#define ZK_TESTS_REALLOC __libc_realloc

// Only the program's own allocations go through these; the shared libraries keep the C library's.
#define ZK_TESTS_ENTRY_POINT extern "C"
#endif

// Each passes its call on as a tail call, leaving no frame of its own. The leak checker counts every block that the
// dynamic loader asked for as reachable, and it knows the asker by the frame above the allocator's: that must be the
// loader's, not one of these.
ZK_TESTS_ENTRY_POINT void* malloc(size_t size) noexcept
{
    if (refuses())
        return nullptr;
    [[clang::musttail]] return ZK_TESTS_MALLOC(size);
}

ZK_TESTS_ENTRY_POINT void* calloc(size_t count, size_t size) noexcept
{
    if (refuses())
        return nullptr;
    [[clang::musttail]] return ZK_TESTS_CALLOC(count, size);
}

ZK_TESTS_ENTRY_POINT void* realloc(void* block, size_t size) noexcept
{
    if (refuses())
        return nullptr;
    [[clang::musttail]] return ZK_TESTS_REALLOC(block, size);
}
#endif

namespace test_values {

FailingAllocations::FailingAllocations(size_t allowedAllocations, size_t refusedAllocations)
{
    allowed = allowedAllocations;
    refusals = refusedAllocations;
    failed = false;
    armed = isAvailable(refusedAllocations);
}

FailingAllocations::~FailingAllocations()
{
    armed = false;
}

bool FailingAllocations::hasFailed() const
{
    return failed;
}

bool FailingAllocations::isAvailable([[maybe_unused]] size_t refused)
{
#if defined(ZK_TESTS_HAVE_OWN_ALLOCATOR)
    return false;
#elif defined(ZK_TESTS_ALLOCATE_THROUGH_SANITIZER)
    return refused != SIZE_MAX;
#else
    return true;
#endif
}

} // namespace test_values
