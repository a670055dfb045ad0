// What the engine's property tables say of each property: which classes have it, and whether it can be read and set.
#include "property_tables.h"

#include "controls/control_factory.h"
#include "lang/global_properties.h"
#include "lang/property_code.h"
#include "lang/property_entry.h"
#include "object/object.h"
#include "support/record_tag.h"

#include <memory>

namespace {

struct ObjectClass {
    const char* name;
    ZKRecordTag tag;
};

// Backgrounds are groups, and share their table.
constexpr ObjectClass kClasses[] = {
    {"stack", ZKRecordTag::Stack},   {"card", ZKRecordTag::Card},           {"group", ZKRecordTag::Group},
    {"button", ZKRecordTag::Button}, {"field", ZKRecordTag::Field},         {"graphic", ZKRecordTag::Graphic},
    {"image", ZKRecordTag::Image},   {"scrollbar", ZKRecordTag::Scrollbar}, {"magnifier", ZKRecordTag::Magnifier},
};

// The row that a script reaches, looked up as the engine looks it up.
const ZKPropertyEntry* findInObject(const ZKObject& object, const ZKPropertyRequest& request)
{
    if (const ZKPropertyEntry* row = object.getPropertyTable()->find(request))
        return row;
    const ZKPropertyTable* modeTable = object.getModePropertyTable();
    return modeTable ? modeTable->find(request) : nullptr;
}

// A row with neither accessor takes the property away, as a lookup that finds nothing does.
bool answers(const ZKPropertyEntry* row)
{
    return row && (row->getter || row->setter);
}

void note(ZKReferenceAccess& access, const ZKPropertyEntry* row)
{
    if (!answers(row))
        return;
    access.readable |= row->getter != nullptr;
    access.writable |= row->setter != nullptr;
}

template <typename Find>
ZKReferenceAccess accessOf(const Find& find, ZKPropertyCode code)
{
    ZKReferenceAccess access;
    const ZKPropertyEntry* plain = find({code, false, false, ZKPropertyChunkType::Object});
    const ZKPropertyEntry* effective = find({code, true, false, ZKPropertyChunkType::Object});
    const ZKPropertyEntry* keyed = find({code, false, true, ZKPropertyChunkType::Object});
    const ZKPropertyEntry* characters = find({code, false, false, ZKPropertyChunkType::Character});
    const ZKPropertyEntry* paragraphs = find({code, false, false, ZKPropertyChunkType::Paragraph});
    for (const ZKPropertyEntry* row : {plain, effective, keyed, characters, paragraphs})
        note(access, row);
    access.effective = answers(effective) && effective->form == ZKPropertyEntry::Form::Effective;
    access.keyed = answers(keyed);
    access.ofCharacters = answers(characters);
    access.ofParagraphs = answers(paragraphs);
    access.ofObject = answers(plain) || answers(effective) || answers(keyed);
    return access;
}

// A find is called with a ZKPropertyRequest and answers the row, or null.
template <typename Find>
ZKReferenceClass classOf(std::string name, const Find& find, uint16_t codeCount)
{
    ZKReferenceClass result{std::move(name), {}};
    for (uint16_t code = 0; code < codeCount; ++code)
        result.byCode.push_back(accessOf(find, static_cast<ZKPropertyCode>(code)));
    return result;
}

} // namespace

std::vector<ZKReferenceClass> ZKReferenceObjectClasses(uint16_t codeCount)
{
    std::vector<ZKReferenceClass> classes;
    for (const ObjectClass& each : kClasses) {
        const std::unique_ptr<ZKObject> object = ZKObjectCreateForTag(each.tag);
        if (!object)
            return {};
        auto find = [&](const ZKPropertyRequest& request) { return findInObject(*object, request); };
        classes.push_back(classOf(each.name, find, codeCount));
    }
    return classes;
}

ZKReferenceClass ZKReferenceGlobalProperties(uint16_t codeCount)
{
    return classOf("global", ZKGlobalPropertyTable::find, codeCount);
}
