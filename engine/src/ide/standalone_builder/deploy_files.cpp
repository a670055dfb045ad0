// The builder's file operations: reads and writes at offsets, copies, and an output file put in place only when whole.
#include "ide/standalone_builder/deploy_files.h"

#include "foundation/ref.h"
#include "foundation/string.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "support/text_bridge.h"
#include "system/descriptor.h"
#include "system/services.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies move through a buffer of this size.
constexpr size_t kCopyBlock = 4096;

constexpr mode_t kExecutableMode = 0755;
constexpr mode_t kDocumentMode = 0644;

// The partial file is hidden beside the output, so that a rename puts it in place on the same file system.
constexpr std::string_view kPartialSuffix = ".vexel-deploy-XXXXXX";

std::string partialPathFor(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + std::string(kPartialSuffix);
}

} // namespace

ZKIOHandlePtr ZKDeployOpenFile(ZKStringRef path, ZKFileMode mode)
{
    if (!path || ZKStringIsEmpty(path))
        return nullptr;
    return ZKServicesOpenFile(path, mode);
}

bool ZKDeployRead(ZKIOHandle& file, void* buffer, size_t count)
{
    return count == 0 || ZKServicesReadHandle(buffer, count, file) == ZKIOStatus::Normal;
}

bool ZKDeploySeek(ZKIOHandle& file, uint64_t offset)
{
    return ZKServicesSeekHandleSet(file, static_cast<int64_t>(offset)) == ZKIOStatus::Normal;
}

bool ZKDeployReadAt(ZKIOHandle& file, void* buffer, size_t count, uint64_t offset)
{
    if (!ZKDeploySeek(file, offset) || !ZKDeployRead(file, buffer, count))
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    return true;
}

bool ZKDeployWriteAt(ZKIOHandle& file, const void* bytes, size_t count, uint64_t offset)
{
    if (!ZKDeploySeek(file, offset) || (count != 0 && ZKServicesWriteHandle(bytes, count, file) != ZKIOStatus::Normal))
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    return true;
}

bool ZKDeployCopyRange(ZKIOHandle& destination, uint64_t destinationOffset, ZKIOHandle& source, uint64_t sourceOffset,
                       uint64_t count)
{
    if (!ZKDeploySeek(source, sourceOffset))
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    if (!ZKDeploySeek(destination, destinationOffset))
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    std::array<uint8_t, kCopyBlock> block;
    while (count > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, block.size()));
        if (!ZKDeployRead(source, block.data(), piece))
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        if (ZKServicesWriteHandle(block.data(), piece, destination) != ZKIOStatus::Normal)
            return ZKDeploySetError(ZKDeployError::WriteFailed);
        count -= piece;
    }
    return true;
}

uint64_t ZKDeployFileSize(ZKIOHandle& file)
{
    return file.getFileSize();
}

uint32_t ZKDeployByteSwap32(bool swap, uint32_t word)
{
    return swap ? __builtin_bswap32(word) : word;
}

void ZKDeployByteSwapRecord(bool swap, std::string_view layout, void* record, size_t length)
{
    if (!swap || length == 0)
        return;
    auto* bytes = static_cast<uint8_t*>(record);
    size_t at = 0;
    for (char field : layout) {
        size_t width = 0;
        switch (field) {
        case 'b':
            width = 1;
            break;
        case 's':
            width = 2;
            break;
        case 'l':
            width = 4;
            break;
        case 'q':
            width = 8;
            break;
        default:
            continue;
        }
        if (at + width > length)
            return;
        std::reverse(bytes + at, bytes + at + width);
        at += width;
    }
}

ZKDeployOutput::~ZKDeployOutput()
{
    discard();
}

void ZKDeployOutput::discard()
{
    m_file.reset();
    if (!m_temporaryPath.empty())
        unlink(m_temporaryPath.c_str());
    m_temporaryPath.clear();
}

bool ZKDeployOutput::create(ZKStringRef path)
{
    discard();
    ZKRef<ZKStringRef> resolved;
    if (!path || ZKStringIsEmpty(path) || !ZKServicesResolvePathKeepingLink(path, resolved.out()))
        return false;
    m_path = ZKStringToStdUTF8(resolved);
    std::string partial = partialPathFor(m_path);
    ZKDescriptor descriptor(mkostemp(partial.data(), O_CLOEXEC));
    if (!descriptor)
        return false;
    fchmod(descriptor.get(), kDocumentMode & ~ZKServicesGetUmask());
    m_temporaryPath = partial;
    m_file = ZKServicesOpenFile(ZKStringFromUTF8(partial), ZKFileMode::Update);
    if (!m_file)
        discard();
    return m_file != nullptr;
}

bool ZKDeployOutput::commit(ZKDeployFileMode mode)
{
    if (!m_file)
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    const bool isClosed = m_file->close();
    m_file.reset();
    if (!isClosed || (mode == ZKDeployFileMode::Executable && chmod(m_temporaryPath.c_str(), kExecutableMode) != 0) ||
        rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        discard();
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    }
    m_temporaryPath.clear();
    return true;
}
