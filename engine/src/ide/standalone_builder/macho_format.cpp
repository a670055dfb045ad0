// Parsing Mach-O files into slices and load commands in the host's byte order, and writing them back.
#include "ide/standalone_builder/macho_format.h"

#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "support/byte_order_view.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kFileTypeObject = 1;
constexpr uint32_t kFileTypeExecute = 2;
constexpr uint32_t kFileTypeBundle = 8;
constexpr uint32_t kSlice32Alignment = 12;

// The sizes of the commands that the writers change, in bytes: each begins with its kind and its size.
constexpr uint32_t kCommandPrefix = 8;
constexpr uint32_t kSymbolTableSize = 24;
constexpr uint32_t kDylibSize = 24;
constexpr uint32_t kDynamicSymbolTableSize = 80;
constexpr uint32_t kDyldInfoSize = 48;
// Link-edit data, as the code signature and the function starts are; the two-level hints and the least versions are
// as long.
constexpr uint32_t kLinkEditDataSize = 16;
// In a 32-bit segment, the fields that follow the prefix and the name; in its sections, those after the two names.
constexpr uint32_t kSegmentFieldsAt = kCommandPrefix + kZKMachOSegmentNameSize;
constexpr uint32_t kSectionFieldsAt = 2 * kZKMachOSegmentNameSize;

// A universal header's words are big-endian on every host.
constexpr bool kUniversalWordsSwapped = std::endian::native == std::endian::little;
constexpr size_t kUniversalEntryWords = kZKMachOUniversalEntrySize / sizeof(uint32_t);

constexpr uint32_t kSubtypeARMv6 = 6;
constexpr uint32_t kSubtypeARMv7 = 9;
constexpr uint32_t kSubtypeARMv7s = 11;

// The least that each command the writers change must hold.
uint32_t fixedSize(uint32_t cmd)
{
    switch (static_cast<ZKMachOCommand>(cmd)) {
    case ZKMachOCommand::Segment:
        return kZKMachOSegmentSize32;
    case ZKMachOCommand::Segment64:
        return kZKMachOSegmentSize64;
    case ZKMachOCommand::SymbolTable:
        return kSymbolTableSize;
    case ZKMachOCommand::LoadDylib:
    case ZKMachOCommand::LoadWeakDylib:
        return kDylibSize;
    case ZKMachOCommand::DynamicSymbolTable:
        return kDynamicSymbolTableSize;
    case ZKMachOCommand::DyldInfo:
    case ZKMachOCommand::DyldInfoOnly:
        return kDyldInfoSize;
    case ZKMachOCommand::TwoLevelHints:
    case ZKMachOCommand::VersionMinMacOSX:
    case ZKMachOCommand::VersionMinIPhoneOS:
    case ZKMachOCommand::CodeSignature:
    case ZKMachOCommand::FunctionStarts:
    case ZKMachOCommand::DataInCode:
    case ZKMachOCommand::DylibCodeSignDrs:
        return kLinkEditDataSize;
    default:
        return kCommandPrefix;
    }
}

// A segment's sections must fit in its command.
bool sectionsFit(const ZKMachOLoadCommand& command)
{
    const uint32_t cmd = command.cmd();
    if (cmd == uint32_t(ZKMachOCommand::Segment))
        return uint64_t(command.u32(kZKMachOSegmentSectionCount32)) * kZKMachOSectionSize32 + kZKMachOSegmentSize32 <=
               command.bytes.size();
    if (cmd == uint32_t(ZKMachOCommand::Segment64))
        return uint64_t(command.u32(kZKMachOSegmentSectionCount64)) * kZKMachOSectionSize64 + kZKMachOSegmentSize64 <=
               command.bytes.size();
    return true;
}

// Swaps the words of `length` bytes from `from`, as far as the command holds them.
void swapWords(bool swap, ZKMachOLoadCommand& command, size_t from, size_t length)
{
    for (size_t at = from; at + 4 <= command.bytes.size() && at < from + length; at += 4)
        ZKDeployByteSwapRecord(swap, "l", command.bytes.data() + at, 4);
}

} // namespace

uint32_t ZKMachOLoadCommand::cmd() const
{
    return u32(0);
}

uint32_t ZKMachOLoadCommand::u32(size_t at) const
{
    uint32_t value = 0;
    if (at + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

uint64_t ZKMachOLoadCommand::u64(size_t at) const
{
    uint64_t value = 0;
    if (at + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void ZKMachOLoadCommand::setU32(size_t at, uint32_t value)
{
    if (at + sizeof value <= bytes.size())
        std::memcpy(bytes.data() + at, &value, sizeof value);
}

void ZKMachOLoadCommand::setU64(size_t at, uint64_t value)
{
    if (at + sizeof value <= bytes.size())
        std::memcpy(bytes.data() + at, &value, sizeof value);
}

void ZKMachOSwapHeader(bool swap, ZKMachOHeader& header)
{
    ZKDeployByteSwapRecord(swap, "llllllll", &header, sizeof header);
}

void ZKMachOSwapCommand(bool swap, ZKMachOSwapDirection direction, ZKMachOLoadCommand& command)
{
    if (!swap)
        return;
    const bool toHost = direction == ZKMachOSwapDirection::ToHost;
    const uint32_t cmd = ZKDeployByteSwap32(toHost, command.cmd());
    switch (static_cast<ZKMachOCommand>(cmd)) {
    case ZKMachOCommand::Segment: {
        // The section count says how far to go; it is read in host order.
        swapWords(swap, command, 0, kCommandPrefix);
        swapWords(swap, command, kSegmentFieldsAt, kZKMachOSegmentSize32 - kSegmentFieldsAt);
        const uint32_t sections = ZKDeployByteSwap32(!toHost, command.u32(kZKMachOSegmentSectionCount32));
        for (uint32_t index = 0; index < sections; ++index)
            swapWords(swap, command, kZKMachOSegmentSize32 + index * kZKMachOSectionSize32 + kSectionFieldsAt,
                      kZKMachOSectionSize32 - kSectionFieldsAt);
        return;
    }
    case ZKMachOCommand::SymbolTable:
        swapWords(swap, command, 0, kSymbolTableSize);
        return;
    case ZKMachOCommand::LoadDylib:
        swapWords(swap, command, 0, kDylibSize);
        return;
    case ZKMachOCommand::DynamicSymbolTable:
        swapWords(swap, command, 0, kDynamicSymbolTableSize);
        return;
    case ZKMachOCommand::DyldInfo:
    case ZKMachOCommand::DyldInfoOnly:
        swapWords(swap, command, 0, kDyldInfoSize);
        return;
    // The writers move the offsets of these as well, so they must be read in host order like the rest.
    case ZKMachOCommand::TwoLevelHints:
    case ZKMachOCommand::VersionMinMacOSX:
    case ZKMachOCommand::VersionMinIPhoneOS:
    case ZKMachOCommand::CodeSignature:
    case ZKMachOCommand::FunctionStarts:
    case ZKMachOCommand::DataInCode:
    case ZKMachOCommand::DylibCodeSignDrs:
        swapWords(swap, command, 0, kLinkEditDataSize);
        return;
    default:
        swapWords(swap, command, 0, kCommandPrefix);
        return;
    }
}

bool ZKMachOReadCommands(ZKDeployByteOrder order, ZKIOHandle& file, uint64_t offset, ZKMachOHeader& header,
                         std::vector<ZKMachOLoadCommand>& commands)
{
    const bool swap = order == ZKDeployByteOrder::Swapped;
    header = {};
    if (!ZKDeployReadAt(file, &header, kZKMachOHeaderSize32, offset))
        return ZKDeploySetError(ZKDeployError::MachOHeaderUnreadable);
    ZKMachOSwapHeader(swap, header);
    if ((header.magic != kZKMachOMagic32 && header.magic != kZKMachOMagic64) ||
        (header.filetype != kFileTypeObject && header.filetype != kFileTypeExecute &&
         header.filetype != kFileTypeBundle))
        return ZKDeploySetError(ZKDeployError::MachOBadHeader);
    const uint64_t fileSize = ZKDeployFileSize(file);
    uint64_t at = offset + header.size();
    // Every command takes at least its prefix, so a count that the file cannot hold is refused before anything grows.
    if (uint64_t(header.ncmds) * kCommandPrefix > fileSize)
        return ZKDeploySetError(ZKDeployError::MachOBadCommand);
    commands.clear();
    commands.reserve(header.ncmds);
    for (uint32_t index = 0; index < header.ncmds; ++index) {
        uint32_t prefix[2];
        if (!ZKDeployReadAt(file, prefix, sizeof prefix, at))
            return ZKDeploySetError(ZKDeployError::MachOBadCommand);
        const uint32_t cmd = ZKDeployByteSwap32(swap, prefix[0]);
        const uint32_t size = ZKDeployByteSwap32(swap, prefix[1]);
        if (size < kCommandPrefix || size < fixedSize(cmd) || at + size > fileSize)
            return ZKDeploySetError(ZKDeployError::MachOBadCommand);
        ZKMachOLoadCommand command;
        command.bytes.resize(size);
        if (!ZKDeployReadAt(file, command.bytes.data(), size, at))
            return ZKDeploySetError(ZKDeployError::MachOBadCommand);
        ZKMachOSwapCommand(swap, ZKMachOSwapDirection::ToHost, command);
        if (!sectionsFit(command))
            return ZKDeploySetError(ZKDeployError::MachOBadCommand);
        commands.push_back(std::move(command));
        at += size;
    }
    return true;
}

bool ZKMachOListSlices(ZKIOHandle& file, std::vector<ZKMachOSlice>& slices)
{
    uint8_t first[kZKMachOUniversalHeaderSize];
    if (!ZKDeployReadAt(file, first, sizeof first, 0))
        return ZKDeploySetError(ZKDeployError::MachOHeaderUnreadable);
    ZKBigEndianView prefix(first);
    const uint32_t magic = prefix.u32(0);
    const uint64_t fileSize = ZKDeployFileSize(file);
    slices.clear();
    if (magic == kZKMachOUniversalMagic || magic == kZKMachOUniversalMagicSwapped) {
        const bool isBigEndian = magic == kZKMachOUniversalMagic;
        const uint32_t count = ZKDeployByteSwap32(!isBigEndian, prefix.u32(4));
        if (uint64_t(count) * kZKMachOUniversalEntrySize + kZKMachOUniversalHeaderSize > fileSize)
            return ZKDeploySetError(ZKDeployError::MachOBadHeader);
        for (uint32_t index = 0; index < count; ++index) {
            uint8_t entry[kZKMachOUniversalEntrySize];
            if (!ZKDeployReadAt(file, entry, sizeof entry,
                                kZKMachOUniversalHeaderSize + uint64_t(index) * kZKMachOUniversalEntrySize))
                return ZKDeploySetError(ZKDeployError::MachOBadHeader);
            ZKBigEndianView fields(entry);
            uint32_t words[kUniversalEntryWords];
            for (size_t word = 0; word < kUniversalEntryWords; ++word)
                words[word] = ZKDeployByteSwap32(!isBigEndian, fields.u32(sizeof(uint32_t) * word));
            slices.push_back({words[0], words[1], words[2], words[3], words[4]});
        }
        return true;
    }
    ZKMachOHeader header = {};
    if (!ZKDeployReadAt(file, &header, kZKMachOHeaderSize32, 0))
        return ZKDeploySetError(ZKDeployError::MachOHeaderUnreadable);
    ZKMachOSwapHeader(header.magic == kZKMachOMagic32Swapped, header);
    if (header.magic != kZKMachOMagic32 && header.magic != kZKMachOMagic64)
        return ZKDeploySetError(ZKDeployError::MachOBadHeader);
    if (fileSize > UINT32_MAX)
        return ZKDeploySetError(ZKDeployError::CannotSizeEngine);
    slices.push_back({header.cputype, header.cpusubtype, 0, uint32_t(fileSize), kSlice32Alignment});
    return true;
}

bool ZKMachOWriteUniversalHeader(ZKIOHandle& output, uint32_t count)
{
    const uint32_t words[] = {ZKDeployByteSwap32(kUniversalWordsSwapped, kZKMachOUniversalMagic),
                              ZKDeployByteSwap32(kUniversalWordsSwapped, count)};
    return ZKDeployWriteAt(output, words, sizeof words, 0);
}

bool ZKMachOWriteUniversalEntry(ZKIOHandle& output, uint32_t index, const ZKMachOSlice& slice)
{
    uint32_t words[kUniversalEntryWords] = {slice.cputype, slice.cpusubtype, slice.offset, slice.size, slice.align};
    for (uint32_t& word : words)
        word = ZKDeployByteSwap32(kUniversalWordsSwapped, word);
    return ZKDeployWriteAt(output, words, sizeof words,
                           kZKMachOUniversalHeaderSize + uint64_t(index) * kZKMachOUniversalEntrySize);
}

uint32_t ZKMachOArchitectureOf(uint32_t cputype, uint32_t cpusubtype)
{
    using enum ZKDeployArchitecture;
    switch (cputype) {
    case kZKMachOCpuX86:
        return uint32_t(I386);
    case kZKMachOCpuX86_64:
        return uint32_t(X86_64);
    case kZKMachOCpuARM64:
        return uint32_t(ARM64);
    case kZKMachOCpuPowerPC:
        return uint32_t(PPC);
    case kZKMachOCpuPowerPC64:
        return uint32_t(PPC64);
    case kZKMachOCpuARM:
        if (cpusubtype == kSubtypeARMv6)
            return uint32_t(ARMv6);
        if (cpusubtype == kSubtypeARMv7)
            return uint32_t(ARMv7);
        if (cpusubtype == kSubtypeARMv7s)
            return uint32_t(ARMv7s);
        return uint32_t(Any);
    default:
        return uint32_t(Any);
    }
}
