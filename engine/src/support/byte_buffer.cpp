#include "support/byte_buffer.h"

void ZKBufferWriteUInt32(std::string& buffer, uint32_t value)
{
    buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void ZKBufferWriteBytes(std::string& buffer, std::string_view bytes)
{
    ZKBufferWriteUInt32(buffer, bytes.size());
    buffer += bytes;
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

bool ZKBufferReadBytes(std::string_view& source, std::string_view& bytes)
{
    uint32_t length;
    if (!ZKBufferReadUInt32(source, length) || source.size() < length)
        return false;
    bytes = source.substr(0, length);
    source.remove_prefix(length);
    return true;
}
