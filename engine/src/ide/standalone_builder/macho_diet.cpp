// Slimming: the slices of the kept architectures, each with its debugging symbols removed from the symbol table and
// the link-edit data rebuilt around what stays. Slimming handles 32-bit slices; a slice whose link-edit data holds
// more than its symbol and relocation tables (dyld information, a code signature, function starts) is copied as it
// is, since rebuilding would leave those commands pointing at bytes that are gone.
#include "foundation/string.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/macho_format.h"
#include "ide/standalone_builder/macho_tools.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

constexpr uint32_t kSliceAlignmentShift = 12;
constexpr uint64_t kSliceAlignment = uint64_t(1) << kSliceAlignmentShift;
constexpr size_t kSymbolSize = 12;
constexpr size_t kRelocationSize = 8;
// Entries of the symbol table with a type above this are for debuggers.
constexpr uint8_t kLastNonDebugType = 0x1F;
constexpr uint32_t kRelocationExternal = 0x08000000;
constexpr uint32_t kSymbolNumberMask = 0x00FFFFFF;
constexpr uint32_t kIndirectLocal = 0x80000000;
constexpr uint32_t kIndirectAbsolute = 0x40000000;

// The fields of the symbol table and dynamic symbol table commands.
constexpr size_t kSymOff = 8, kNSyms = 12, kStrOff = 16, kStrSize = 20;
constexpr size_t kILocalSym = 8, kNLocalSym = 12, kIExtDefSym = 16, kNExtDefSym = 20, kIUndefSym = 24, kNUndefSym = 28,
                 kNToc = 36, kNModTab = 44, kNExtRefSyms = 52, kIndirectSymOff = 56, kNIndirectSyms = 60,
                 kExtRelOff = 64, kNExtRel = 68, kLocRelOff = 72, kNLocRel = 76;
constexpr size_t kSegFileOff = 32, kSegFileSize = 36, kSegVmSize = 28;

bool keeps(const ZKDietParameters& parameters, uint32_t cputype)
{
    switch (cputype) {
    case kZKMachOCpuX86:
        return parameters.keepX86;
    case kZKMachOCpuX86_64:
        return parameters.keepX86_64;
    case kZKMachOCpuPowerPC:
        return parameters.keepPPC;
    case kZKMachOCpuPowerPC64:
        return parameters.keepPPC64;
    case kZKMachOCpuARM:
        return parameters.keepARM;
    default:
        return false;
    }
}

bool pointsIntoLinkEdit(uint32_t cmd)
{
    using enum ZKMachOCommand;
    switch (static_cast<ZKMachOCommand>(cmd)) {
    case DyldInfo:
    case DyldInfoOnly:
    case TwoLevelHints:
    case CodeSignature:
    case FunctionStarts:
    case DataInCode:
    case DylibCodeSignDrs:
        return true;
    default:
        return false;
    }
}

// Names go into the new string table once: a name that ends an earlier one is found at that one's tail. Every tail
// of every name is hashed, so that each lookup costs one probe.
class StringTable {
public:
    StringTable() : m_bytes(4, '\0') {}

    uint32_t add(std::string_view name)
    {
        if (!name.empty()) {
            if (auto found = m_tails.find(std::string(name)); found != m_tails.end())
                return found->second;
        }
        const auto offset = uint32_t(m_bytes.size());
        m_bytes.append(name);
        m_bytes.push_back('\0');
        for (size_t start = 0; start < name.size(); ++start)
            m_tails.try_emplace(std::string(name.substr(start)), offset + uint32_t(start));
        return offset;
    }

    void addEmpty() { m_bytes.push_back('\0'); }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    std::unordered_map<std::string, uint32_t> m_tails;
};

// A segment's name fills at most its 16 bytes, without a terminator when it is that long.
std::string_view segmentName(const ZKMachOLoadCommand& command)
{
    constexpr size_t kNameAt = 8, kNameLength = 16;
    const std::string_view name(reinterpret_cast<const char*>(command.bytes.data()) + kNameAt, kNameLength);
    return name.substr(0, name.find('\0'));
}

uint32_t get32(bool swap, const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return ZKDeployByteSwap32(swap, value);
}

void put32(bool swap, std::string& out, uint32_t value)
{
    value = ZKDeployByteSwap32(swap, value);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Dieter {
public:
    Dieter(ZKIOHandle& input, ZKIOHandle& output) : m_input(input), m_output(output) {}

    // Writes the slice at `position` and answers its length there.
    bool writeSlice(const ZKMachOSlice& slice, uint64_t position, uint64_t& length)
    {
        m_swap = (slice.cputype & ~kZKMachOCpu64Bit) == kZKMachOCpuPowerPC;
        if (!ZKMachOReadCommands(m_swap ? ZKDeployByteOrder::Swapped : ZKDeployByteOrder::Host, m_input, slice.offset,
                                 m_header, m_commands))
            return false;
        findTables();
        if (!canRebuild()) {
            length = slice.size;
            return ZKDeployCopyRange(m_output, position, m_input, slice.offset, slice.size);
        }
        const ZKMachOLoadCommand& dynamic = m_commands[*m_dynamicSymbols];
        if (dynamic.u32(kNToc) || dynamic.u32(kNModTab) || dynamic.u32(kNExtRefSyms))
            return ZKDeploySetError(ZKDeployError::DietUnsupportedSymbolTables);
        return rebuild(slice, position, length);
    }

private:
    void findTables()
    {
        m_symbols.reset();
        m_dynamicSymbols.reset();
        m_linkEdit.reset();
        m_hasOtherLinkEditData = false;
        for (size_t index = 0; index < m_commands.size(); ++index) {
            const ZKMachOLoadCommand& command = m_commands[index];
            const uint32_t cmd = command.cmd();
            if (cmd == uint32_t(ZKMachOCommand::SymbolTable))
                m_symbols = index;
            else if (cmd == uint32_t(ZKMachOCommand::DynamicSymbolTable))
                m_dynamicSymbols = index;
            else if (cmd == uint32_t(ZKMachOCommand::Segment) && segmentName(command) == "__LINKEDIT")
                m_linkEdit = index;
            m_hasOtherLinkEditData = m_hasOtherLinkEditData || pointsIntoLinkEdit(cmd);
        }
    }

    bool canRebuild() const
    {
        return !m_header.is64Bit() && m_symbols && m_dynamicSymbols && m_linkEdit && !m_hasOtherLinkEditData;
    }

    bool readTable(const ZKMachOSlice& slice, uint32_t offset, uint64_t count, size_t entrySize, std::string& bytes)
    {
        if (uint64_t(offset) + count * entrySize > slice.size)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        bytes.resize(size_t(count * entrySize));
        return ZKDeployReadAt(m_input, bytes.data(), bytes.size(), uint64_t(slice.offset) + offset);
    }

    // The tables of the link-edit data that slimming carries over, as the input holds them.
    struct Tables {
        std::string symbols, names, localRelocations, externalRelocations, indirect;
    };

    // The kept symbols, packed, their names, where each old symbol went (0 for those that are gone), and how many
    // were kept before each old index, up to the end of the table.
    struct Kept {
        std::string symbols;
        StringTable names;
        std::vector<uint32_t> newIndex, keptBefore;
        uint32_t count = 0;

        uint32_t remap(uint32_t old) const { return old < newIndex.size() ? newIndex[old] : 0; }
        // A range of symbols begins where the first of its old symbols that stays now is, which is also right for a
        // range that begins with a dropped symbol or at the end of the table.
        uint32_t rangeStart(uint32_t old) const { return keptBefore[std::min<size_t>(old, keptBefore.size() - 1)]; }
    };

    bool readTables(const ZKMachOSlice& slice, Tables& tables)
    {
        const ZKMachOLoadCommand& symbols = m_commands[*m_symbols];
        const ZKMachOLoadCommand& dynamic = m_commands[*m_dynamicSymbols];
        return readTable(slice, symbols.u32(kSymOff), symbols.u32(kNSyms), kSymbolSize, tables.symbols) &&
               readTable(slice, symbols.u32(kStrOff), symbols.u32(kStrSize), 1, tables.names) &&
               readTable(slice, dynamic.u32(kLocRelOff), dynamic.u32(kNLocRel), kRelocationSize,
                         tables.localRelocations) &&
               readTable(slice, dynamic.u32(kExtRelOff), dynamic.u32(kNExtRel), kRelocationSize,
                         tables.externalRelocations) &&
               readTable(slice, dynamic.u32(kIndirectSymOff), dynamic.u32(kNIndirectSyms), 4, tables.indirect);
    }

    void keepSymbols(const Tables& tables, Kept& kept) const
    {
        const size_t count = tables.symbols.size() / kSymbolSize;
        kept.newIndex.assign(count, 0);
        kept.keptBefore.assign(count + 1, 0);
        for (size_t index = 0; index < count; ++index) {
            kept.keptBefore[index] = kept.count;
            const auto* entry = reinterpret_cast<const uint8_t*>(tables.symbols.data()) + index * kSymbolSize;
            if (entry[4] > kLastNonDebugType)
                continue;
            const uint32_t nameAt = get32(m_swap, entry);
            const std::string_view name =
                nameAt < tables.names.size() ? std::string_view(tables.names.c_str() + nameAt) : std::string_view();
            put32(m_swap, kept.symbols, kept.names.add(name));
            kept.symbols.append(reinterpret_cast<const char*>(entry) + 4, kSymbolSize - 4);
            kept.newIndex[index] = kept.count++;
        }
        kept.keptBefore[count] = kept.count;
        kept.names.addEmpty();
    }

    // External relocations name their symbol in the low 24 bits of their second word.
    std::string remapRelocations(const std::string& relocations, const Kept& kept) const
    {
        std::string remapped;
        for (size_t at = 0; at < relocations.size(); at += kRelocationSize) {
            const auto* entry = reinterpret_cast<const uint8_t*>(relocations.data()) + at;
            uint32_t info = get32(m_swap, entry + 4);
            if (info & kRelocationExternal)
                info = (info & ~kSymbolNumberMask) | (kept.remap(info & kSymbolNumberMask) & kSymbolNumberMask);
            put32(m_swap, remapped, get32(m_swap, entry));
            put32(m_swap, remapped, info);
        }
        return remapped;
    }

    std::string remapIndirect(const std::string& indirect, const Kept& kept) const
    {
        std::string remapped;
        for (size_t at = 0; at < indirect.size(); at += 4) {
            const uint32_t entry = get32(m_swap, reinterpret_cast<const uint8_t*>(indirect.data()) + at);
            put32(m_swap, remapped, (entry & (kIndirectLocal | kIndirectAbsolute)) ? entry : kept.remap(entry));
        }
        return remapped;
    }

    // The new link-edit data: local relocations, symbols, external relocations, indirect symbols and names, each
    // directly after the one before, with the commands pointing at them.
    bool writeLinkEdit(uint64_t position, uint32_t start, const Tables& tables, const Kept& kept, uint32_t& end)
    {
        ZKMachOLoadCommand& symbols = m_commands[*m_symbols];
        ZKMachOLoadCommand& dynamic = m_commands[*m_dynamicSymbols];
        uint32_t at = start;
        auto place = [&](const std::string& bytes, uint32_t& offsetField) {
            offsetField = at;
            at += uint32_t(bytes.size());
            return ZKDeployWriteAt(m_output, bytes.data(), bytes.size(), position + offsetField);
        };
        uint32_t localOffset = 0, symbolOffset = 0, externalOffset = 0, indirectOffset = 0, stringOffset = 0;
        if (!place(tables.localRelocations, localOffset) || !place(kept.symbols, symbolOffset) ||
            !place(remapRelocations(tables.externalRelocations, kept), externalOffset) ||
            !place(remapIndirect(tables.indirect, kept), indirectOffset) || !place(kept.names.bytes(), stringOffset))
            return false;
        dynamic.setU32(kLocRelOff, dynamic.u32(kNLocRel) ? localOffset : 0);
        dynamic.setU32(kExtRelOff, dynamic.u32(kNExtRel) ? externalOffset : 0);
        dynamic.setU32(kIndirectSymOff, indirectOffset);
        symbols.setU32(kSymOff, symbolOffset);
        symbols.setU32(kStrOff, stringOffset);
        symbols.setU32(kStrSize, uint32_t(kept.names.bytes().size()));
        end = at;
        return true;
    }

    void renumberRanges(const Kept& kept)
    {
        ZKMachOLoadCommand& dynamic = m_commands[*m_dynamicSymbols];
        m_commands[*m_symbols].setU32(kNSyms, kept.count);
        const uint32_t local = kept.rangeStart(dynamic.u32(kILocalSym)),
                       defined = kept.rangeStart(dynamic.u32(kIExtDefSym)),
                       undefined = kept.rangeStart(dynamic.u32(kIUndefSym));
        dynamic.setU32(kILocalSym, local);
        dynamic.setU32(kIExtDefSym, defined);
        dynamic.setU32(kIUndefSym, undefined);
        dynamic.setU32(kNLocalSym, defined - local);
        dynamic.setU32(kNExtDefSym, undefined - defined);
        dynamic.setU32(kNUndefSym, kept.count - undefined);
    }

    bool rebuild(const ZKMachOSlice& slice, uint64_t position, uint64_t& length)
    {
        Tables tables;
        if (!readTables(slice, tables))
            return false;
        ZKMachOLoadCommand& linkEdit = m_commands[*m_linkEdit];
        const uint32_t linkEditStart = linkEdit.u32(kSegFileOff);
        if (linkEditStart > slice.size)
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        Kept kept;
        keepSymbols(tables, kept);
        uint32_t end = 0;
        if (!ZKDeployCopyRange(m_output, position, m_input, slice.offset, linkEditStart) ||
            !writeLinkEdit(position, linkEditStart, tables, kept, end))
            return false;
        renumberRanges(kept);
        linkEdit.setU32(kSegFileSize, end - linkEditStart);
        linkEdit.setU32(kSegVmSize, end - linkEditStart);
        length = end;
        return writeCommands(position);
    }

    bool writeCommands(uint64_t position)
    {
        uint64_t at = position + m_header.size();
        for (ZKMachOLoadCommand command : m_commands) {
            ZKMachOSwapCommand(m_swap, ZKMachOSwapDirection::FromHost, command);
            if (!ZKDeployWriteAt(m_output, command.bytes.data(), command.bytes.size(), at))
                return false;
            at += command.bytes.size();
        }
        return true;
    }

    ZKIOHandle& m_input;
    ZKIOHandle& m_output;
    bool m_swap = false;
    ZKMachOHeader m_header = {};
    std::vector<ZKMachOLoadCommand> m_commands;
    std::optional<size_t> m_symbols, m_dynamicSymbols, m_linkEdit;
    bool m_hasOtherLinkEditData = false;
};

} // namespace

bool ZKDietMacOSX(const ZKDietParameters& parameters)
{
    ZKIOHandlePtr input = ZKDeployOpenFile(parameters.input, ZKFileMode::Read);
    if (!input)
        return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
    std::vector<ZKMachOSlice> slices, kept;
    if (!ZKMachOListSlices(*input, slices))
        return false;
    const uint64_t fileSize = ZKDeployFileSize(*input);
    for (const ZKMachOSlice& slice : slices) {
        if (uint64_t(slice.offset) + slice.size > fileSize)
            return ZKDeploySetError(ZKDeployError::MachOBadHeader);
        if (keeps(parameters, slice.cputype))
            kept.push_back(slice);
    }
    if (kept.empty())
        return ZKDeploySetError(ZKDeployError::NoArchitecturesLeft);
    ZKDeployOutput output;
    if (!output.create(parameters.output))
        return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
    const bool isUniversal = kept.size() > 1;
    if (isUniversal && !ZKMachOWriteUniversalHeader(output.file(), uint32_t(kept.size())))
        return false;
    uint64_t position =
        isUniversal ? (kZKMachOUniversalHeaderSize + kept.size() * kZKMachOUniversalEntrySize + kSliceAlignment - 1) /
                          kSliceAlignment * kSliceAlignment
                    : 0;
    Dieter dieter(*input, output.file());
    for (size_t index = 0; index < kept.size(); ++index) {
        uint64_t length = 0;
        if (!dieter.writeSlice(kept[index], position, length))
            return false;
        if (position > UINT32_MAX || length > UINT32_MAX)
            return ZKDeploySetError(ZKDeployError::WriteFailed);
        if (isUniversal && !ZKMachOWriteUniversalEntry(output.file(), uint32_t(index),
                                                       {kept[index].cputype, kept[index].cpusubtype, uint32_t(position),
                                                        uint32_t(length), kSliceAlignmentShift}))
            return false;
        position += (length + kSliceAlignment - 1) / kSliceAlignment * kSliceAlignment;
    }
    return output.commit(ZKDeployFileMode::Executable);
}
