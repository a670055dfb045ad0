// The file operations of the standalone builder: reads and writes at absolute offsets that store the builder's error
// code when they fail, byte-order conversion of records, and the output file that takes its name only when it is
// complete.
#pragma once

#include "foundation/base.h"
#include "system/io_handle.h"

#include <cstdint>
#include <string>
#include <string_view>

// Null for an empty path or a file that cannot be opened; the caller chooses the code.
ZKIOHandlePtr ZKDeployOpenFile(ZKStringRef path, ZKFileMode mode);

// Exactly `count` bytes at the current position; stores no code.
bool ZKDeployRead(ZKIOHandle& file, void* buffer, size_t count);
// Moves to `offset` and reads exactly `count` bytes; a failure stores ReadFailed.
bool ZKDeployReadAt(ZKIOHandle& file, void* buffer, size_t count, uint64_t offset);
bool ZKDeploySeek(ZKIOHandle& file, uint64_t offset);
// Writing past the end extends the file with zero bytes; a failure stores WriteFailed.
bool ZKDeployWriteAt(ZKIOHandle& file, const void* bytes, size_t count, uint64_t offset);
bool ZKDeployCopyRange(ZKIOHandle& destination, uint64_t destinationOffset, ZKIOHandle& source, uint64_t sourceOffset,
                       uint64_t count);
uint64_t ZKDeployFileSize(ZKIOHandle& file);

// Whether a target's words are in the host's byte order or in the other one, as a PowerPC engine's are.
enum class ZKDeployByteOrder : bool { Host, Swapped };

// The word as it is, or with its bytes reversed where `swap` is true.
uint32_t ZKDeployByteSwap32(bool swap, uint32_t word);
// The layout names the record's fields in order: "b" a byte, "s" 16 bits, "l" 32 bits, "q" 64 bits; any other letter
// is skipped. A field that would reach past `length` ends the walk.
void ZKDeployByteSwapRecord(bool swap, std::string_view layout, void* record, size_t length);

enum class ZKDeployFileMode : bool { Plain, Executable };

// A file that a writer makes. Its bytes go to a new file beside the path, which takes the path's place only when
// commit() is called; otherwise it is removed, and whatever the path held before stays as it was. So an output that
// names the writer's own input is read whole before it is replaced.
class ZKDeployOutput {
public:
    ZKDeployOutput() = default;
    ZKDeployOutput(const ZKDeployOutput&) = delete;
    ZKDeployOutput& operator=(const ZKDeployOutput&) = delete;
    ~ZKDeployOutput();

    // False when the path is empty or its folder takes no new file.
    bool create(ZKStringRef path);
    ZKIOHandle& file() { return *m_file; }
    explicit operator bool() const { return m_file != nullptr; }

    // Closes the file and moves it into place; an executable is given the mode 0755, and a plain file keeps 0644. A
    // failure stores WriteFailed.
    bool commit(ZKDeployFileMode mode);

private:
    void discard();

    ZKIOHandlePtr m_file;
    std::string m_temporaryPath;
    std::string m_path;
};
