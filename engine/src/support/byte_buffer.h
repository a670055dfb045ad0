// Integers and counted blocks in a growing buffer, in host order. The readers take from the front of their source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

void ZKBufferWriteUInt32(std::string& buffer, uint32_t value);

bool ZKBufferReadFixedBytes(std::string_view& source, void* bytes, size_t count);
bool ZKBufferReadUInt32(std::string_view& source, uint32_t& value);
