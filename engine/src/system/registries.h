// The files and child processes that scripts have open, by the names they gave them.
#pragma once

#include "foundation/ref.h"
#include "support/charsets.h"
#include "support/global.h"
#include "system/io_handle.h"

#include <memory>
#include <vector>

enum class ZKOpenMode : uint32_t { Append = 0, Neither = 1, Read = 3, Write = 4, Update = 5 };

constexpr bool ZKOpenModeReads(ZKOpenMode mode)
{
    return mode == ZKOpenMode::Read || mode == ZKOpenMode::Update;
}

constexpr bool ZKOpenModeWrites(ZKOpenMode mode)
{
    return mode == ZKOpenMode::Append || mode == ZKOpenMode::Write || mode == ZKOpenMode::Update;
}

struct ZKOpenFile {
    ZKRef<ZKNameRef> name;
    ZKOpenMode mode = ZKOpenMode::Neither;
    ZKFileEncoding encoding = ZKFileEncoding::Native;

    // Null when the mode cannot read, or write; one and the same for a file that is open for update.
    std::shared_ptr<ZKIOHandle> input;
    std::shared_ptr<ZKIOHandle> output;
};

// The input is what the child prints.
struct ZKProcessRecord : ZKOpenFile {
    // 0 once the child has ended. One that a signal killed has the status 128 plus that signal.
    int32_t pid = 0;
    int32_t exitStatus = 0;
};

// Oldest first. The records are shared so that one can be held across a wait, during which it may leave its list.
ZK_GLOBAL std::vector<std::shared_ptr<ZKOpenFile>> gZKOpenFiles;
ZK_GLOBAL std::vector<std::shared_ptr<ZKProcessRecord>> gZKProcesses;

// These find the newest entry with exactly that name, or null. Processes are reaped first.
std::shared_ptr<ZKOpenFile> ZKFileRegistryFind(ZKNameRef name);
std::shared_ptr<ZKProcessRecord> ZKProcessRegistryFind(ZKNameRef name);

enum class ZKFileCloseResult { Closed, NotOpen, WriteFailed };
ZKFileCloseResult ZKFileRegistryClose(ZKNameRef name);

// Drops the records of children that have ended and whose output has been read.
void ZKProcessesReap();
