// Custom properties in files before version 7000, which scatter them: the default set's flat values lie in the object
// record, nested arrays in its extended data, and the named sets' names and flat values in records of their own.
#include "object/custom_property_record.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "object/array_stream.h"
#include "object/custom_property_set.h"
#include "object/object.h"
#include "object/object_stream.h"
#include "support/result.h"
#include "support/value_io.h"
#include "support/value_queries.h"

#include <algorithm>
#include <string_view>

namespace {

// In the extended data the default set is number 1, and the named sets follow in their order.
constexpr uint32_t kEndOfSets = 0;
constexpr uint32_t kDefaultSetNumber = 1;
// A number makes the reader create every set before it, which a damaged file must not be able to run away with.
constexpr uint32_t kMostSets = 65535;

// Said when a save refuses what could not be read back; the old file stays as it was.
constexpr std::string_view kNestsTooDeep = "Error writing stack (a custom property nests arrays too deep)";

bool isDefault(const ZKCustomPropertySet& set)
{
    return ZKNameIsEmpty(set.name());
}

const ZKCustomPropertySet* findDefault(const ZKCustomPropertySets& sets)
{
    auto found = std::find_if(sets.begin(), sets.end(), [](const auto& set) { return isDefault(*set); });
    return found == sets.end() ? nullptr : found->get();
}

// The sets by their numbers, less one. Those without content are null.
std::vector<const ZKCustomPropertySet*> numberSets(const ZKCustomPropertySets& sets)
{
    std::vector<const ZKCustomPropertySet*> numbered{findDefault(sets)};
    for (const auto& set : sets) {
        if (!isDefault(*set))
            numbered.push_back(set.get());
    }
    std::replace_if(
        numbered.begin(), numbered.end(), [](const auto* set) { return set && !set->hasContent(); }, nullptr);
    return numbered;
}

ZKCustomPropertySet& setWithNumber(ZKCustomPropertySets& sets, size_t number)
{
    while (sets.size() < number)
        sets.push_back(std::make_unique<ZKCustomPropertySet>(kZKEmptyName));
    return *sets[number - 1];
}

ZKIOStatus loadSet(ZKCustomPropertySets& sets, ZKIOHandle& stream)
{
    ZKRef<ZKNameRef> name;
    ZKRef<ZKValueRef> values;
    ZK_IO_TRY(ZKIOReadName(name.out(), stream, ZKTextForm::UTF8));
    ZK_IO_TRY(ZKIOReadValue(values.out(), stream));
    if (!ZKValueIsArray(values))
        return ZKIOStatus::Error;
    sets.push_back(std::make_unique<ZKCustomPropertySet>(name));
    return ZKIOStatusFromSuccess(sets.back()->setArray(ZKValueCast<ZKArrayRef>(values.get())));
}

ZKIOStatus loadLegacySet(ZKCustomPropertySet& set, ZKIOHandle& stream)
{
    ZKRef<ZKNameRef> name;
    ZK_IO_TRY(ZKIOReadName(name.out(), stream, ZKTextForm::Native));
    set.setName(name);
    return ZKIOReadArray(set.values(), stream);
}

} // namespace

bool ZKCustomPropertiesHaveContent(const ZKCustomPropertySets& sets)
{
    return std::any_of(sets.begin(), sets.end(), [](const auto& set) { return set->hasContent(); });
}

bool ZKCustomPropertiesHaveNestedArrays(const ZKCustomPropertySets& sets)
{
    return std::any_of(sets.begin(), sets.end(), [](const auto& set) { return ZKArrayHasNestedArray(set->values()); });
}

ZKIOStatus ZKSaveDefaultCustomProperties(const ZKCustomPropertySets& sets, ZKIOHandle& stream)
{
    const ZKCustomPropertySet* set = findDefault(sets);
    return ZKIOWriteArray(set ? set->values() : kZKEmptyArray, stream);
}

ZKIOStatus ZKLoadDefaultCustomProperties(ZKCustomPropertySets& sets, ZKIOHandle& stream)
{
    return ZKIOReadArray(setWithNumber(sets, kDefaultSetNumber).values(), stream);
}

ZKIOStatus ZKSaveCustomPropertySection(const ZKCustomPropertySets& sets, ZKObjectWriter& writer)
{
    uint32_t number = kDefaultSetNumber;
    for (const ZKCustomPropertySet* set : numberSets(sets)) {
        if (set) {
            if (ZKArrayNestsTooDeepForObjectStream(set->values())) {
                ZKResultSetText(kNestsTooDeep);
                return ZKIOStatus::Error;
            }
            ZK_IO_TRY(writer.writeUInt32(number));
            ZK_IO_TRY(ZKArrayWriteToObjectStream(set->values(), writer));
        }
        ++number;
    }
    return writer.writeUInt32(kEndOfSets);
}

ZKIOStatus ZKLoadCustomPropertySection(ZKCustomPropertySets& sets, ZKObjectReader& reader)
{
    while (true) {
        uint32_t number;
        ZK_IO_TRY(reader.readUInt32(number));
        if (number == kEndOfSets)
            return ZKIOStatus::Normal;
        if (number > kMostSets)
            return ZKIOStatus::Error;
        ZK_IO_TRY(ZKArrayReadFromObjectStream(setWithNumber(sets, number).values(), reader));
    }
}

ZKIOStatus ZKObject::saveCustomPropertySets(ZKIOHandle& stream, uint32_t version) const
{
    bool isCurrentForm = version >= kZKFileVersionUnicode;
    for (const auto& set : m_propertySets) {
        if (!isCurrentForm && isDefault(*set))
            continue;
        ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::CustomPropertySet, stream));
        ZK_IO_TRY(ZKIOWriteName(set->name(), stream, ZKTextFormOfVersion(version)));
        const ZKIOStatus status =
            isCurrentForm ? ZKIOWriteValue(set->values(), stream) : ZKIOWriteArray(set->values(), stream);
        if (status != ZKIOStatus::Normal && isCurrentForm && ZKValueNestsTooDeep(set->values()))
            ZKResultSetText(kNestsTooDeep);
        ZK_IO_TRY(status);
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObject::loadCustomPropertySets(ZKIOHandle& stream, uint32_t version)
{
    size_t number = kDefaultSetNumber;
    while (true) {
        ZKRecordTag tag;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        if (tag != ZKRecordTag::CustomPropertySet)
            break;
        ZK_IO_TRY(version >= kZKFileVersionUnicode ? loadSet(m_propertySets, stream)
                                                   : loadLegacySet(setWithNumber(m_propertySets, ++number), stream));
    }

    // Every set that the extended data made has to have got its name by now.
    if (version < kZKFileVersionUnicode && m_propertySets.size() > number)
        return ZKIOStatus::Error;
    return ZKIOUnreadRecordTag(stream);
}
