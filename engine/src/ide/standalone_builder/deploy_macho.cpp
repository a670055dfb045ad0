// Each slice of the engine reserves, just before "__LINKEDIT", the segments "__PAYLOAD" (installers only),
// "__PROJECT" and, optionally, "__MISC". A slice is copied up to them, the payload and the capsule are written in
// their place, and what follows is moved behind; the load commands that point into the moved part move with it.
#include "ide/standalone_builder/deploy_macho.h"

#include "ide/standalone_builder/deploy_capsule.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/macho_format.h"
#include "support/byte_order_view.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr uint64_t kReservedRounding = 0x4000;
constexpr uint32_t kPowerPCEntrySubtype = 10;
constexpr uint32_t kX86EntrySubtype = 3;
constexpr uint32_t kTwoSliceAlignment = 12;
constexpr uint64_t kTwoSliceFirst = 4096;
constexpr size_t kDylibNameOffsetAt = 8;
constexpr size_t kVersionAt = 8;
// Where the commands that the writers move hold offsets into the file: the symbols and the strings; the table of
// contents, the modules, the external references, the indirect symbols and the two kinds of relocation; the rebase,
// bind, weak bind, lazy bind and export information; and link-edit data.
constexpr size_t kSymbolTableOffsets[] = {8, 16};
constexpr size_t kDynamicSymbolTableOffsets[] = {32, 40, 48, 56, 64, 72};
constexpr size_t kDyldInfoOffsets[] = {8, 16, 24, 32, 40};
constexpr size_t kLinkEditDataOffsetAt = 8;

constexpr std::string_view kCocoa = "/System/Library/Frameworks/Cocoa.framework";
constexpr std::string_view kUIKit = "/System/Library/Frameworks/UIKit.framework";

uint64_t round16k(uint64_t value)
{
    return (value + kReservedRounding - 1) / kReservedRounding * kReservedRounding;
}

enum class Platform : bool { MacOSX, IOS };

// The offsets of a segment command's fields, and of its sections', in each width.
struct Layout32 {
    static constexpr uint32_t kSegment = uint32_t(ZKMachOCommand::Segment);
    static constexpr size_t kVmAddr = 24, kVmSize = 28, kFileOff = 32, kFileSize = 36,
                            kSections = kZKMachOSegmentSectionCount32, kHeader = kZKMachOSegmentSize32,
                            kSection = kZKMachOSectionSize32, kAddr = 32, kSize = 36, kOffset = 40, kRelOff = 48;
    static uint64_t get(const ZKMachOLoadCommand& command, size_t at) { return command.u32(at); }
    static void set(ZKMachOLoadCommand& command, size_t at, uint64_t value) { command.setU32(at, uint32_t(value)); }
};

struct Layout64 {
    static constexpr uint32_t kSegment = uint32_t(ZKMachOCommand::Segment64);
    static constexpr size_t kVmAddr = 24, kVmSize = 32, kFileOff = 40, kFileSize = 48,
                            kSections = kZKMachOSegmentSectionCount64, kHeader = kZKMachOSegmentSize64,
                            kSection = kZKMachOSectionSize64, kAddr = 32, kSize = 40, kOffset = 48, kRelOff = 56;
    static uint64_t get(const ZKMachOLoadCommand& command, size_t at) { return command.u64(at); }
    static void set(ZKMachOLoadCommand& command, size_t at, uint64_t value) { command.setU64(at, value); }
};

std::string_view segmentName(const ZKMachOLoadCommand& command)
{
    std::string_view name(reinterpret_cast<const char*>(command.bytes.data()) + kZKMachOSegmentNameAt,
                          kZKMachOSegmentNameSize);
    return name.substr(0, name.find('\0'));
}

bool checkSlice(Platform platform, const ZKMachOHeader& header, const std::vector<ZKMachOLoadCommand>& commands)
{
    const uint32_t cpu = header.cputype;
    const bool cpuAllowed =
        platform == Platform::MacOSX
            ? cpu == kZKMachOCpuX86 || cpu == kZKMachOCpuPowerPC || cpu == kZKMachOCpuX86_64
            : (cpu & ~kZKMachOCpu64Bit) == kZKMachOCpuARM || (cpu & ~kZKMachOCpu64Bit) == kZKMachOCpuX86;
    if (!cpuAllowed)
        return ZKDeploySetError(ZKDeployError::MachOBadCpuType);
    const std::string_view framework = platform == Platform::MacOSX ? kCocoa : kUIKit;
    for (const ZKMachOLoadCommand& command : commands) {
        if (command.cmd() != uint32_t(ZKMachOCommand::LoadDylib))
            continue;
        const uint32_t nameAt = command.u32(kDylibNameOffsetAt);
        if (nameAt >= command.bytes.size())
            continue;
        const std::string_view name(reinterpret_cast<const char*>(command.bytes.data()) + nameAt,
                                    command.bytes.size() - nameAt);
        if (name.starts_with(framework))
            return true;
    }
    return ZKDeploySetError(ZKDeployError::MachONoFramework);
}

uint32_t minimumVersionFor(const ZKDeployParameters& parameters, uint32_t architecture, uint32_t current)
{
    const auto& versions = parameters.minOSVersions;
    auto exact = std::find_if(versions.begin(), versions.end(), [&](const ZKDeployMinOSVersion& entry) {
        return uint32_t(entry.architecture) == architecture;
    });
    if (exact != versions.end())
        return exact->packedVersion;
    auto any = std::find_if(versions.begin(), versions.end(), [](const ZKDeployMinOSVersion& entry) {
        return entry.architecture == ZKDeployArchitecture::Any;
    });
    return any != versions.end() ? any->packedVersion : current;
}

// What a universal file is written with: its slices, or, for an embedded build, the header alone.
enum class UniversalContents : bool { Slices, HeaderAlone };

template <typename Layout>
class SliceWriter {
public:
    SliceWriter(const ZKDeployParameters& parameters, ZKDeployByteOrder order, ZKIOHandle& engine, ZKIOHandle& output)
        : m_parameters(parameters), m_order(order), m_swap(order == ZKDeployByteOrder::Swapped), m_engine(engine),
          m_output(output)
    {}

    bool write(uint64_t sliceOffset, uint64_t sliceSize, uint64_t& position, ZKMachOHeader& header,
               std::vector<ZKMachOLoadCommand>& commands)
    {
        m_header = &header;
        m_commands = &commands;
        if (!findSegments(sliceSize))
            return false;
        const uint64_t start = position;
        uint64_t reservedStart = fileOff(m_payload.value_or(*m_project));
        if (!ZKDeployCopyRange(m_output, start, m_engine, sliceOffset, reservedStart))
            return false;
        uint32_t payloadLength = 0;
        if (m_payload && !ZKDeployIsEmpty(m_parameters.payload) &&
            !ZKDeployWritePayload(m_parameters, m_order, m_output, start + reservedStart, payloadLength))
            return false;
        const uint64_t payload16 = round16k(payloadLength);
        const uint64_t projectAt = m_payload ? reservedStart + payload16 : reservedStart;
        uint32_t projectLength = 0;
        if (!ZKDeployWriteProject(m_parameters, m_order, m_output, start + projectAt, projectLength))
            return false;
        const uint64_t project16 = round16k(projectLength);
        const uint64_t moved = fileOff(m_firstMoved);
        const int64_t shift = int64_t(projectAt + project16) - int64_t(moved);
        resizeReserved(payload16, project16, projectAt);
        if (!adjustMoved(shift) || !writeCommands(start))
            return false;
        if (!ZKDeployCopyRange(m_output, start + projectAt + project16, m_engine, sliceOffset + moved,
                               sliceSize - moved))
            return false;
        position = start + projectAt + project16 + (sliceSize - moved);
        return true;
    }

private:
    uint64_t fileOff(size_t index) const { return Layout::get((*m_commands)[index], Layout::kFileOff); }

    // The chain: "__PAYLOAD" (if any) directly before "__PROJECT", then "__MISC" (if any) and "__LINKEDIT", with no
    // segment after, and their file data in that order within the slice.
    bool findSegments(uint64_t sliceSize)
    {
        std::optional<size_t> linkEdit, payload, misc, lastSegment;
        for (size_t index = 0; index < m_commands->size(); ++index) {
            const ZKMachOLoadCommand& command = (*m_commands)[index];
            if (command.cmd() != Layout::kSegment)
                continue;
            lastSegment = index;
            const std::string_view name = segmentName(command);
            if (name == "__LINKEDIT")
                linkEdit = index;
            else if (name == "__PROJECT")
                m_project = index;
            else if (name == "__PAYLOAD")
                payload = index;
            else if (name.starts_with("__MISC"))
                misc = index;
        }
        if (!linkEdit)
            return ZKDeploySetError(ZKDeployError::MachONoLinkEdit);
        if (!m_project)
            return ZKDeploySetError(ZKDeployError::MachONoProject);
        if (!ZKDeployIsEmpty(m_parameters.payload) && !payload)
            return ZKDeploySetError(ZKDeployError::MachONoPayload);
        const bool miscInChain = misc && *misc == *m_project + 1 && *linkEdit == *misc + 1;
        if ((payload && *payload + 1 != *m_project) || (!miscInChain && *linkEdit != *m_project + 1) ||
            lastSegment != linkEdit)
            return ZKDeploySetError(ZKDeployError::MachOBadSegmentOrder);
        m_payload = payload;
        m_firstMoved = miscInChain ? *misc : *linkEdit;
        // The writer moves the data in this order; offsets out of it, or past the slice, would move the wrong bytes.
        const uint64_t first = fileOff(payload.value_or(*m_project));
        if (first > fileOff(*m_project) || fileOff(*m_project) > fileOff(m_firstMoved) ||
            fileOff(m_firstMoved) > fileOff(*linkEdit) || fileOff(*linkEdit) > sliceSize ||
            first < m_header->size() + m_header->sizeofcmds)
            return ZKDeploySetError(ZKDeployError::MachOBadSegmentOrder);
        return true;
    }

    void setSegmentSize(ZKMachOLoadCommand& segment, uint64_t size)
    {
        Layout::set(segment, Layout::kVmSize, size);
        Layout::set(segment, Layout::kFileSize, size);
        if (segment.u32(Layout::kSections) > 0)
            Layout::set(segment, Layout::kHeader + Layout::kSize, size);
    }

    void resizeReserved(uint64_t payload16, uint64_t project16, uint64_t projectAt)
    {
        ZKMachOLoadCommand& project = (*m_commands)[*m_project];
        setSegmentSize(project, project16);
        if (!m_payload)
            return;
        ZKMachOLoadCommand& payload = (*m_commands)[*m_payload];
        setSegmentSize(payload, payload16);
        const int64_t shift = int64_t(projectAt) - int64_t(Layout::get(project, Layout::kFileOff));
        Layout::set(project, Layout::kVmAddr, Layout::get(project, Layout::kVmAddr) + shift);
        Layout::set(project, Layout::kFileOff, projectAt);
        for (uint32_t index = 0; index < project.u32(Layout::kSections); ++index) {
            const size_t at = Layout::kHeader + index * Layout::kSection;
            Layout::set(project, at + Layout::kAddr, Layout::get(project, at + Layout::kAddr) + shift);
            moveOffset(project, at + Layout::kOffset, shift);
            moveOffset(project, at + Layout::kRelOff, shift);
        }
    }

    static void moveWord(ZKMachOLoadCommand& command, size_t at, int64_t shift)
    {
        command.setU32(at, uint32_t(command.u32(at) + shift));
    }

    // An offset of 0 says that there is nothing in the file, and stays 0: a section without relocations, or one
    // that is filled with zeros when it is loaded.
    static void moveOffset(ZKMachOLoadCommand& command, size_t at, int64_t shift)
    {
        if (command.u32(at) != 0)
            moveWord(command, at, shift);
    }

    static void moveSegment(ZKMachOLoadCommand& command, int64_t shift)
    {
        Layout::set(command, Layout::kVmAddr, Layout::get(command, Layout::kVmAddr) + shift);
        Layout::set(command, Layout::kFileOff, Layout::get(command, Layout::kFileOff) + shift);
        for (uint32_t section = 0; section < command.u32(Layout::kSections); ++section) {
            const size_t at = Layout::kHeader + section * Layout::kSection;
            Layout::set(command, at + Layout::kAddr, Layout::get(command, at + Layout::kAddr) + shift);
            moveOffset(command, at + Layout::kOffset, shift);
            moveOffset(command, at + Layout::kRelOff, shift);
        }
    }

    bool adjustMoved(int64_t shift)
    {
        const uint32_t architecture = ZKMachOArchitectureOf(m_header->cputype, m_header->cpusubtype);
        for (size_t index = m_firstMoved; index < m_commands->size(); ++index) {
            ZKMachOLoadCommand& command = (*m_commands)[index];
            using enum ZKMachOCommand;
            switch (static_cast<ZKMachOCommand>(command.cmd())) {
            case Segment:
            case Segment64:
                if (command.cmd() != Layout::kSegment)
                    return ZKDeploySetError(ZKDeployError::MachOUnknownCommand);
                moveSegment(command, shift);
                break;
            case SymbolTable:
                for (size_t at : kSymbolTableOffsets)
                    moveOffset(command, at, shift);
                break;
            case DynamicSymbolTable:
                for (size_t at : kDynamicSymbolTableOffsets)
                    moveOffset(command, at, shift);
                break;
            case DyldInfo:
            case DyldInfoOnly:
                for (size_t at : kDyldInfoOffsets)
                    moveOffset(command, at, shift);
                break;
            case TwoLevelHints:
            case CodeSignature:
            case FunctionStarts:
            case DataInCode:
            case DylibCodeSignDrs:
                moveWord(command, kLinkEditDataOffsetAt, shift);
                break;
            case VersionMinMacOSX:
            case VersionMinIPhoneOS:
                command.setU32(kVersionAt, minimumVersionFor(m_parameters, architecture, command.u32(kVersionAt)));
                break;
            case Thread:
            case UnixThread:
            case LoadDylib:
            case LoadDylinker:
            case UUID:
            case EncryptionInfo:
            case SourceVersion:
            case EncryptionInfo64:
            case LoadWeakDylib:
            case Main:
                break;
            default:
                return ZKDeploySetError(ZKDeployError::MachOUnknownCommand);
            }
        }
        return true;
    }

    bool writeCommands(uint64_t start)
    {
        ZKMachOHeader header = *m_header;
        header.reserved = 0;
        const uint32_t headerSize = header.size();
        ZKMachOSwapHeader(m_swap, header);
        if (!ZKDeployWriteAt(m_output, &header, headerSize, start))
            return false;
        uint64_t at = start + headerSize;
        for (ZKMachOLoadCommand command : *m_commands) {
            ZKMachOSwapCommand(m_swap, ZKMachOSwapDirection::FromHost, command);
            if (!ZKDeployWriteAt(m_output, command.bytes.data(), command.bytes.size(), at))
                return false;
            at += command.bytes.size();
        }
        return true;
    }

    const ZKDeployParameters& m_parameters;
    ZKDeployByteOrder m_order;
    bool m_swap;
    ZKIOHandle& m_engine;
    ZKIOHandle& m_output;
    ZKMachOHeader* m_header = nullptr;
    std::vector<ZKMachOLoadCommand>* m_commands = nullptr;
    std::optional<size_t> m_project, m_payload;
    size_t m_firstMoved = 0;
};

class MachOWriter {
public:
    MachOWriter(const ZKDeployParameters& parameters, Platform platform)
        : m_parameters(parameters), m_platform(platform)
    {}

    // One slice of the engine, at `sliceOffset`, written at `position`; a size of 0 means the whole file.
    bool writeSlice(ZKDeployByteOrder order, ZKIOHandle& engine, uint64_t sliceOffset, uint64_t sliceSize,
                    uint64_t& position, ZKIOHandle& output)
    {
        const uint64_t fileSize = ZKDeployFileSize(engine);
        if (sliceSize == 0)
            sliceSize = fileSize;
        if (sliceOffset > fileSize || sliceSize > fileSize - sliceOffset)
            return ZKDeploySetError(ZKDeployError::MachOBadHeader);
        ZKMachOHeader header;
        std::vector<ZKMachOLoadCommand> commands;
        if (!ZKMachOReadCommands(order, engine, sliceOffset, header, commands) ||
            !checkSlice(m_platform, header, commands))
            return false;
        if (header.cputype & kZKMachOCpu64Bit)
            return SliceWriter<Layout64>(m_parameters, order, engine, output)
                .write(sliceOffset, sliceSize, position, header, commands);
        return SliceWriter<Layout32>(m_parameters, order, engine, output)
            .write(sliceOffset, sliceSize, position, header, commands);
    }

    bool writeUniversal(UniversalContents contents, ZKIOHandle& engine, ZKIOHandle& output)
    {
        const bool embedded = contents == UniversalContents::HeaderAlone;
        uint8_t first[kZKMachOUniversalHeaderSize];
        if (!ZKDeployReadAt(engine, first, sizeof first, 0))
            return ZKDeploySetError(ZKDeployError::MachOHeaderUnreadable);
        std::vector<ZKMachOSlice> slices;
        if (!ZKMachOListSlices(engine, slices))
            return false;
        const uint32_t magic = ZKBigEndianView(first).u32(0);
        if (magic != kZKMachOUniversalMagic && magic != kZKMachOUniversalMagicSwapped) {
            uint64_t position = 0;
            return embedded || writeSlice(ZKDeployByteOrder::Host, engine, 0, 0, position, output);
        }
        uint64_t position = kZKMachOUniversalHeaderSize + uint64_t(slices.size()) * kZKMachOUniversalEntrySize;
        uint32_t written = 0;
        for (const ZKMachOSlice& slice : slices) {
            const uint32_t architecture = ZKMachOArchitectureOf(slice.cputype, slice.cpusubtype);
            const auto& wanted = m_parameters.architectures;
            if (!wanted.empty() &&
                std::find(wanted.begin(), wanted.end(), ZKDeployArchitecture(architecture)) == wanted.end())
                continue;
            if (slice.align >= 32)
                return ZKDeploySetError(ZKDeployError::MachOBadHeader);
            const uint64_t step = uint64_t(1) << slice.align;
            const uint64_t start = (position + step) / step * step;
            position = start;
            if (!embedded && !writeSlice(ZKDeployByteOrder::Host, engine, slice.offset, slice.size, position, output))
                return false;
            if (position - start > UINT32_MAX || start > UINT32_MAX)
                return ZKDeploySetError(ZKDeployError::WriteFailed);
            if (!ZKMachOWriteUniversalEntry(
                    output, written++,
                    {slice.cputype, slice.cpusubtype, uint32_t(start), uint32_t(position - start), slice.align}))
                return false;
        }
        // An architecture list that matches no slice would leave a file without code.
        if (written == 0)
            return ZKDeploySetError(ZKDeployError::NoArchitecturesLeft);
        // The entries are written big-endian, which only the big-endian magic says.
        return ZKMachOWriteUniversalHeader(output, written);
    }

private:
    const ZKDeployParameters& m_parameters;
    Platform m_platform;
};

// A PowerPC engine and an x86 engine, made into one universal file in that order.
bool writeTwoSlices(MachOWriter& writer, ZKIOHandle& powerPC, ZKIOHandle& x86, ZKIOHandle& output)
{
    uint64_t position = kTwoSliceFirst;
    if (!writer.writeSlice(ZKDeployByteOrder::Swapped, powerPC, 0, 0, position, output))
        return false;
    const uint64_t second = (position + kTwoSliceFirst - 1) / kTwoSliceFirst * kTwoSliceFirst;
    uint64_t end = second;
    if (!writer.writeSlice(ZKDeployByteOrder::Host, x86, 0, 0, end, output))
        return false;
    if (end > UINT32_MAX)
        return ZKDeploySetError(ZKDeployError::WriteFailed);
    return ZKMachOWriteUniversalHeader(output, 2) &&
           ZKMachOWriteUniversalEntry(output, 0,
                                      {kZKMachOCpuPowerPC, kPowerPCEntrySubtype, uint32_t(kTwoSliceFirst),
                                       uint32_t(position - kTwoSliceFirst), kTwoSliceAlignment}) &&
           ZKMachOWriteUniversalEntry(
               output, 1,
               {kZKMachOCpuX86, kX86EntrySubtype, uint32_t(second), uint32_t(end - second), kTwoSliceAlignment});
}

} // namespace

bool ZKDeployToMacOSX(const ZKDeployParameters& parameters)
{
    const bool hasEngine = !ZKDeployIsEmpty(parameters.engine);
    const bool hasPowerPC = !ZKDeployIsEmpty(parameters.enginePPC), hasX86 = !ZKDeployIsEmpty(parameters.engineX86);
    if (hasEngine == (hasPowerPC || hasX86))
        return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
    ZKIOHandlePtr engine = hasEngine ? ZKDeployOpenFile(parameters.engine, ZKFileMode::Read) : nullptr;
    ZKIOHandlePtr powerPC = hasPowerPC ? ZKDeployOpenFile(parameters.enginePPC, ZKFileMode::Read) : nullptr;
    ZKIOHandlePtr x86 = hasX86 ? ZKDeployOpenFile(parameters.engineX86, ZKFileMode::Read) : nullptr;
    if ((hasEngine && !engine) || (hasPowerPC && !powerPC) || (hasX86 && !x86))
        return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
    ZKDeployOutput output;
    if (!output.create(parameters.output))
        return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
    MachOWriter writer(parameters, Platform::MacOSX);
    uint64_t position = 0;
    bool isWritten = false;
    if (engine)
        isWritten = writer.writeUniversal(UniversalContents::Slices, *engine, output.file());
    else if (powerPC && x86)
        isWritten = writeTwoSlices(writer, *powerPC, *x86, output.file());
    else
        isWritten = writer.writeSlice(hasPowerPC ? ZKDeployByteOrder::Swapped : ZKDeployByteOrder::Host,
                                      powerPC ? *powerPC : *x86, 0, 0, position, output.file());
    return isWritten && output.commit(ZKDeployFileMode::Executable);
}

namespace {

bool deployToIOS(const ZKDeployParameters& parameters, UniversalContents contents)
{
    ZKIOHandlePtr engine = ZKDeployOpenFile(parameters.engine, ZKFileMode::Read);
    if (!engine)
        return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
    ZKDeployOutput output;
    if (!output.create(parameters.output))
        return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
    MachOWriter writer(parameters, Platform::IOS);
    return writer.writeUniversal(contents, *engine, output.file()) && output.commit(ZKDeployFileMode::Executable);
}

} // namespace

bool ZKDeployToIOS(const ZKDeployParameters& parameters)
{
    return deployToIOS(parameters, UniversalContents::Slices);
}

bool ZKDeployToIOSEmbedded(const ZKDeployParameters& parameters)
{
    return deployToIOS(parameters, UniversalContents::HeaderAlone);
}
