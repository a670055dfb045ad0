// Reading a value from bytes that need not lie where its type would be aligned.
#pragma once

#include <cstring>
#include <type_traits>

// The value whose bytes start at `bytes`, at any address.
template <typename T>
T ZKLoadUnaligned(const void* bytes)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}
