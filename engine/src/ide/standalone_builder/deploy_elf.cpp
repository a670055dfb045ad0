// The engine reserves its last loaded segment for the builder: it holds only ".payload" (installers) and ".project",
// and the file's sections that are not loaded, and its section header table, lie after them. The writer copies the
// engine up to the reserved sections, writes the payload and the capsule there, and moves the rest behind them.
#include "ide/standalone_builder/deploy_elf.h"

#include "ide/standalone_builder/deploy_capsule.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/deploy_plugins.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class ElfMode : bool { Linux, Android };

constexpr std::string_view kProjectName = ".project";
constexpr std::string_view kPayloadName = ".payload";
// Names are read in pieces of this size.
constexpr size_t kNamePiece = 32;

struct Elf32 {
    using Header = Elf32_Ehdr;
    using Section = Elf32_Shdr;
    using Program = Elf32_Phdr;
    static constexpr uint8_t kClass = ELFCLASS32;
    static constexpr uint64_t kAlignment = 4;
};

struct Elf64 {
    using Header = Elf64_Ehdr;
    using Section = Elf64_Shdr;
    using Program = Elf64_Phdr;
    static constexpr uint8_t kClass = ELFCLASS64;
    static constexpr uint64_t kAlignment = 8;
};

uint64_t roundUp(uint64_t value, uint64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Whether [offset, offset + count × size) lies within a file of `fileSize` bytes.
bool fits(uint64_t offset, uint64_t count, uint64_t size, uint64_t fileSize)
{
    return offset <= fileSize && (size == 0 || count <= (fileSize - offset) / size);
}

template <typename Class>
class ElfWriter {
    using Header = typename Class::Header;
    using Section = typename Class::Section;
    using Program = typename Class::Program;

public:
    ElfWriter(const ZKDeployParameters& parameters, ElfMode mode) : m_parameters(parameters), m_mode(mode) {}

    bool run()
    {
        m_engine = ZKDeployOpenFile(m_parameters.engine, ZKFileMode::Read);
        if (!m_engine)
            return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
        m_fileSize = ZKDeployFileSize(*m_engine);
        if (!readHeader() || !readSections() || !readPrograms() || !findReservedSections() || !checkLayout())
            return false;
        if (!m_output.create(m_parameters.output))
            return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
        return write() && m_output.commit(ZKDeployFileMode::Executable);
    }

private:
    bool readHeader()
    {
        if (!ZKDeployReadAt(*m_engine, &m_header, sizeof m_header, 0))
            return ZKDeploySetError(ZKDeployError::ElfHeaderUnreadable);
        if (std::memcmp(m_header.e_ident, ELFMAG, SELFMAG) != 0)
            return ZKDeploySetError(ZKDeployError::ElfBadMagic);
        if (m_header.e_ident[EI_CLASS] != Class::kClass || m_header.e_ident[EI_DATA] != ELFDATA2LSB ||
            m_header.e_ident[EI_VERSION] != EV_CURRENT)
            return ZKDeploySetError(ZKDeployError::ElfBadIdentity);
        const bool isAndroid = m_mode == ElfMode::Android;
        if (m_header.e_type != (isAndroid ? ET_DYN : ET_EXEC) || (isAndroid && m_header.e_machine != EM_ARM) ||
            m_header.e_version != EV_CURRENT)
            return ZKDeploySetError(ZKDeployError::ElfBadType);
        return true;
    }

    bool readSections()
    {
        if (m_header.e_shentsize != sizeof(Section))
            return ZKDeploySetError(ZKDeployError::ElfBadSectionEntrySize);
        if (!fits(m_header.e_shoff, m_header.e_shnum, sizeof(Section), m_fileSize) ||
            m_header.e_shstrndx >= m_header.e_shnum)
            return ZKDeploySetError(ZKDeployError::ElfSectionUnreadable);
        m_sections.resize(m_header.e_shnum);
        for (size_t index = 0; index < m_sections.size(); ++index) {
            if (!ZKDeployReadAt(*m_engine, &m_sections[index], sizeof(Section),
                                m_header.e_shoff + index * sizeof(Section)))
                return ZKDeploySetError(ZKDeployError::ElfSectionUnreadable);
        }
        return true;
    }

    bool readPrograms()
    {
        if (m_header.e_phentsize != sizeof(Program))
            return ZKDeploySetError(ZKDeployError::ElfBadProgramEntrySize);
        if (!fits(m_header.e_phoff, m_header.e_phnum, sizeof(Program), m_fileSize))
            return ZKDeploySetError(ZKDeployError::ElfProgramHeaderUnreadable);
        m_programs.resize(m_header.e_phnum);
        for (size_t index = 0; index < m_programs.size(); ++index) {
            if (!ZKDeployReadAt(*m_engine, &m_programs[index], sizeof(Program),
                                m_header.e_phoff + index * sizeof(Program)))
                return ZKDeploySetError(ZKDeployError::ElfProgramHeaderUnreadable);
        }
        return true;
    }

    bool readName(const Section& section, std::string& name)
    {
        const Section& table = m_sections[m_header.e_shstrndx];
        if (section.sh_name >= table.sh_size)
            return ZKDeploySetError(ZKDeployError::ElfBadNameOffset);
        if (!fits(table.sh_offset, table.sh_size, 1, m_fileSize))
            return ZKDeploySetError(ZKDeployError::ElfUnterminatedName);
        name.clear();
        for (uint64_t at = section.sh_name; at < table.sh_size;) {
            char piece[kNamePiece];
            const auto count = static_cast<size_t>(std::min<uint64_t>(kNamePiece, table.sh_size - at));
            if (!ZKDeployReadAt(*m_engine, piece, count, table.sh_offset + at))
                return false;
            const size_t end = std::find(piece, piece + count, '\0') - piece;
            name.append(piece, end);
            if (end < count)
                return true;
            at += count;
        }
        return ZKDeploySetError(ZKDeployError::ElfUnterminatedName);
    }

    // The search ends at ".project": a ".payload" after it in the table is not the engine's.
    bool findReservedSections()
    {
        std::string name;
        for (size_t index = 0; index < m_sections.size() && !m_project; ++index) {
            if (!readName(m_sections[index], name))
                return false;
            if (name == kPayloadName)
                m_payload = index;
            else if (name == kProjectName)
                m_project = index;
        }
        if (!m_project)
            return ZKDeploySetError(ZKDeployError::ElfNoProjectSection);
        if (!ZKDeployIsEmpty(m_parameters.payload) && !m_payload)
            return ZKDeploySetError(ZKDeployError::ElfNoPayloadSection);
        return true;
    }

    const Section& project() const { return m_sections[*m_project]; }
    // The first reserved section: where the engine's bytes stop being copied as they are.
    const Section& firstReserved() const { return m_sections[m_payload.value_or(*m_project)]; }

    bool checkLayout()
    {
        for (size_t index = *m_project + 1; index < m_sections.size(); ++index) {
            if (m_sections[index].sh_addr > project().sh_addr)
                return ZKDeploySetError(ZKDeployError::ElfSectionAfterProject);
        }
        return findProjectSegment() && checkReservedRange() && checkFollowingSections();
    }

    // The segment must begin with the reserved sections and hold nothing else, since its length becomes theirs.
    bool findProjectSegment()
    {
        const Section& section = project();
        for (size_t index = 0; index < m_programs.size() && !m_segment; ++index) {
            const Program& program = m_programs[index];
            if (program.p_type == PT_LOAD && program.p_vaddr <= section.sh_addr &&
                section.sh_addr + section.sh_size <= program.p_vaddr + program.p_memsz)
                m_segment = index;
        }
        if (!m_segment)
            return ZKDeploySetError(ZKDeployError::ElfNoProjectSegment);
        const Program& segment = m_programs[*m_segment];
        if (m_payload) {
            const Section& payload = m_sections[*m_payload];
            if (payload.sh_addr > segment.p_vaddr + segment.p_memsz ||
                payload.sh_addr + payload.sh_size < segment.p_vaddr)
                return ZKDeploySetError(ZKDeployError::ElfPayloadOutsideSegment);
        }
        if (segment.p_offset != firstReserved().sh_offset || segment.p_vaddr != firstReserved().sh_addr)
            return ZKDeploySetError(ZKDeployError::ElfNoProjectSegment);
        return true;
    }

    // The payload and the project lie back to back in the file, after the headers that are rewritten in place, and no
    // other segment has bytes among them.
    bool checkReservedRange()
    {
        const Section& section = project();
        if (section.sh_type == SHT_NOBITS || !fits(section.sh_offset, section.sh_size, 1, m_fileSize))
            return ZKDeploySetError(ZKDeployError::ElfNoProjectSection);
        if (m_payload) {
            const Section& payload = m_sections[*m_payload];
            if (payload.sh_offset + payload.sh_size != section.sh_offset)
                return ZKDeploySetError(ZKDeployError::ElfPayloadOutsideSegment);
        }
        const uint64_t start = firstReserved().sh_offset;
        if (m_header.e_phoff + m_programs.size() * sizeof(Program) > start)
            return ZKDeploySetError(ZKDeployError::ElfProgramHeaderUnreadable);
        for (size_t index = 0; index < m_programs.size(); ++index) {
            const Program& program = m_programs[index];
            if (index != *m_segment && program.p_filesz != 0 && program.p_offset + program.p_filesz > start)
                return ZKDeploySetError(ZKDeployError::ElfNoProjectSegment);
        }
        return true;
    }

    // What follows the project section in the file moves as one block, the section header table last.
    bool checkFollowingSections()
    {
        m_followingStart = project().sh_offset + project().sh_size;
        m_followingEnd = m_followingStart;
        for (size_t index = 0; index < m_sections.size(); ++index) {
            const Section& section = m_sections[index];
            if (index == *m_project || (m_payload && index == *m_payload) || section.sh_type == SHT_NOBITS ||
                section.sh_offset < m_followingStart)
                continue;
            if (!fits(section.sh_offset, section.sh_size, 1, m_fileSize))
                return ZKDeploySetError(ZKDeployError::ElfSectionUnreadable);
            m_followingEnd = std::max<uint64_t>(m_followingEnd, section.sh_offset + section.sh_size);
        }
        if (m_header.e_shoff < m_followingEnd)
            return ZKDeploySetError(ZKDeployError::ElfSectionAfterProject);
        return true;
    }

    bool write()
    {
        const uint64_t start = firstReserved().sh_offset;
        if (!ZKDeployCopyRange(m_output.file(), 0, *m_engine, 0, start))
            return false;
        uint32_t payloadLength = 0, projectLength = 0;
        if (m_payload &&
            !ZKDeployWritePayload(m_parameters, ZKDeployByteOrder::Host, m_output.file(), start, payloadLength))
            return false;
        const uint64_t lp = roundUp(payloadLength, Class::kAlignment);
        const uint64_t projectOffset = start + lp;
        if (!ZKDeployWriteProject(m_parameters, ZKDeployByteOrder::Host, m_output.file(), projectOffset, projectLength))
            return false;
        const uint64_t lc = roundUp(projectLength, Class::kAlignment);
        const uint64_t followingEnd = m_followingEnd;
        const uint64_t followingStart = m_followingStart;
        adjustHeaders(lp, lc, projectOffset);
        return ZKDeployWriteAt(m_output.file(), &m_header, sizeof m_header, 0) &&
               ZKDeployWriteAt(m_output.file(), m_programs.data(), m_programs.size() * sizeof(Program),
                               m_header.e_phoff) &&
               ZKDeployCopyRange(m_output.file(), projectOffset + lc, *m_engine, followingStart,
                                 followingEnd - followingStart) &&
               ZKDeployWriteAt(m_output.file(), m_sections.data(), m_sections.size() * sizeof(Section),
                               m_header.e_shoff);
    }

    void adjustHeaders(uint64_t lp, uint64_t lc, uint64_t projectOffset)
    {
        const int64_t payloadGrowth = m_payload ? int64_t(lp) - int64_t(m_sections[*m_payload].sh_size) : 0;
        const int64_t growth = payloadGrowth + int64_t(lc) - int64_t(project().sh_size);
        const uint64_t followingStart = m_followingStart;
        for (size_t index = 0; index < m_sections.size(); ++index) {
            Section& section = m_sections[index];
            if (index != *m_project && (!m_payload || index != *m_payload) && section.sh_offset >= followingStart)
                section.sh_offset += growth;
        }
        if (m_payload)
            m_sections[*m_payload].sh_size = lp;
        Section& section = m_sections[*m_project];
        section.sh_offset = projectOffset;
        section.sh_addr += payloadGrowth;
        section.sh_size = lc;
        Program& segment = m_programs[*m_segment];
        segment.p_filesz = segment.p_memsz = lp + lc;
        m_header.e_shoff += growth;
    }

    const ZKDeployParameters& m_parameters;
    ElfMode m_mode;
    ZKIOHandlePtr m_engine;
    ZKDeployOutput m_output;
    uint64_t m_fileSize = 0;
    Header m_header = {};
    std::vector<Section> m_sections;
    std::vector<Program> m_programs;
    std::optional<size_t> m_payload, m_project, m_segment;
    uint64_t m_followingStart = 0, m_followingEnd = 0;
};

} // namespace

bool ZKDeployToLinux(const ZKDeployParameters& parameters)
{
    ZKIOHandlePtr engine = ZKDeployOpenFile(parameters.engine, ZKFileMode::Read);
    if (!engine)
        return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
    uint8_t identity[EI_NIDENT];
    if (!ZKDeployReadAt(*engine, identity, sizeof identity, 0))
        return ZKDeploySetError(ZKDeployError::ElfHeaderUnreadable);
    engine.reset();
    bool isWritten = false;
    if (identity[EI_CLASS] == ELFCLASS64)
        isWritten = ElfWriter<Elf64>(parameters, ElfMode::Linux).run();
    else if (identity[EI_CLASS] == ELFCLASS32)
        isWritten = ElfWriter<Elf32>(parameters, ElfMode::Linux).run();
    else
        return ZKDeploySetError(ZKDeployError::ElfBadIdentity);
    return isWritten && ZKDeployCopyPlugins(parameters);
}

bool ZKDeployToAndroid(const ZKDeployParameters& parameters)
{
    return ElfWriter<Elf32>(parameters, ElfMode::Android).run();
}
