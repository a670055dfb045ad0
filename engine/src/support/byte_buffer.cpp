/*
 * Appends and takes integers as their raw memory bytes; a read either consumes its full count from
 * the front or fails, leaving source and target untouched.
 */
#include "support/byte_buffer.h"

void ZKBufferWriteUInt32(std::string& buffer, uint32_t value)
{
    buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool ZKBufferReadFixedBytes(std::string_view& source, void* bytes, size_t count)
{
    if (source.size() < count)
        return false;
    source.remove_prefix(source.copy(static_cast<char*>(bytes), count));
    return true;
}

bool ZKBufferReadUInt32(std::string_view& source, uint32_t& value)
{
    return ZKBufferReadFixedBytes(source, &value, sizeof value);
}
