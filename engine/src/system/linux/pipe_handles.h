// The I/O handles of a child's output and input.
#pragma once

#include "system/descriptor.h"
#include "system/io_handle.h"

// Reads never block.
class ZKPipeReader final : public ZKIOHandle {
public:
    explicit ZKPipeReader(ZKDescriptor pipe);

    bool close() override;
    bool isExhausted() const override { return m_exhausted; }
    bool read(void* buffer, size_t count, size_t& countRead) override;
    bool seek(int64_t, ZKSeekOrigin) override { return false; }
    bool putBack(uint8_t byte) override;
    int64_t tell() override { return -1; }
    int getDescriptor() const override { return m_pipe.get(); }

    // Moves one helping from the pipe into the buffer, and answers whether there was any.
    bool fill();

private:
    // Closed as soon as the child's end is.
    ZKDescriptor m_pipe;
    std::string m_buffer;
    size_t m_position = 0;
    bool m_exhausted = false;
};

// Writes are unbuffered. While the child takes no more, its output is gathered, so that neither waits for the other.
class ZKPipeWriter final : public ZKIOHandle {
public:
    ZKPipeWriter(ZKDescriptor pipe, std::weak_ptr<ZKPipeReader> childOutput);

    bool close() override;
    bool isExhausted() const override { return false; }
    bool read(void*, size_t, size_t&) override { return false; }
    bool write(const void* bytes, size_t count) override;
    bool seek(int64_t, ZKSeekOrigin) override { return false; }
    int64_t tell() override { return -1; }
    int getDescriptor() const override { return m_pipe.get(); }

private:
    bool awaitRoom();

    ZKDescriptor m_pipe;
    std::weak_ptr<ZKPipeReader> m_childOutput;
};
