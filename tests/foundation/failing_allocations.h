// Makes the C library's allocations fail on purpose, so that a test can see what an operation does when memory runs
// out at each of its allocations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace test_values {

// While it lives, lets the given number of allocations through and fails the given number after that, every one
// unless told otherwise.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t allowed, size_t refused = SIZE_MAX);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Whether an allocation was refused.
    bool hasFailed() const;

    // Whether allocations can be refused so. The memory and thread sanitizers bring allocators of their own, which
    // the test program cannot stand in for. Under the address sanitizer no value is pooled: when every allocation is
    // refused, the second failure finds no memory to make its error with, and the process ends. There only a number
    // of refusals can be made.
    static bool isAvailable(size_t refused = SIZE_MAX);
};

} // namespace test_values
