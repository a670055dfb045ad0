// The I/O handle of files, serial ports and the standard streams.
#pragma once

#include "system/io_handle.h"

#include <cstdio>

class ZKStdioHandle final : public ZKIOHandle {
public:
    enum class Ownership { Owned, Borrowed };

    explicit ZKStdioHandle(FILE* stream, Ownership ownership = Ownership::Owned)
        : m_stream(stream), m_ownership(ownership)
    {}
    ~ZKStdioHandle() override { close(); }

    // Null for a null stream.
    static ZKIOHandlePtr adopt(FILE* stream);

    // The fopen mode, with which the descriptor is not inherited by children.
    static const char* modeString(ZKFileMode mode);

    bool close() override;
    bool isExhausted() const override { return m_exhausted; }
    bool read(void* buffer, size_t count, size_t& countRead) override;
    bool write(const void* bytes, size_t count) override;
    bool seek(int64_t offset, ZKSeekOrigin origin) override;
    bool truncate() override;
    bool sync() override;
    bool flush() override;
    bool putBack(uint8_t byte) override;
    int64_t tell() override { return m_stream ? ftello(m_stream) : -1; }
    void* getFilePointer() override { return m_stream; }
    int getDescriptor() const override { return m_stream ? fileno(m_stream) : -1; }
    uint64_t getFileSize() override;

private:
    bool awaitRoom() const;

    // Null once closed.
    FILE* m_stream;
    Ownership m_ownership;
    bool m_exhausted = false;
    bool m_holdsOutput = false;

    // The C library drops what it could not write, after which closing would seem to succeed.
    bool m_lostOutput = false;
};
