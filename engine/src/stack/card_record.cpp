// The card's record in a stack file: the object record, the custom properties, and one reference for each control.
#include "controls/control_factory.h"
#include "graphics/blend/ink.h"
#include "object/object_stream.h"
#include "stack/card.h"
#include "system/io_handle.h"

namespace {

// Files up to and including this version get the Opaque flag forced on, both when saved and when
// loaded.
constexpr uint32_t kLastVersionWithoutOpaque = kZKFileVersionBinaryHeader - 1;

} // namespace

ZKIOStatus ZKControlRef::load(ZKIOHandle& stream)
{
    // Reads the id alone, since ZKCard::load has already taken the tag to learn that a reference
    // follows. The control itself is found later.
    return ZKIOReadUInt32(m_id, stream);
}

ZKIOStatus ZKControlRef::save(ZKIOHandle& stream) const
{
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::ControlRef, stream));
    return ZKIOWriteUInt32(m_id, stream);
}

ZKIOStatus ZKCard::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    // Opaque is set just for the record being written. The flags are put back before the status is
    // tested, so a failed write doesn't leave the card changed.
    uint32_t flags = m_flags;
    if (version <= kLastVersionWithoutOpaque)
        setFlag(ZKObjectFlag::Opaque, true);
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Card, stream));
    ZKIOStatus status = ZKObject::save(stream, part, extended, version);
    if (version <= kLastVersionWithoutOpaque) {
        m_flags = flags;
        m_ink = ZKInk::SrcCopy;
    }
    ZK_IO_TRY(status);
    ZK_IO_TRY(saveCustomPropertySets(stream, version));
    // A version older than the widgets leaves them out, and a reference to one would name no control of the file.
    for (const ZKControlRef& reference : controls()) {
        if (version < kZKFileVersionWidgets && reference->is(ZKObjectType::Widget))
            continue;
        // Controls not kept in files leave no reference, and saveControls skips them in the same
        // way.
        if (!reference->isKeptInFiles())
            continue;
        ZK_IO_TRY(reference.save(stream));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKCard::load(ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKObject::load(stream, version));
    if (version <= kLastVersionWithoutOpaque) {
        setFlag(ZKObjectFlag::Opaque, true);
        m_ink = ZKInk::SrcCopy;
    }
    // The top of a card is 0, whatever the record holds.
    m_rect.y = 0;
    ZK_IO_TRY(loadCustomPropertySets(stream, version));
    for (;;) {
        ZKRecordTag tag;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        // The first tag that isn't a reference ends the card. It is handed back to the stream, so
        // that the caller can read it as the start of the next record.
        if (tag != ZKRecordTag::ControlRef)
            return ZKIOUnreadRecordTag(stream);
        ZKControlRef reference;
        ZK_IO_TRY(reference.load(stream));
        m_references.push_back(reference);
        // The references hold nothing but ids so far, and must be resolved before their controls
        // can be used.
        m_needsResolving = true;
    }
}

ZKIOStatus ZKCard::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    return saveRemainder(writer, part, version);
}

ZKIOStatus ZKCard::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    return loadRemainder(reader, version, length);
}

ZKIOStatus ZKCard::saveControls(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    for (const ZKControlRef& reference : controls()) {
        if (reference->isKeptInFiles())
            ZK_IO_TRY(reference->save(stream, part, extended, version));
    }
    return ZKIOStatus::Normal;
}

// The controls of a pickled card follow it, one for each of its references.
ZKIOStatus ZKCard::loadControls(ZKIOHandle& stream, uint32_t version)
{
    setState(ZKCardState::HoldsControls, true);
    for (ZKControlRef& reference : m_references) {
        ZKRecordTag tag;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        // References and controls are matched by order alone, so any tag that isn't a control's
        // makes the whole load fail.
        if (!ZKControlTypeForTag(tag))
            return ZKIOStatus::Error;
        std::unique_ptr<ZKControl> control = ZKControlCreateForTag(tag);
        if (!control)
            return ZKIOStatus::Error;
        control->setOwner(this);
        // On failure the unique_ptr deletes this control. Those read before it already belong to
        // the card.
        ZK_IO_TRY(control->load(stream, version));
        reference.setObject(control.get());
        reference.setHeld(true);
        // The card's list takes over ownership here; the reference just points at the control and
        // is marked as held.
        m_heldControls.append(control.release());
    }
    noteReferencesChanged();
    return ZKIOStatus::Normal;
}
