// The engine's interface to the operating system; system/linux/ implements it. Paths here are native and absolute:
// most of the engine goes through system/services.h, which takes the paths that scripts write.
//
// A failing operation leaves its reason in errno, and puts a text into the result only where that is said.
#pragma once

#include "foundation/base.h"
#include "system/io_handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct ZKProcessRecord;
enum class ZKOpenMode : uint32_t;
enum class ZKProcessRights : bool;

struct ZKFolderEntryInfo {
    ZKStringRef name = nullptr;
    uint64_t dataSize = 0;
    uint64_t resourceSize = 0;

    // Seconds since 1970, or 0 when the file system does not keep them.
    uint32_t creationTime = 0;
    uint32_t modificationTime = 0;
    uint32_t accessTime = 0;
    uint32_t backupTime = 0;

    uint32_t userId = 0;
    uint32_t groupId = 0;
    uint32_t permissions = 0;

    // Creator and type, in up to eight characters.
    const char* fileType = "";
    bool isFolder = false;
};

// Answers whether the listing goes on.
using ZKFolderEntryVisitor = std::function<bool(const ZKFolderEntryInfo&)>;

class ZKSystemServices {
public:
    bool initialize();
    void finalize();

    // The system and the process.

    double getCurrentTime();
    bool getVersion(ZKStringRef& version);
    bool getMachine(ZKStringRef& machine);
    ZKStringRef getProcessor();
    bool getAddress(ZKStringRef& address);
    uint32_t getProcessId();

    // A null value removes the variable.
    void setEnvironmentVariable(ZKStringRef name, ZKStringRef value);
    bool getEnvironmentVariable(ZKStringRef name, ZKStringRef& value);
    int getErrno();
    bool getDnsServers(ZKStringRef& servers);
    bool listNetworkAddresses(ZKStringRef& addresses);

    // Files and folders. Deleting and renaming act on a symbolic link itself.

    bool createFolder(ZKStringRef path);
    bool deleteFolder(ZKStringRef path);
    bool deleteFile(ZKStringRef path);
    bool renameFileOrFolder(ZKStringRef from, ZKStringRef to);

    // Aliases are symbolic links. Resolving reports its failure in the result.
    bool createAlias(ZKStringRef target, ZKStringRef alias);
    bool resolveAlias(ZKStringRef alias, ZKStringRef& target);

    bool getCurrentFolder(ZKStringRef& path);
    bool setCurrentFolder(ZKStringRef path);

    // The empty string for an unknown name.
    bool getSpecialFolder(ZKNameRef name, ZKStringRef& path);
    double getFreeDiskSpace();
    bool listSerialPorts(ZKStringRef& ports);
    bool listVolumes(ZKStringRef& volumes);
    bool fileExists(ZKStringRef path);
    bool folderExists(ZKStringRef path);
    bool isFileWriteProtected(ZKStringRef path);

    // Answers the previous mask.
    uint16_t setUmask(uint16_t mask);
    bool getTemporaryFileName(ZKStringRef& path);
    // Makes a new file of its own name in the temporary folder, open for reading and writing.
    ZKIOHandlePtr createTemporaryFile(ZKStringRef& path);

    // A null folder is the current one. "." and ".." are left out.
    bool listFolderEntries(ZKStringRef folder, const ZKFolderEntryVisitor& visit);
    bool getExecutablePath(ZKStringRef& path);

    // Expands "~" and makes the path absolute. Following a link, a path that names a symbolic link becomes the real
    // path of its target, and fails when that is missing.
    enum class Link : bool { Kept, Followed };
    bool resolvePath(ZKStringRef path, ZKStringRef& resolved, Link link = Link::Followed);

    // Handles.

    ZKIOHandlePtr openFile(ZKStringRef path, ZKFileMode mode, ZKFileMapping mapping);
    ZKIOHandlePtr openOrCreateFile(ZKStringRef path, ZKFileMode mode);

    // Takes the descriptor over. A stream opened in write mode is unbuffered.
    ZKIOHandlePtr openStandardStream(int descriptor, ZKFileMode mode);
    ZKIOHandlePtr openSerialDevice(ZKStringRef path, ZKFileMode mode);
    bool isInteractiveDescriptor(int descriptor);

    // Waits until the descriptor, or one that a ZKScopedWaitDescriptor names, is ready, or until the wait is pinged.
    bool pollDescriptor(int descriptor, double seconds);

    // Child processes.

    // A failure is added to the execution error list.
    bool shell(ZKStringRef command, ZKDataRef& output, int32_t& exitStatus);

    // Registers the child under the command, and clears the result or puts the failure there. With a document, which
    // may be empty, the command is a program to be launched.
    bool startProcess(ZKNameRef command, ZKStringRef document, ZKOpenMode mode, ZKProcessRights rights);
    void closeProcess(ZKProcessRecord& process);
    void checkProcesses();
    void killProcess(int32_t pid, int signal);
    void killAllProcesses();

    // The desktop. These report in the result.

    void launchDocument(ZKStringRef path);
    void launchUrl(ZKStringRef url);

private:
    ZKIOHandlePtr m_standardInput;
    ZKIOHandlePtr m_standardOutput;
    ZKIOHandlePtr m_standardError;
};

// The one instance, from ZKServicesCreate to ZKServicesFinalize.
inline ZKSystemServices* gZKServices = nullptr;

bool ZKServicesCreate();
void ZKServicesFinalize();
