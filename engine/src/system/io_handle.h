// Opening I/O handles on files, devices and blocks of memory, and what else of handles needs the system.
#pragma once

#include "foundation/base.h"
#include "support/abstract_io_handle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class ZKFileEncoding : uint32_t;

enum class ZKFileMode {
    Read = 0,
    Write = 1,
    Update = 2,
    Append = 3,
    Create = 4, // Made or emptied, for reading and writing.
};

// Whether a file that is only read may be memory-mapped, where the settings allow mapping at all.
enum class ZKFileMapping : bool { Never, Allowed };

// Take a script path. Null on failure, with the reason in errno.
ZKIOHandlePtr ZKServicesOpenFile(ZKStringRef path, ZKFileMode mode, ZKFileMapping mapping = ZKFileMapping::Never,
                                 uint32_t offset = 0);
ZKIOHandlePtr ZKServicesOpenSerialDevice(ZKStringRef path, ZKFileMode mode);
// A new file in the temporary folder that no other could have made first; null when it could not be made. The
// caller deletes it.
ZKIOHandlePtr ZKServicesCreateTempFile(ZKStringRef& path);
ZKIOHandlePtr ZKServicesOpenOrCreateFile(ZKStringRef nativePath, ZKFileMode mode);

// Reads the caller's block, which must outlive the handle.
ZKIOHandlePtr ZKServicesOpenMemoryHandle(const void* block, size_t length);

// An empty block that grows as it is written.
ZKIOHandlePtr ZKServicesCreateMemoryHandle();

// Take the bytes of a growable memory handle, and destroy it.
ZKIOStatus ZKServicesTakeHandleBuffer(ZKIOHandlePtr& handle, std::string& bytes);
ZKIOStatus ZKServicesTakeHandleData(ZKIOHandlePtr& handle, ZKDataRef& data);

// Reads to the end of the data, and answers ZKIOStatus::Normal there. It refuses, as the readers do, while an abort is
// pending.
ZKIOStatus ZKServicesReadToEnd(std::string& bytes, ZKIOHandle& handle);

// By the byte-order mark at the start of the data; native when there is none. Leaves the position where it was.
ZKFileEncoding ZKServicesDetectTextEncoding(ZKIOHandle& handle);
