// The field's record in a stack file: tag 10, the common record, margins, first indent and tab stops, the custom
// properties, the text of each card, then the field's own scrollbars. Its section of the extended data holds the text
// direction and the tab alignments.
#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "controls/scrollbar/scrollbar.h"
#include "object/object_stream.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

namespace {

// The bits of the field's section of the extended data.
constexpr uint32_t kSectionTextDirection = 1u << 0;
// When this bit is set, a 16-bit count and one byte per alignment follow, after the direction byte
// if the section has one.
constexpr uint32_t kSectionTabAlignments = 1u << 1;

// Files before this one placed fields by their focus border.
constexpr uint32_t kVersionWithFocusBorderInRect = 2001;
// How far load insets the rectangle of a field whose version is below the constant above.
constexpr int16_t kOldFocusBorder = 2;

} // namespace

// The order of the writes here is the file format: load reads the same items back in the same
// order, so a change to one needs the same change in the other. The tag is written here but not
// read in load, which starts at the common record.
ZKIOStatus ZKField::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // Brought up to date before the common record is written, because load tests this flag, right
    // after reading that record, to learn whether a tab stop list follows. A stale flag would
    // shift every later read.
    setFlag(ZKFieldFlag::HasTabStops, !m_tabStops.empty());
    const bool needsSection = m_textDirection != ZKTextDirection::Auto || !m_tabAlignments.empty();
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Field, stream));
    // A text direction or tab alignments can be kept only in the extended data, so having either
    // one asks for that data.
    ZK_IO_TRY(ZKControl::save(stream, part, ZKExtendedDataAlwaysIf(extended, needsSection), version));
    for (int16_t margin : {m_margins.left, m_margins.right, m_margins.top, m_margins.bottom})
        ZK_IO_TRY(ZKIOWriteInt16(margin, stream));
    ZK_IO_TRY(ZKIOWriteInt16(m_firstIndent, stream));
    // An empty list writes nothing, not even a zero count; the cleared flag stands for it.
    if (!m_tabStops.empty()) {
        ZK_IO_TRY(ZKIOWriteUInt16(static_cast<uint16_t>(m_tabStops.size()), stream));
        for (uint16_t stop : m_tabStops)
            ZK_IO_TRY(ZKIOWriteUInt16(stop, stream));
    }
    ZK_IO_TRY(saveCustomPropertySets(stream, version));

    const ZKFontAttributes font = getFontAttributes();
    const ZKTextFont textFont{font.name, font.size, font.style};
    const bool shared = hasFlag(ZKFieldFlag::SharedText);
    // The shared text belongs to every card, so a record for one card holds it too.
    const uint32_t cardFilter = shared ? 0 : part;
    for (const std::unique_ptr<ZKFieldTextData>& record : m_cardData) {
        // With shared text only the records of card 0 are written; texts kept for single cards are
        // left out.
        if (shared && record->cardId() != 0)
            continue;
        if (isOpen() && record.get() == m_current) {
            // The record of the card in front has lent its text to the field.
            ZKFieldTextData shown(record->cardId());
            // The paragraphs are moved, not copied, so the field has no text of its own until they
            // are moved back below.
            shown.setParagraphs(std::move(m_paragraphs));
            const ZKIOStatus status = shown.save(stream, cardFilter, version, textFont);
            // The text returns to the field before the status is looked at. Leaving early on a
            // failed write would destroy the text on screen together with the temporary record.
            m_paragraphs = std::move(shown.getParagraphs(*this));
            ZK_IO_TRY(status);
            continue;
        }
        ZK_IO_TRY(record->save(stream, cardFilter, version, textFont));
    }
    // The vertical scrollbar goes first because loadScrollbar fills the vertical slot first, and
    // nothing else here tells the two records apart.
    for (ZKScrollbar* scrollbar : {m_vScrollbar.get(), m_hScrollbar.get()}) {
        if (scrollbar)
            ZK_IO_TRY(scrollbar->save(stream, part, extended, version));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKField::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    const bool hasDirection = m_textDirection != ZKTextDirection::Auto;
    // The alignments are written whether or not the field has tab stops, so that they survive a reload.
    const bool hasAlignments = !m_tabAlignments.empty();
    const uint32_t flags = (hasDirection ? kSectionTextDirection : 0) | (hasAlignments ? kSectionTabAlignments : 0);
    // The length must match the bytes written below: one for the direction, two for the count and
    // one for each alignment. A direction with three alignments gives 1 + 2 + 3 = 6.
    const uint32_t length = (hasDirection ? 1 : 0) + (hasAlignments ? 2 + uint32_t(m_tabAlignments.size()) : 0);
    // The tag is written even when both bits are clear, since loadExtendedData expects one
    // whenever there is any extended data.
    ZK_IO_TRY(writer.writeTag(flags, length));
    if (hasDirection)
        ZK_IO_TRY(writer.writeUInt8(static_cast<uint8_t>(m_textDirection)));
    if (hasAlignments) {
        ZK_IO_TRY(writer.writeUInt16(static_cast<uint16_t>(m_tabAlignments.size())));
        for (ZKTabAlignment alignment : m_tabAlignments)
            ZK_IO_TRY(writer.writeUInt8(static_cast<uint8_t>(alignment)));
    }
    // The control's section comes after the field's own, and loadExtendedData hands over what is
    // left in that order.
    return ZKControl::saveExtendedData(writer, part, version);
}

// Length covers this section with its header and everything after it that belongs to the control.
ZKIOStatus ZKField::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length == 0)
        return ZKControl::loadExtendedData(reader, version, 0);
    uint32_t flags, sectionLength, headerSize;
    ZK_IO_TRY(reader.readTag(flags, sectionLength, headerSize));
    // The sum is made in 64 bits so that a huge section length cannot wrap around and pass. The
    // check also keeps the subtraction in the last line from going below zero.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    reader.beginSection();
    if (flags & kSectionTextDirection) {
        uint8_t direction = 0;
        ZK_IO_TRY(reader.readUInt8(direction));
        // Any value other than 1 reads as left to right. Auto has no value here: it is the absence
        // of the bit.
        m_textDirection = direction == 1 ? ZKTextDirection::RightToLeft : ZKTextDirection::LeftToRight;
    }
    if (flags & kSectionTabAlignments) {
        uint16_t count = 0;
        ZK_IO_TRY(reader.readUInt16(count));
        // Each alignment takes one byte, so the count can be compared with the remaining bytes
        // directly.
        if (count > reader.remaining())
            return ZKIOStatus::Error;
        m_tabAlignments.clear();
        for (uint16_t index = 0; index < count; index++) {
            uint8_t alignment = 0;
            ZK_IO_TRY(reader.readUInt8(alignment));
            // Values beyond Justify are brought down to it, so that the cast gives no alignment
            // past the last one handled here.
            m_tabAlignments.push_back(
                static_cast<ZKTabAlignment>(std::min(alignment, static_cast<uint8_t>(ZKTabAlignment::Justify))));
        }
    }
    // Moves past whatever the known bits did not read, so that the control's section starts at the
    // right place.
    ZK_IO_TRY(reader.skipToSectionEnd(sectionLength));
    // With a length of 20, a header of 4 and a section of 6, the control gets 10.
    return ZKControl::loadExtendedData(reader, version, length - headerSize - sectionLength);
}

ZKIOStatus ZKField::load(ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKControl::load(stream, version));
    for (int16_t* margin : {&m_margins.left, &m_margins.right, &m_margins.top, &m_margins.bottom})
        ZK_IO_TRY(ZKIOReadInt16(*margin, stream));
    ZK_IO_TRY(ZKIOReadInt16(m_firstIndent, stream));
    if (hasFlag(ZKFieldFlag::HasTabStops)) {
        uint16_t count = 0;
        ZK_IO_TRY(ZKIOReadUInt16(count, stream));
        // A stop takes two bytes, so three stops need six. The check comes before the resize, so a
        // damaged count does not make the list grow.
        if (!ZKIOCanSupply(stream, uint64_t(count) * 2))
            return ZKIOStatus::Error;
        m_tabStops.resize(count);
        for (uint16_t& stop : m_tabStops)
            ZK_IO_TRY(ZKIOReadUInt16(stop, stream));
    }
    // Older files are converted once, at load: the rectangle is inset, and list fields get the
    // traversal flag.
    if (version < kVersionWithFocusBorderInRect) {
        m_rect = ZKRectangleInset(m_rect, kOldFocusBorder);
        if (hasFlag(ZKFieldFlag::ListBehavior))
            setFlag(ZKObjectFlag::TraversalOn, true);
    }
    // Applies to files of every version: a field with a vertical grid does not wrap.
    if (hasFlag(ZKFieldFlag::VGrid))
        setFlag(ZKFieldFlag::DontWrap, true);
    ZK_IO_TRY(loadCustomPropertySets(stream, version));
    // Card texts and scrollbars have no count in front of them. The loop takes records until the
    // stream ends or a tag turns up that is not the field's, and puts that tag back for the
    // caller.
    for (;;) {
        ZKRecordTag tag;
        if (ZKServicesIsHandleAtEnd(stream))
            return ZKIOStatus::Normal;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        if (tag == ZKRecordTag::FieldData) {
            ZK_IO_TRY(loadCardData(stream, version));
            continue;
        }
        // Stays false for a scrollbar record that the field has no place for; loadScrollbar has
        // then read nothing, so putting back the tag is enough.
        bool taken = false;
        if (tag == ZKRecordTag::Scrollbar)
            ZK_IO_TRY(loadScrollbar(stream, version, taken));
        if (!taken)
            return ZKIOUnreadRecordTag(stream);
    }
}

ZKIOStatus ZKField::loadCardData(ZKIOHandle& stream, uint32_t version)
{
    // The record joins the list only once it has loaded, so a failure leaves the list as it was.
    auto record = std::make_unique<ZKFieldTextData>();
    ZK_IO_TRY(record->load(stream, version));
    m_cardData.push_back(std::move(record));
    return ZKIOStatus::Normal;
}

// A scrollbar record is one of the field's own while the field lacks one that its flags ask for.
ZKIOStatus ZKField::loadScrollbar(ZKIOHandle& stream, uint32_t version, bool& taken)
{
    // For a field with both flags the first record becomes the vertical scrollbar, the second the
    // horizontal one, and a third is left to the caller.
    std::unique_ptr<ZKScrollbar>* slot = nullptr;
    if (hasFlag(ZKObjectFlag::VScrollbar) && !m_vScrollbar)
        slot = &m_vScrollbar;
    else if (hasFlag(ZKObjectFlag::HScrollbar) && !m_hScrollbar)
        slot = &m_hScrollbar;
    if (!slot)
        return ZKIOStatus::Normal;
    std::unique_ptr<ZKControl> control = ZKControlCreate(ZKObjectType::Scrollbar);
    if (!control)
        return ZKIOStatus::Error;
    control->setOwner(this);
    ZK_IO_TRY(control->load(stream, version));
    // The field's own state replaces whatever the scrollbar's record held.
    control->setFlag(ZKObjectFlag::Disabled, isDisabled());
    control->setMessagesEnabled(false);
    // The slot takes ownership only after a successful load. The cast relies on the factory having
    // been asked for a scrollbar.
    slot->reset(static_cast<ZKScrollbar*>(control.release()));
    (*slot)->setEmbedded();
    const bool vertical = slot == &m_vScrollbar;
    // One thickness serves both scrollbars, and the vertical one decides it: 16 wide beside 14
    // high gives 16. The horizontal height counts only when there is no vertical scrollbar.
    if (vertical || !m_vScrollbar)
        m_scrollbarWidth = vertical ? (*slot)->rect().width : (*slot)->rect().height;
    taken = true;
    return ZKIOStatus::Normal;
}
