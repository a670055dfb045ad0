// Makes the C library's allocations fail on purpose, so that a test can see what an operation does when memory runs
// out at each of its allocations.
#pragma once

#include <cstddef>

namespace test_values {

/// While it lives, lets the given number of allocations through and fails every one after that.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t allowed);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    /// Whether an allocation was refused.
    bool hasFailed() const;

    /// The sanitizers bring allocators of their own, which the test program cannot stand in for.
    static bool isAvailable();
};

} // namespace test_values
