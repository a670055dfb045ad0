// The group's record in a stack file: its own fields, its scrollbars, and its children up to the end tag.
#include "controls/control_factory.h"
#include "controls/scrollbar/scrollbar.h"
#include "foundation/string.h"
#include "object/object_stream.h"
#include "stack/group.h"
#include "system/io_handle.h"

namespace {

// The tag of the group's section of the extended data.
constexpr uint32_t kSectionClipsToRect = 1;
// The load compares the file's version with this for equality, so the bounds are refitted for
// files of exactly this version and for no later one.
constexpr uint32_t kOriginalVersion = 1000;

ZKIOStatus readRect(ZKIOHandle& stream, ZKRectangle& rect)
{
    ZK_IO_TRY(ZKIOReadInt16(rect.x, stream));
    ZK_IO_TRY(ZKIOReadInt16(rect.y, stream));
    ZK_IO_TRY(ZKIOReadUInt16(rect.width, stream));
    return ZKIOReadUInt16(rect.height, stream);
}

ZKIOStatus writeRect(ZKIOHandle& stream, const ZKRectangle& rect)
{
    ZK_IO_TRY(ZKIOWriteInt16(rect.x, stream));
    ZK_IO_TRY(ZKIOWriteInt16(rect.y, stream));
    ZK_IO_TRY(ZKIOWriteUInt16(rect.width, stream));
    return ZKIOWriteUInt16(rect.height, stream);
}

// Children are written where they would be without the scroll.
class SaveOffsetScope {
public:
    // Offsets add up through nested groups: inside an outer group scrolled by 30 and an inner one
    // scrolled by 5, children are written with 35 added.
    SaveOffsetScope(int32_t dx, int32_t dy) : m_saved(gZKRecords.saveOffset)
    {
        gZKRecords.saveOffset.x = static_cast<int16_t>(m_saved.x + dx);
        gZKRecords.saveOffset.y = static_cast<int16_t>(m_saved.y + dy);
    }
    // The saved copy is put back instead of subtracting the scroll, which also holds when a
    // child's save fails and the function returns early.
    ~SaveOffsetScope() { gZKRecords.saveOffset = m_saved; }

private:
    ZKPoint m_saved;
};

} // namespace

// The order of writing is the order in which load reads: the control's part, label, margins,
// bounds, custom properties, then scrollbars and children up to the end tag. A change to one side
// needs the same change to the other.
ZKIOStatus ZKGroup::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    bool utf8 = version >= kZKFileVersionUnicode;
    // Both flags are worked out afresh from the values before the control's part is written. The
    // load tests them right after reading that part to know whether a label and margins follow, so
    // a stale flag would shift everything read after it.
    setFlag(ZKGroupFlag::HasLabel, !ZKStringIsEmpty(m_label));
    setFlag(ZKGroupFlag::HasMargins, !(m_margins == ZKMargins{}));
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Group, stream));
    ZK_IO_TRY(ZKControl::save(stream, part, ZKExtendedDataAlwaysIf(extended, m_clipsToRect), version));
    if (hasFlag(ZKGroupFlag::HasLabel))
        ZK_IO_TRY(utf8 ? ZKIOWriteString(m_label, stream, ZKTextForm::UTF8)
                       : ZKIOWriteLegacyString(m_label, stream, ZKLegacyTextOf(hasFontFlag(ZKFontFlag::UnicodeText))));
    if (hasFlag(ZKGroupFlag::HasMargins)) {
        for (int16_t margin : {m_margins.left, m_margins.right, m_margins.top, m_margins.bottom})
            ZK_IO_TRY(ZKIOWriteInt16(margin, stream));
    }
    if (hasFlag(ZKGroupFlag::FixedBoundingRect)) {
        // The bounds are stored as if the group were not scrolled, like the children: an x of 10
        // with a horizontal scroll of 30 and no outer offset is written as 40.
        ZKRectangle bounds =
            ZKRectangleOffset(m_boundingRect, gZKRecords.saveOffset.x + m_hScroll, gZKRecords.saveOffset.y + m_vScroll);
        ZK_IO_TRY(writeRect(stream, bounds));
    }
    ZK_IO_TRY(saveCustomPropertySets(stream, version));
    // The vertical scrollbar goes first, because takeAsScrollbar fills the vertical slot first.
    // Both come before the children, so a scrollbar among the children cannot take a slot meant
    // for them, and they are written without this group's own scroll.
    for (ZKScrollbar* scrollbar : {m_vScrollbar.get(), m_hScrollbar.get()}) {
        if (scrollbar)
            ZK_IO_TRY(scrollbar->save(stream, part, extended, version));
    }
    {
        SaveOffsetScope offset(m_hScroll, m_vScroll);
        for (ZKControl* child : m_children) {
            if (child->isKeptInFiles())
                ZK_IO_TRY(child->save(stream, part, extended, version));
        }
    }
    return ZKIOWriteRecordTag(ZKRecordTag::GroupEnd, stream);
}

ZKIOStatus ZKGroup::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    // The setting is carried by the tag itself, so the section has no content. It is written even
    // when the tag is 0, since the load expects a header ahead of the control's part.
    ZK_IO_TRY(writer.writeTag(m_clipsToRect ? kSectionClipsToRect : 0, 0));
    return ZKControl::saveExtendedData(writer, part, version);
}

ZKIOStatus ZKGroup::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length == 0)
        return ZKControl::loadExtendedData(reader, version, 0);
    uint32_t tag, sectionLength, headerSize;
    ZK_IO_TRY(reader.readTag(tag, sectionLength, headerSize));
    // The sum is taken in 64 bits because two large 32-bit lengths could wrap round to a small
    // one. The check also keeps the subtraction below from going under zero: of 20 bytes, a header
    // of 8 and a section of 4 leave 8 for the control.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    m_clipsToRect = (tag & kSectionClipsToRect) != 0;
    ZK_IO_TRY(reader.readBytes(nullptr, sectionLength));
    return ZKControl::loadExtendedData(reader, version, length - headerSize - sectionLength);
}

ZKIOStatus ZKGroup::load(ZKIOHandle& stream, uint32_t version)
{
    // A file that nests groups without end could otherwise exhaust the machine stack.
    ZKRecordNesting nesting;
    if (nesting.isTooDeep())
        return ZKIOStatus::Error;

    ZK_IO_TRY(ZKControl::load(stream, version));
    if (isBackground())
        setFlag(ZKGroupFlag::Shared, true);
    // This has to come before the group's own fields are read, because the text flag decides how a
    // label from an older file is decoded.
    if (hasFontFlag(ZKFontFlag::UnicodeFont))
        setFontFlag(ZKFontFlag::UnicodeText, true);
    ZK_IO_TRY(loadOwnFields(stream, version));
    ZK_IO_TRY(loadCustomPropertySets(stream, version));
    ZK_IO_TRY(loadChildren(stream, version));
    if (version == kOriginalVersion)
        fitBoundsOfOriginalVersion();
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKGroup::loadOwnFields(ZKIOHandle& stream, uint32_t version)
{
    if (hasFlag(ZKGroupFlag::HasLabel))
        ZK_IO_TRY(
            version >= kZKFileVersionUnicode
                ? ZKIOReadString(m_label.out(), stream, ZKTextForm::UTF8)
                : ZKIOReadLegacyString(m_label.out(), stream, ZKLegacyTextOf(hasFontFlag(ZKFontFlag::UnicodeText))));
    if (hasFlag(ZKGroupFlag::HasMargins)) {
        for (int16_t* margin : {&m_margins.left, &m_margins.right, &m_margins.top, &m_margins.bottom})
            ZK_IO_TRY(ZKIOReadInt16(*margin, stream));
        // Margins that equal the default drop the flag, which matches the rule that save applies.
        if (m_margins == ZKMargins{})
            setFlag(ZKGroupFlag::HasMargins, false);
    }
    if (hasFlag(ZKGroupFlag::FixedBoundingRect))
        ZK_IO_TRY(readRect(stream, m_boundingRect));
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKGroup::loadChildren(ZKIOHandle& stream, uint32_t version)
{
    for (;;) {
        ZKRecordTag tag;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        if (tag == ZKRecordTag::GroupEnd)
            return ZKIOStatus::Normal;
        // A tag that belongs to no control also ends the children, but it is put back for the
        // caller to read.
        if (!ZKControlTypeForTag(tag))
            return ZKIOUnreadRecordTag(stream);

        std::unique_ptr<ZKControl> child = ZKControlCreateForTag(tag);
        if (!child)
            return ZKIOStatus::Error;
        child->setOwner(this);
        ZK_IO_TRY(child->load(stream, version));
        // Loading a nested group may just have set its shared flag, so both marks are cleared
        // after its load and not before.
        if (ZKGroup* group = ZKAsGroup(child.get())) {
            group->setFlag(ZKGroupFlag::Shared, false);
            group->setBackground(false);
        }
        if (tag == ZKRecordTag::Scrollbar && takeAsScrollbar(child))
            continue;
        m_children.append(child.release());
    }
}

// A scrollbar record is one of the group's own scrollbars while the group lacks one that its flags ask for.
bool ZKGroup::takeAsScrollbar(std::unique_ptr<ZKControl>& child)
{
    std::unique_ptr<ZKScrollbar>* slot = nullptr;
    if (hasFlag(ZKObjectFlag::VScrollbar) && !m_vScrollbar)
        slot = &m_vScrollbar;
    else if (hasFlag(ZKObjectFlag::HScrollbar) && !m_hScrollbar)
        slot = &m_hScrollbar;
    // Any other scrollbar is an ordinary child, which keeps its messages and its own state.
    if (!slot)
        return false;
    child->setMessagesEnabled(false);
    child->setFlag(ZKObjectFlag::Disabled, isDisabled());
    // The cast relies on the caller having checked for a scrollbar tag. Ownership moves to the
    // slot here; when the answer is false the caller still owns the child and appends it.
    slot->reset(static_cast<ZKScrollbar*>(child.release()));
    (*slot)->setEmbedded();
    // The thickness is the width of a vertical scrollbar but the height of a horizontal one. With
    // both, the one loaded last decides.
    m_scrollbarWidth = slot == &m_vScrollbar ? (*slot)->rect().width : (*slot)->rect().height;
    return true;
}

void ZKGroup::fitBoundsOfOriginalVersion()
{
    m_boundingRect = contentBounds();
    if (m_boundingRect == m_rect)
        setFlag({ZKObjectFlag::Opaque, ZKObjectFlag::ShowBorder}, false);
}
