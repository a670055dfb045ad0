// Reading Mach-O files for the builder: universal headers, slices, and each slice's header and load commands held
// in the host's byte order, so that writers can change them and write them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZKIOHandle;
enum class ZKDeployByteOrder : bool;

enum class ZKMachOCommand : uint32_t {
    Segment = 0x1,
    SymbolTable = 0x2,
    Thread = 0x4,
    UnixThread = 0x5,
    DynamicSymbolTable = 0xB,
    LoadDylib = 0xC,
    LoadDylinker = 0xE,
    TwoLevelHints = 0x16,
    Segment64 = 0x19,
    UUID = 0x1B,
    CodeSignature = 0x1D,
    EncryptionInfo = 0x21,
    DyldInfo = 0x22,
    VersionMinMacOSX = 0x24,
    VersionMinIPhoneOS = 0x25,
    FunctionStarts = 0x26,
    DataInCode = 0x29,
    SourceVersion = 0x2A,
    DylibCodeSignDrs = 0x2B,
    EncryptionInfo64 = 0x2C,
    LoadWeakDylib = 0x80000018,
    DyldInfoOnly = 0x80000022,
    Main = 0x80000028,
};

constexpr uint32_t kZKMachOMagic32 = 0xFEEDFACE;
constexpr uint32_t kZKMachOMagic64 = 0xFEEDFACF;
// The 32-bit magic as a header in the other byte order reads.
constexpr uint32_t kZKMachOMagic32Swapped = 0xCEFAEDFE;
constexpr uint32_t kZKMachOUniversalMagic = 0xCAFEBABE;
constexpr uint32_t kZKMachOUniversalMagicSwapped = 0xBEBAFECA;
constexpr uint32_t kZKMachOCpu64Bit = 0x01000000;
constexpr uint32_t kZKMachOCpuX86 = 7;
constexpr uint32_t kZKMachOCpuX86_64 = kZKMachOCpuX86 | kZKMachOCpu64Bit;
constexpr uint32_t kZKMachOCpuARM = 12;
constexpr uint32_t kZKMachOCpuARM64 = kZKMachOCpuARM | kZKMachOCpu64Bit;
constexpr uint32_t kZKMachOCpuPowerPC = 18;
constexpr uint32_t kZKMachOCpuPowerPC64 = kZKMachOCpuPowerPC | kZKMachOCpu64Bit;
constexpr uint32_t kZKMachOHeaderSize32 = 28;
constexpr uint32_t kZKMachOHeaderSize64 = 32;
// A universal file begins with its magic and its count of slices, and then an entry for each slice.
constexpr uint32_t kZKMachOUniversalHeaderSize = 8;
constexpr uint32_t kZKMachOUniversalEntrySize = 20;

// The fixed part of a segment command, before its sections, and of each section, in bytes; and where in a segment
// command its name and its section count lie.
constexpr uint32_t kZKMachOSegmentSize32 = 56;
constexpr uint32_t kZKMachOSegmentSize64 = 72;
constexpr uint32_t kZKMachOSectionSize32 = 68;
constexpr uint32_t kZKMachOSectionSize64 = 80;
constexpr size_t kZKMachOSegmentNameAt = 8;
constexpr size_t kZKMachOSegmentNameSize = 16;
constexpr size_t kZKMachOSegmentSectionCount32 = 48;
constexpr size_t kZKMachOSegmentSectionCount64 = 64;

struct ZKMachOHeader {
    uint32_t magic, cputype, cpusubtype, filetype, ncmds, sizeofcmds, flags, reserved;

    bool is64Bit() const { return magic == kZKMachOMagic64; }
    uint32_t size() const { return is64Bit() ? kZKMachOHeaderSize64 : kZKMachOHeaderSize32; }
};

// One load command, whole: cmd and cmdsize first.
struct ZKMachOLoadCommand {
    std::vector<uint8_t> bytes;

    uint32_t cmd() const;
    uint32_t u32(size_t at) const;
    uint64_t u64(size_t at) const;
    void setU32(size_t at, uint32_t value);
    void setU64(size_t at, uint64_t value);
};

// One slice, as a universal entry describes it, in host order.
struct ZKMachOSlice {
    uint32_t cputype, cpusubtype, offset, size, align;
};

// Reads the header at `offset` and its load commands, converted from the other byte order when swapped. False with the
// deploy error code set: the header (MachOHeaderUnreadable, MachOBadHeader) or a command (MachOBadCommand) cannot
// be read, is too short for its kind, or reaches past the end of the file.
bool ZKMachOReadCommands(ZKDeployByteOrder order, ZKIOHandle& file, uint64_t offset, ZKMachOHeader& header,
                         std::vector<ZKMachOLoadCommand>& commands);
// Which way a command's fields are put into the other byte order, which matters since a segment's section count must
// be read in host order.
enum class ZKMachOSwapDirection : bool { FromHost, ToHost };
void ZKMachOSwapCommand(bool swap, ZKMachOSwapDirection direction, ZKMachOLoadCommand& command);
void ZKMachOSwapHeader(bool swap, ZKMachOHeader& header);

// The slices of a universal file, or the one slice of a thin file. False with the deploy error code set.
bool ZKMachOListSlices(ZKIOHandle& file, std::vector<ZKMachOSlice>& slices);
// Write a universal file's header (the big-endian magic and the count of slices) and the entry of the slice at
// `index`, big-endian whatever the slices' own order. False with WriteFailed set.
bool ZKMachOWriteUniversalHeader(ZKIOHandle& output, uint32_t count);
bool ZKMachOWriteUniversalEntry(ZKIOHandle& output, uint32_t index, const ZKMachOSlice& slice);
// The architecture code of the deploy parameters for a slice's CPU.
uint32_t ZKMachOArchitectureOf(uint32_t cputype, uint32_t cpusubtype);
