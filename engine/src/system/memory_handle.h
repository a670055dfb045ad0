// I/O handles over blocks of memory.
#pragma once

#include "system/io_handle.h"

#include <algorithm>
#include <string_view>

// Reads a block that somebody else owns.
class ZKMemoryHandle : public ZKIOHandle {
public:
    // Only the view is kept, so the block must outlive the handle.
    explicit ZKMemoryHandle(std::string_view bytes = {}) : m_bytes(bytes) {}

    bool isExhausted() const override { return m_exhausted; }
    bool read(void* buffer, size_t count, size_t& countRead) override;
    bool seek(int64_t offset, ZKSeekOrigin origin) override;

    // Steps back; the byte that is there already is read again.
    bool putBack(uint8_t) override { return seek(-1, ZKSeekOrigin::Current); }
    int64_t tell() override { return m_position; }
    void* getFilePointer() override { return const_cast<char*>(m_bytes.data()); }
    uint64_t getFileSize() override { return m_bytes.size(); }
    // substr throws for a start past the end, so the position is capped and the answer is then
    // empty.
    std::string_view bytesAtHand() override { return m_bytes.substr(std::min(m_position, m_bytes.size())); }
    void skipBytesAtHand(size_t count) override
    {
        // The size is not checked here: count must be at most what bytesAtHand gave.
        m_position += count;
        m_exhausted = false;
    }

protected:
    // In ZKGrowableMemoryHandle this views m_buffer, and must be set again after each change to
    // it.
    std::string_view m_bytes;
    size_t m_position = 0;
    bool m_exhausted = false;
};

// Owns its bytes, which stay with the handle until takeBuffer moves them out.
class ZKGrowableMemoryHandle final : public ZKMemoryHandle {
public:
    bool write(const void* bytes, size_t count) override;
    bool truncate() override;
    bool takeBuffer(std::string& bytes) override;

private:
    std::string m_buffer;
};
