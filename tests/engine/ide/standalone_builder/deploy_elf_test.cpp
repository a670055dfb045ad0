// Building a standalone from an ELF engine: where the capsule goes, what moves, and the engines that are refused.
#include "../../../foundation/scratch_folder.h"
#include "ide/standalone_builder/capsule_reader.h"
#include "ide/standalone_builder/deploy_elf.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kProjectOffset = 0x1000;
constexpr uint64_t kProjectAddress = 0x401000;
constexpr std::string_view kNames = std::string_view("\0.project\0.shstrtab\0.comment\0", 29);
constexpr std::string_view kComment = "built here\0";
constexpr std::string_view kStack = "script \"Tiny\"\non startUp\nend startUp\n";

template <typename Record>
void put(std::string& file, uint64_t offset, const Record& record)
{
    if (file.size() < offset + sizeof record)
        file.resize(offset + sizeof record);
    std::memcpy(file.data() + offset, &record, sizeof record);
}

template <typename Record>
Record get(const std::string& file, uint64_t offset)
{
    Record record = {};
    std::memcpy(&record, file.data() + offset, sizeof record);
    return record;
}

Elf64_Shdr section(uint32_t name, uint32_t type, uint64_t flags, uint64_t address, uint64_t offset, uint64_t size)
{
    Elf64_Shdr header = {};
    header.sh_name = name;
    header.sh_type = type;
    header.sh_flags = flags;
    header.sh_addr = address;
    header.sh_offset = offset;
    header.sh_size = size;
    header.sh_addralign = 1;
    return header;
}

// An engine as the linker script lays it out: the project section alone in the last loaded segment, then the
// sections that are not loaded, then the section header table.
struct TinyEngine {
    Elf64_Ehdr header = {};
    Elf64_Phdr segment = {};
    std::vector<Elf64_Shdr> sections;

    TinyEngine()
    {
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = ELFCLASS64;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_EXEC;
        header.e_machine = EM_X86_64;
        header.e_version = EV_CURRENT;
        header.e_ehsize = sizeof(Elf64_Ehdr);
        header.e_phoff = sizeof(Elf64_Ehdr);
        header.e_phentsize = sizeof(Elf64_Phdr);
        header.e_phnum = 1;
        header.e_shentsize = sizeof(Elf64_Shdr);
        segment.p_type = PT_LOAD;
        segment.p_flags = PF_R | PF_W;
        segment.p_offset = kProjectOffset;
        segment.p_vaddr = segment.p_paddr = kProjectAddress;
        segment.p_filesz = segment.p_memsz = 8;
        segment.p_align = 0x1000;
        const uint64_t names = kProjectOffset + 8, comment = names + kNames.size();
        sections = {{},
                    section(1, SHT_PROGBITS, SHF_ALLOC | SHF_WRITE, kProjectAddress, kProjectOffset, 8),
                    section(10, SHT_STRTAB, 0, 0, names, kNames.size()),
                    section(20, SHT_PROGBITS, 0, 0, comment, kComment.size())};
        header.e_shstrndx = 2;
        header.e_shoff = (comment + kComment.size() + 7) / 8 * 8;
        header.e_shnum = static_cast<uint16_t>(sections.size());
    }

    std::string bytes() const
    {
        std::string file;
        put(file, 0, header);
        put(file, header.e_phoff, segment);
        file.resize(kProjectOffset + 8);
        file += kNames;
        file += kComment;
        for (size_t index = 0; index < sections.size(); ++index)
            put(file, header.e_shoff + index * sizeof(Elf64_Shdr), sections[index]);
        return file;
    }
};

class DeployElfTest : public ScratchFolderTest {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(ZKServicesCreate()); }
    static void TearDownTestSuite() { ZKServicesFinalize(); }

protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeFile("stack.kiv", kStack);
        m_parameters.stackFile = ZKStringFromUTF8(pathOf("stack.kiv"));
        m_parameters.output = ZKStringFromUTF8(pathOf("out"));
        ZKDeployTakeError();
    }

    ZKDeployError deploy(const std::string& engine, const char* name = "engine")
    {
        writeFile(name, engine);
        m_parameters.engine = ZKStringFromUTF8(pathOf(name));
        const bool built = ZKDeployToLinux(m_parameters);
        const ZKDeployError error = ZKDeployTakeError();
        EXPECT_EQ(built, error == ZKDeployError::None);
        return error;
    }

    bool outputExists() const { return std::filesystem::exists(pathOf("out")); }

    ZKDeployParameters m_parameters;
};

TEST_F(DeployElfTest, TheProjectHoldsTheCapsuleAndWhatFollowsMoves)
{
    ASSERT_EQ(deploy(TinyEngine().bytes()), ZKDeployError::None);
    const std::string out = readFile("out");
    const auto header = get<Elf64_Ehdr>(out, 0);
    const auto project = get<Elf64_Shdr>(out, header.e_shoff + sizeof(Elf64_Shdr));
    const auto comment = get<Elf64_Shdr>(out, header.e_shoff + 3 * sizeof(Elf64_Shdr));
    const auto segment = get<Elf64_Phdr>(out, header.e_phoff);
    EXPECT_EQ(project.sh_offset, kProjectOffset);
    EXPECT_EQ(project.sh_size % 8, 0U);
    EXPECT_EQ(segment.p_filesz, project.sh_size);
    EXPECT_EQ(segment.p_memsz, project.sh_size);
    EXPECT_EQ(out.substr(comment.sh_offset, comment.sh_size), kComment);
    EXPECT_EQ(std::filesystem::status(pathOf("out")).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::owner_exec);

    const auto size = get<uint32_t>(out, project.sh_offset);
    ASSERT_LE(size, project.sh_size);
    std::vector<ZKCapsuleEntry> entries;
    ASSERT_TRUE(
        ZKCapsuleRead({reinterpret_cast<const uint8_t*>(out.data()) + project.sh_offset + 4, size - 4}, entries));
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].type, ZKCapsuleSection::MainStack);
    EXPECT_EQ(entries[0].bytes, kStack);
}

// The output is written beside its path and takes its place only when it is whole, so an engine named as its own
// output is read to the end first, and a failed build leaves it as it was.
TEST_F(DeployElfTest, AnOutputThatIsTheEngineIsReplacedOnlyWhole)
{
    const std::string engine = TinyEngine().bytes();
    m_parameters.output = ZKStringFromUTF8(pathOf("engine"));
    m_parameters.stackFile = ZKStringFromUTF8(pathOf("missing.kiv"));
    EXPECT_EQ(deploy(engine), ZKDeployError::CannotOpenStackFile);
    EXPECT_EQ(readFile("engine"), engine);

    m_parameters.stackFile = ZKStringFromUTF8(pathOf("stack.kiv"));
    EXPECT_EQ(deploy(engine), ZKDeployError::None);
    EXPECT_GT(readFile("engine").size(), engine.size());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pathOf("")), {}), 2);
}

TEST_F(DeployElfTest, HostileEnginesAreRefusedWithoutAnOutput)
{
    struct Case {
        const char* what;
        void (*damage)(TinyEngine&);
        ZKDeployError expected;
    };
    const Case cases[] = {
        {"a segment that also holds what comes before the project",
         [](TinyEngine& e) { e.segment.p_offset -= 8, e.segment.p_vaddr -= 8, e.segment.p_filesz += 8; },
         ZKDeployError::ElfNoProjectSegment},
        {"no loaded segment", [](TinyEngine& e) { e.segment.p_type = PT_NOTE; }, ZKDeployError::ElfNoProjectSegment},
        {"more section headers than the file holds", [](TinyEngine& e) { e.header.e_shnum = 0xFFFF; },
         ZKDeployError::ElfSectionUnreadable},
        {"a name table beyond the file", [](TinyEngine& e) { e.sections[2].sh_offset = 0xFFFFFFF0; },
         ZKDeployError::ElfUnterminatedName},
        {"a name beyond its table", [](TinyEngine& e) { e.sections[1].sh_name = 1000; },
         ZKDeployError::ElfBadNameOffset},
        {"a section beyond the file", [](TinyEngine& e) { e.sections[3].sh_size = 0xFFFFFFFF; },
         ZKDeployError::ElfSectionUnreadable},
        {"a section that begins past the end", [](TinyEngine& e) { e.sections[3].sh_offset += 0x10000; },
         ZKDeployError::ElfSectionUnreadable},
        {"a shared library", [](TinyEngine& e) { e.header.e_type = ET_DYN; }, ZKDeployError::ElfBadType},
        {"no project", [](TinyEngine& e) { e.sections[1].sh_name = 20; }, ZKDeployError::ElfNoProjectSection},
    };
    for (const Case& test : cases) {
        TinyEngine engine;
        test.damage(engine);
        EXPECT_EQ(deploy(engine.bytes()), test.expected) << test.what;
        EXPECT_FALSE(outputExists()) << test.what;
    }
}

TEST_F(DeployElfTest, TruncatedEnginesFailWithoutAnOutput)
{
    const std::string engine = TinyEngine().bytes();
    for (size_t length = 0; length < engine.size(); length += 7) {
        EXPECT_NE(deploy(engine.substr(0, length)), ZKDeployError::None) << length;
        EXPECT_FALSE(outputExists()) << length;
    }
}

TEST(DeployErrorsTest, CodesHaveTheirMessagesAndAreTakenOnce)
{
    EXPECT_STREQ(ZKDeployErrorToString(0), "");
    EXPECT_STREQ(ZKDeployErrorToString(3), "could not open stackfile");
    EXPECT_STREQ(ZKDeployErrorToString(69), "unknown error");
    EXPECT_STREQ(ZKDeployErrorToString(1000), "unknown error");
    ZKDeploySetError(ZKDeployError::ElfBadMagic);
    EXPECT_EQ(ZKDeployTakeError(), ZKDeployError::ElfBadMagic);
    EXPECT_EQ(ZKDeployTakeError(), ZKDeployError::None);
}

} // namespace
