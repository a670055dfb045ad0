// The engine's last sections are the builder's: ".payload" (installers only), ".project" and ".rsrc", in that order.
// The writer copies the engine up to the first of them, writes the payload and the capsule, and then a new resource
// section, and corrects the section table and the optional header to match. A build of resources only writes no
// capsule: the resource section stays where it was, or, behind a payload, follows the engine's project section.
#include "ide/standalone_builder/deploy_pe.h"

#include "foundation/array.h"
#include "ide/standalone_builder/deploy_capsule.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/pe_format.h"
#include "ide/standalone_builder/windows_resources.h"
#include "ide/standalone_builder/windows_version.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kInitializedData = 0x40;
constexpr uint32_t kPage = 4096;

constexpr uint32_t kAppIconGroup = 111;
constexpr uint32_t kDocIconGroup = 112;
constexpr uint32_t kManifestId = 1;
constexpr uint32_t kVersionId = 1;

template <typename Number>
Number get(const uint8_t* bytes)
{
    Number value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename Number>
void set(uint8_t* bytes, Number value)
{
    std::memcpy(bytes, &value, sizeof value);
}

uint32_t roundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

struct Section {
    uint8_t bytes[kZKPeSectionHeaderSize];

    std::string_view name() const { return {reinterpret_cast<const char*>(bytes), 8}; }
    uint32_t field(size_t at) const { return get<uint32_t>(bytes + at); }
    void setField(size_t at, uint32_t value) { set(bytes + at, value); }

    static constexpr size_t kVirtualSize = 8, kVirtualAddress = 12, kSizeOfRawData = 16, kPointerToRawData = 20,
                            kCharacteristics = 36;
};

class PEWriter {
public:
    PEWriter(const ZKDeployParameters& parameters, ZKExecutionContext& context)
        : m_parameters(parameters), m_context(context)
    {}

    bool run()
    {
        m_engine = ZKDeployOpenFile(m_parameters.engine, ZKFileMode::Read);
        if (!m_engine)
            return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
        m_engineSize = ZKDeployFileSize(*m_engine);
        m_isResourcesOnly = ZKDeployIsEmpty(m_parameters.stackFile) && !ZKDeployIsEmpty(m_parameters.appIcon);
        m_hasPayload = !ZKDeployIsEmpty(m_parameters.payload);
        if (!readHeaders() || !checkSections() || !readResources() || !buildResources())
            return false;
        if (!m_output.create(m_parameters.output))
            return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
        return write() && m_output.commit(ZKDeployFileMode::Executable);
    }

private:
    Section& last(size_t fromEnd) { return m_sections[m_sections.size() - 1 - fromEnd]; }

    bool readHeaders()
    {
        uint8_t dos[kZKPeDosHeaderSize];
        if (!ZKDeployRead(*m_engine, dos, sizeof dos))
            return ZKDeploySetError(ZKDeployError::WindowsDosHeaderUnreadable);
        if (!ZKPeHasDosMagic(dos))
            return ZKDeploySetError(ZKDeployError::WindowsBadDosMagic);
        m_headerOffset = get<uint32_t>(dos + kZKPeHeaderOffsetAt);
        if (m_headerOffset + kZKPeSignatureAndCoffSize + kZKPeOptionalHeaderSize > m_engineSize ||
            !ZKDeploySeek(*m_engine, m_headerOffset))
            return ZKDeploySetError(ZKDeployError::WindowsBadHeaderOffset);
        if (!ZKDeployRead(*m_engine, m_headers, sizeof m_headers))
            return ZKDeploySetError(ZKDeployError::WindowsHeadersUnreadable);
        if (!ZKPeHasSignature(m_headers))
            return ZKDeploySetError(ZKDeployError::WindowsBadSignature);
        // The fields this writer patches stand elsewhere in a PE32+ image.
        m_optionalSize = get<uint16_t>(m_headers + kZKPeSizeOfOptionalHeaderAt);
        if (get<uint16_t>(optional() + kZKPeOptionalMagicAt) != kZKPeOptionalMagicPE32 ||
            m_optionalSize < kZKPeOptionalHeaderSize)
            return ZKDeploySetError(ZKDeployError::WindowsHeadersUnreadable);
        const uint32_t sectionAlignment = get<uint32_t>(optional() + kZKPeSectionAlignmentAt);
        const uint32_t fileAlignment = get<uint32_t>(optional() + kZKPeFileAlignmentAt);
        if (sectionAlignment != kPage || fileAlignment == 0 || kPage % fileAlignment != 0)
            return ZKDeploySetError(ZKDeployError::WindowsHeadersUnreadable);
        return readSectionTable();
    }

    uint8_t* optional() { return m_headers + kZKPeSignatureAndCoffSize; }

    bool readSectionTable()
    {
        const uint64_t tableOffset = uint64_t(m_headerOffset) + kZKPeSignatureAndCoffSize + m_optionalSize;
        const uint16_t count = get<uint16_t>(m_headers + kZKPeNumberOfSectionsAt);
        if (tableOffset + uint64_t(count) * kZKPeSectionHeaderSize > m_engineSize ||
            !ZKDeploySeek(*m_engine, tableOffset))
            return ZKDeploySetError(ZKDeployError::WindowsBadSectionTableOffset);
        m_sections.resize(count);
        for (Section& section : m_sections) {
            if (!ZKDeployRead(*m_engine, section.bytes, sizeof section.bytes))
                return ZKDeploySetError(ZKDeployError::WindowsSectionTableUnreadable);
        }
        m_tableOffset = tableOffset;
        return true;
    }

    bool checkSections()
    {
        if (m_sections.size() < (m_hasPayload ? 3U : 2U))
            return ZKDeploySetError(ZKDeployError::WindowsTooFewSections);
        if (last(0).name().substr(0, 6) != std::string_view(".rsrc\0", 6))
            return ZKDeploySetError(ZKDeployError::WindowsNoResourceSection);
        if (!m_isResourcesOnly && last(1).name() != std::string_view(".project", 8))
            return ZKDeploySetError(ZKDeployError::WindowsNoProjectSection);
        if (m_hasPayload && last(2).name() != std::string_view(".payload", 8))
            return ZKDeploySetError(ZKDeployError::WindowsNoPayloadSection);
        for (size_t fromEnd = 0; fromEnd < reservedCount(); ++fromEnd) {
            const Section& section = last(fromEnd);
            if (uint64_t(section.field(Section::kPointerToRawData)) + section.field(Section::kSizeOfRawData) >
                m_engineSize)
                return ZKDeploySetError(ZKDeployError::WindowsSectionTableUnreadable);
        }
        if (m_tableOffset + m_sections.size() * kZKPeSectionHeaderSize >
            firstReserved().field(Section::kPointerToRawData))
            return ZKDeploySetError(ZKDeployError::WindowsBadSectionTableOffset);
        return true;
    }

    // The project section moves unless the build is of resources only; behind a payload it moves in any case.
    bool movesProject() const { return !m_isResourcesOnly || m_hasPayload; }
    size_t reservedCount() const { return 1 + movesProject() + m_hasPayload; }
    Section& firstReserved() { return last(reservedCount() - 1); }

    bool readResources()
    {
        const Section& resources = last(0);
        const ZKWindowsResourceSection section = {resources.field(Section::kPointerToRawData),
                                                  resources.field(Section::kSizeOfRawData),
                                                  get<uint32_t>(optional() + kZKPeResourceDirectoryAt)};
        return ZKWindowsResourceRead(*m_engine, section, m_engineSize, m_resources);
    }

    bool addIcon(ZKStringRef path, uint32_t group, ZKDeployError code)
    {
        ZKIOHandlePtr icon = ZKDeployOpenFile(path, ZKFileMode::Read);
        if (!icon || !ZKWindowsResourceAddIcon(m_resources, *icon, group))
            return ZKDeploySetError(code);
        return true;
    }

    bool addManifest()
    {
        ZKIOHandlePtr manifest = ZKDeployOpenFile(m_parameters.manifest, ZKFileMode::Read);
        if (!manifest)
            return ZKDeploySetError(ZKDeployError::CannotLoadManifest);
        std::string bytes(ZKDeployFileSize(*manifest), '\0');
        if (!ZKDeployRead(*manifest, bytes.data(), bytes.size()))
            return ZKDeploySetError(ZKDeployError::CannotLoadManifest);
        m_resources.findOrAdd(uint32_t(ZKWindowsResourceType::Manifest))
            .findOrAdd(kManifestId)
            .findOrAdd(kZKWindowsLanguageEnglishUS)
            .setData(std::move(bytes));
        return true;
    }

    bool buildResources()
    {
        const bool hasAppIcon = !ZKDeployIsEmpty(m_parameters.appIcon);
        const bool hasDocIcon = !ZKDeployIsEmpty(m_parameters.docIcon);
        if (hasAppIcon && hasDocIcon) {
            m_resources.findOrAdd(uint32_t(ZKWindowsResourceType::Icon)).entries.clear();
            m_resources.findOrAdd(uint32_t(ZKWindowsResourceType::GroupIcon)).entries.clear();
        }
        if ((hasAppIcon && !addIcon(m_parameters.appIcon, kAppIconGroup, ZKDeployError::CannotLoadAppIcon)) ||
            (hasDocIcon && !addIcon(m_parameters.docIcon, kDocIconGroup, ZKDeployError::CannotLoadDocIcon)))
            return false;
        if (!ZKArrayIsEmpty(m_parameters.version)) {
            std::string version;
            if (!ZKWindowsVersionBuild(m_context, m_parameters.version, version))
                return ZKDeploySetError(ZKDeployError::OutOfMemory);
            m_resources.findOrAdd(uint32_t(ZKWindowsResourceType::Version))
                .findOrAdd(kVersionId)
                .findOrAdd(kZKWindowsLanguageEnglishUS)
                .setData(std::move(version));
        }
        return ZKDeployIsEmpty(m_parameters.manifest) || addManifest();
    }

    bool writeContents()
    {
        uint32_t at = firstReserved().field(Section::kPointerToRawData);
        const uint32_t engineProjectAt = last(1).field(Section::kPointerToRawData);
        if (!ZKDeployCopyRange(m_output.file(), 0, *m_engine, 0, at))
            return false;
        if (m_hasPayload) {
            uint32_t payloadLength = 0;
            if (!ZKDeployWritePayload(m_parameters, ZKDeployByteOrder::Host, m_output.file(), at, payloadLength))
                return false;
            Section& payload = last(2);
            const uint32_t size = roundUp(payloadLength, kPage);
            payload.setField(Section::kSizeOfRawData, size);
            payload.setField(Section::kVirtualSize, size);
            Section& project = last(1);
            project.setField(Section::kVirtualAddress, payload.field(Section::kVirtualAddress) + size);
            project.setField(Section::kPointerToRawData, payload.field(Section::kPointerToRawData) + size);
            at += size;
        }
        if (!movesProject())
            return true;
        uint32_t projectLength = 0;
        if (m_isResourcesOnly
                ? !copyProject(engineProjectAt, at, projectLength)
                : !ZKDeployWriteProject(m_parameters, ZKDeployByteOrder::Host, m_output.file(), at, projectLength))
            return false;
        Section& project = last(1);
        const uint32_t size = roundUp(projectLength, kPage);
        project.setField(Section::kSizeOfRawData, size);
        project.setField(Section::kVirtualSize, size);
        Section& resources = last(0);
        resources.setField(Section::kVirtualAddress, project.field(Section::kVirtualAddress) + size);
        resources.setField(Section::kPointerToRawData, project.field(Section::kPointerToRawData) + size);
        return true;
    }

    // A build of resources only behind a payload has no capsule: the project section keeps the engine's bytes.
    bool copyProject(uint32_t from, uint32_t to, uint32_t& length)
    {
        const Section& project = last(1);
        length = std::max(project.field(Section::kSizeOfRawData), project.field(Section::kVirtualSize));
        return ZKDeployCopyRange(m_output.file(), to, *m_engine, from, project.field(Section::kSizeOfRawData));
    }

    void updateHeaders(uint32_t resourceSize)
    {
        Section& resources = last(0);
        resources.setField(Section::kSizeOfRawData, resourceSize);
        resources.setField(Section::kVirtualSize, resourceSize);
        const uint32_t address = resources.field(Section::kVirtualAddress);
        set<uint32_t>(optional() + kZKPeSizeOfImageAt, address + resourceSize);
        uint32_t initialized = 0;
        for (const Section& section : m_sections) {
            if (section.field(Section::kCharacteristics) & kInitializedData)
                initialized += std::max(roundUp(section.field(Section::kVirtualSize), kPage),
                                        section.field(Section::kSizeOfRawData));
        }
        set<uint32_t>(optional() + kZKPeSizeOfInitializedDataAt, initialized);
        set<uint32_t>(optional() + kZKPeResourceDirectoryAt, address);
        set<uint32_t>(optional() + kZKPeResourceDirectoryAt + 4, resourceSize);
    }

    bool write()
    {
        if (!writeContents())
            return false;
        ZKWindowsResourceSizes sizes;
        ZKWindowsResourceMeasure(m_resources, sizes);
        const uint32_t resourceSize = sizes.sectionSize();
        updateHeaders(resourceSize);
        const Section& resources = last(0);
        const uint64_t resourceOffset = resources.field(Section::kPointerToRawData);
        uint32_t dataEnd = 0;
        if (!ZKDeployWriteAt(m_output.file(), optional(), std::min<size_t>(m_optionalSize, kZKPeOptionalHeaderSize),
                             m_headerOffset + kZKPeSignatureAndCoffSize) ||
            !ZKDeployWriteAt(m_output.file(), m_sections.data(), m_sections.size() * kZKPeSectionHeaderSize,
                             m_tableOffset) ||
            !ZKWindowsResourceWrite(m_resources, sizes, m_output.file(), resourceOffset,
                                    resources.field(Section::kVirtualAddress), *m_engine, dataEnd))
            return false;
        // The file reaches the end of the section, as its raw size says.
        const uint8_t zero = 0;
        return dataEnd == resourceSize || ZKDeployWriteAt(m_output.file(), &zero, 1, resourceOffset + resourceSize - 1);
    }

    const ZKDeployParameters& m_parameters;
    ZKExecutionContext& m_context;
    ZKIOHandlePtr m_engine;
    ZKDeployOutput m_output;
    uint64_t m_engineSize = 0;
    bool m_isResourcesOnly = false;
    bool m_hasPayload = false;
    uint32_t m_headerOffset = 0;
    uint8_t m_headers[kZKPeSignatureAndCoffSize + kZKPeOptionalHeaderSize] = {};
    uint16_t m_optionalSize = 0;
    uint64_t m_tableOffset = 0;
    std::vector<Section> m_sections;
    ZKWindowsResource m_resources;
};

} // namespace

bool ZKDeployToWindows(const ZKDeployParameters& parameters, ZKExecutionContext& context)
{
    return PEWriter(parameters, context).run();
}
