// Reading the bytes of one section of a Mach-O file, from whichever slice holds it.
#include "foundation/string.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/macho_format.h"
#include "ide/standalone_builder/macho_tools.h"

#include <cstring>

namespace {

constexpr size_t kNameLength = 16;

struct Found {
    uint64_t offset = 0;
    uint32_t size = 0;
};

bool namesMatch(const uint8_t* name, const std::string& prefix)
{
    const size_t length = std::min(prefix.size(), kNameLength);
    return std::memcmp(name, prefix.data(), length) == 0;
}

// Looks through the sections of one slice, as the slice lies: a slice of the other byte order matches nothing.
bool findInSlice(ZKIOHandle& file, const ZKMachOSlice& slice, const std::string& segment, const std::string& section,
                 std::optional<Found>& found)
{
    ZKMachOHeader header;
    std::vector<ZKMachOLoadCommand> commands;
    if (!ZKMachOReadCommands(ZKDeployByteOrder::Host, file, slice.offset, header, commands))
        return false;
    const bool is64 = header.is64Bit();
    const uint32_t kind = uint32_t(is64 ? ZKMachOCommand::Segment64 : ZKMachOCommand::Segment);
    const size_t first = is64 ? 72 : 56, stride = is64 ? 80 : 68, countAt = is64 ? 64 : 48;
    const size_t sizeAt = is64 ? 40 : 36, offsetAt = is64 ? 48 : 40;
    for (const ZKMachOLoadCommand& command : commands) {
        if (command.cmd() != kind)
            continue;
        for (uint32_t index = 0; index < command.u32(countAt); ++index) {
            const size_t at = first + index * stride;
            const uint8_t* names = command.bytes.data() + at;
            if (!namesMatch(names + kNameLength, segment) || !namesMatch(names, section))
                continue;
            // A section at offset 0 has no bytes in the file (it is filled with zeros when loaded); the next slice
            // may have them.
            const uint32_t sectionOffset = command.u32(at + offsetAt);
            if (sectionOffset == 0)
                return true;
            found = Found{uint64_t(slice.offset) + sectionOffset, command.u32(at + sizeAt)};
            return true;
        }
    }
    return true;
}

} // namespace

bool ZKExtractSection(ZKStringRef path, const std::string& segment, const std::string& section, std::string& bytes)
{
    bytes.clear();
    ZKIOHandlePtr file = ZKDeployOpenFile(path, ZKFileMode::Read);
    if (!file)
        return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
    std::vector<ZKMachOSlice> slices;
    if (!ZKMachOListSlices(*file, slices))
        return false;
    std::optional<Found> found;
    for (const ZKMachOSlice& slice : slices) {
        if (!findInSlice(*file, slice, segment, section, found))
            return false;
        if (found)
            break;
    }
    if (!found)
        return true;
    if (found->offset + found->size > ZKDeployFileSize(*file))
        return ZKDeploySetError(ZKDeployError::ReadFailed);
    bytes.resize(found->size);
    return ZKDeployReadAt(*file, bytes.data(), bytes.size(), found->offset);
}
