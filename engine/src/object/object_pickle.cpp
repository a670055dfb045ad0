// The byte form in which objects and styled text travel through the clipboard and drag and drop.
#include "object/object_pickle.h"

#include "controls/button/button.h"
#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "foundation/data.h"
#include "foundation/scope_guard.h"
#include "object/logical_font_table.h"
#include "object/object_stream.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack_file/stack_file_format.h"
#include "support/legacy_translation.h"
#include "system/io_handle.h"

namespace {

// A record that says the first of these holds a section for each, of which a reader takes the last that it can read.
constexpr uint32_t kLegacySections[] = {kZKFileVersionBinaryHeader, kZKFileVersionUTF8Labels, kZKFileVersionUnicode};

// The text and hilites that came with the objects are for card 0 until they are given to a real one.
class CardDataFixer final : public ZKObjectVisitor {
public:
    explicit CardDataFixer(uint32_t cardId) : m_cardId(cardId) {}

    bool onControl(ZKControl& control) override
    {
        // Card 0 is the placeholder and m_cardId the real card.
        control.changeCardDataId(0, m_cardId);
        return true;
    }

private:
    uint32_t m_cardId;
};

// The order of the parts is the format: charset marker, font table, object, a card's controls, end
// tag. readSection takes them back in the same order, so a change here needs its counterpart
// there.
ZKIOStatus writeSection(ZKIOHandle& stream, uint32_t version, ZKObject& object, uint32_t part)
{
    ZK_IO_TRY(ZKIOWriteUInt8(kZKNativeCharsetMarker, stream));
    ZKLogicalFontTableBuild(object, part);
    ZK_IO_TRY(ZKLogicalFontTableSave(stream, version));
    ZK_IO_TRY(object.save(stream, part, ZKExtendedData::IfNeeded, version));
    if (object.is(ZKObjectType::Card))
        ZK_IO_TRY(static_cast<ZKCard&>(object).saveControls(stream, part, ZKExtendedData::IfNeeded, version));
    return ZKIOWriteRecordTag(ZKRecordTag::End, stream);
}

// The caller has already taken the tag off the stream to create the object. A stack record still
// needs it, so it is handed on. Cards read their controls separately because writeSection writes
// them that way.
ZKIOStatus loadObject(ZKObject& object, ZKIOHandle& stream, uint32_t version, ZKRecordTag tag)
{
    if (object.is(ZKObjectType::Stack)) {
        auto& stack = static_cast<ZKStack&>(object);
        ZK_IO_TRY(stack.loadStackRecord(stream, version, tag));
        stack.markSharedGroups();
        return stack.loadSubstacks(stream, version);
    }
    ZK_IO_TRY(object.load(stream, version));
    return object.is(ZKObjectType::Card) ? static_cast<ZKCard&>(object).loadControls(stream, version)
                                         : ZKIOStatus::Normal;
}

ZKIOStatus readSection(std::unique_ptr<ZKObject>& object, ZKIOHandle& stream, uint32_t version)
{
    uint8_t charset;
    ZK_IO_TRY(ZKIOReadUInt8(charset, stream));
    ZKScopedLegacyTranslation translation(charset != kZKNativeCharsetMarker);
    // The font table is global, so it is cleared on every way out, failures included.
    ZKScopeGuard clearFonts(ZKLogicalFontTableClear);
    ZK_IO_TRY(ZKLogicalFontTableLoad(stream, version));

    ZKRecordTag tag;
    ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
    object = ZKObjectCreateForTag(tag);
    if (!object)
        return ZKIOStatus::Error;
    ZK_IO_TRY(loadObject(*object, stream, version, tag));
    ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
    // Anything but the end tag here means that the object did not use up exactly its own bytes,
    // and the section fails even though an object was built.
    return ZKIOStatusFromSuccess(tag == ZKRecordTag::End);
}

std::unique_ptr<ZKObject> ZKObjectUnpickleOne(ZKIOHandle& stream, uint32_t version, ZKStack* target)
{
    std::unique_ptr<ZKObject> object;
    if (readSection(object, stream, version) != ZKIOStatus::Normal)
        return nullptr;
    // Without a target, or with one that has no current card, the data stays under card 0.
    if (object->isControl() && target && target->currentCard()) {
        CardDataFixer fixer(target->currentCard()->id());
        object->visit({}, 0, fixer);
    }
    return object;
}

// Takes one record off the front of the bytes.
std::unique_ptr<ZKObject> readRecord(std::string_view& bytes, ZKStack* target)
{
    // Taking substr from position 0 is fine with short input: it yields what is there.
    std::optional<uint32_t> version = ZKStackSignatureGetVersion(bytes.substr(0, kZKStackSignatureSize));
    if (!version || *version < kZKFileVersionBinaryHeader || ZKStackFileWritableVersion(*version) != *version)
        return nullptr;
    bytes.remove_prefix(kZKStackSignatureSize);

    uint32_t length;
    // The read has to succeed first: it proves that the four length bytes exist, so the
    // subtraction cannot wrap. With 10 bytes left, a length of 6 is the largest accepted.
    if (ZKIOReadUInt32(length, *ZKServicesOpenMemoryHandle(bytes.data(), bytes.size())) != ZKIOStatus::Normal ||
        length > bytes.size() - sizeof length)
        return nullptr;
    ZKIOHandlePtr sections = ZKServicesOpenMemoryHandle(bytes.data() + sizeof length, length);
    bytes.remove_prefix(sizeof length + length);
    if (*version != kLegacySections[0])
        return ZKObjectUnpickleOne(*sections, *version, target);

    std::unique_ptr<ZKObject> object;
    // The sections follow one another in a single stream, oldest first. Each one that loads
    // replaces the object before it; the first that fails ends the loop, as the position of the
    // next is then unknown. If even the first fails, the result is null.
    for (uint32_t sectionVersion : kLegacySections) {
        std::unique_ptr<ZKObject> newer = ZKObjectUnpickleOne(*sections, sectionVersion, target);
        if (!newer)
            break;
        object = std::move(newer);
    }
    return object;
}

} // namespace

ZKObjectPickle::ZKObjectPickle(bool legacy) : m_stream(ZKServicesCreateMemoryHandle()), m_isLegacy(legacy) {}

ZKObjectPickle::~ZKObjectPickle() = default;

void ZKObjectPickle::addObject(ZKObject& object, uint32_t part)
{
    gZKRecords.saveOffset = {};
    // Failure sticks: after one record fails, the short circuit keeps later ones from being
    // written, and end() returns false.
    m_failed = m_failed || writeRecord(object, part) != ZKIOStatus::Normal;
    ZKLogicalFontTableClear();
}

void ZKObjectPickle::addObject(ZKObject& object)
{
    // A stack keeps its ids and the data of all its cards.
    if (object.is(ZKObjectType::Stack))
        return addObject(object, 0);
    // Looks for the nearest card from the object upwards, the object included, then asks
    // getCard(). If there is none, part 0 is written.
    ZKObject* card = &object;
    while (card && !card->is(ZKObjectType::Card))
        card = card->owner();
    if (!card)
        card = object.getCard();
    addObject(object, card ? card->id() : 0);
}

ZKIOStatus ZKObjectPickle::writeRecord(ZKObject& object, uint32_t part)
{
    std::span<const uint32_t> versions(&kZKFileVersionUnicode, 1);
    // A widget takes precedence over the legacy form: the record then has one section, even in a
    // legacy pickle.
    if (object.containsWidget())
        versions = {&kZKFileVersionWidgets, 1};
    else if (m_isLegacy)
        versions = kLegacySections;

    // The signature names the first version only. For a legacy record that is kLegacySections[0],
    // by which readRecord knows that several sections follow.
    std::string signature = ZKStackSignatureForVersion(versions.front());
    ZK_IO_TRY(ZKIOWriteBytes(signature.data(), signature.size(), *m_stream));
    return ZKIOWriteCountedBlock(*m_stream, [&] {
        for (uint32_t version : versions)
            ZK_IO_TRY(writeSection(*m_stream, version, object, part));
        return ZKIOStatus::Normal;
    });
}

bool ZKObjectPickle::end(ZKDataRef& data)
{
    // The exchange marks the pickle as failed once its data is taken, so a second end() returns
    // false and later objects are not written.
    return !std::exchange(m_failed, true) && ZKServicesTakeHandleData(m_stream, data) == ZKIOStatus::Normal;
}

bool ZKObjectPickleSingle(ZKObject& object, uint32_t part, ZKDataRef& data)
{
    ZKObjectPickle pickle;
    pickle.addObject(object, part);
    return pickle.end(data);
}

// All or nothing: one unreadable record discards the objects already read. Empty data gives an
// empty list too, so the caller cannot tell the two apart.
std::vector<std::unique_ptr<ZKObject>> ZKObjectUnpickle(ZKDataRef data, ZKStack* target)
{
    std::vector<std::unique_ptr<ZKObject>> objects;
    // readRecord shortens bytes by each record it takes, which is what ends the loop.
    for (std::string_view bytes = ZKDataGetChars(data); !bytes.empty();) {
        if (!objects.emplace_back(readRecord(bytes, target)))
            return {};
    }
    return objects;
}
