// The stack's record in a stack file, with the cards, controls, clips and substacks that follow it.
#include "controls/control_factory.h"
#include "foundation/list.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/mode_hooks.h"
#include "object/dispatch.h"
#include "object/logical_font_table.h"
#include "object/message_state.h"
#include "object/object_stream.h"
#include "stack/card.h"
#include "stack/control_finder.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_view.h"
#include "stack_file/stack_file_format.h"
#include "stack_file/stack_protection.h"
#include "support/legacy_translation.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

#include <algorithm>

namespace {

// Both bits are in the mask on purpose: hasWindowShape needs to tell Shape alone from Shape
// together with Numeric.
constexpr uint16_t kShapeDecorations =
    static_cast<uint16_t>(ZKDecoration::Shape) | static_cast<uint16_t>(ZKDecoration::Numeric);
// loadWindowFields takes this width, when paired with the height below, to mean that no limit was
// set.
constexpr uint16_t kLegacyMaximumWidth = 1280;
constexpr uint16_t kLegacyMaximumHeight = 1024;
// Versions up to this one kept no opaque flag of their own.
constexpr uint32_t kLastVersionWithoutOpaque = kZKFileVersionBinaryHeader - 1;
// The stack's section of the extended data holds one word when its tag has this bit.
constexpr uint32_t kSectionHasWord = 1;

// The flags that an old version did not know, and that reading it clears.
constexpr ZKBits kUnknownToOldVersions{ZKStackFlag::HasLinkAttributes, ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD,
                                       ZKStackFlag::FormatForPrinting};

// True with Shape set and Numeric clear; with both set the answer is false. loadWindowFields and
// saveBody both ask here whether the shape word is in the record, so a change to the test changes
// the file layout on both sides at once.
bool hasWindowShape(uint16_t decorations)
{
    return (decorations & kShapeDecorations) == static_cast<uint16_t>(ZKDecoration::Shape);
}

// An empty name in the file becomes null in memory, and writeLinkColor turns null back into an
// empty string. The name is in the stream even when the colour has none, so it must be read to
// reach the next field.
ZKIOStatus readLinkColor(ZKIOHandle& stream, ZKNamedColor& color, ZKTextForm form)
{
    ZKRef<ZKStringRef> name;
    ZK_IO_TRY(ZKIOReadColor(color.color, stream));
    ZK_IO_TRY(ZKIOReadString(name.out(), stream, form));
    color.name = ZKStringIsEmpty(name) ? nullptr : std::move(name);
    return ZKIOStatus::Normal;
}

ZKIOStatus writeLinkColor(ZKIOHandle& stream, const ZKNamedColor& color, ZKTextForm form)
{
    ZK_IO_TRY(ZKIOWriteColor(color.color, stream));
    return ZKIOWriteString(color.name.getOr(kZKEmptyString), stream, form);
}

bool isControlTag(ZKRecordTag tag)
{
    return ZKControlTypeForTag(tag).has_value();
}

} // namespace

// Reading

ZKIOStatus ZKStack::loadStackRecord(ZKIOHandle& stream, uint32_t version, ZKRecordTag tag)
{
    // loadSubstacks passes on the tag it has already consumed, which may also be ProtectedStack;
    // anything but Stack is refused here before a byte of the body is read.
    if (tag != ZKRecordTag::Stack)
        return ZKIOStatus::Error;
    ZK_IO_TRY(ZKObject::load(stream, version));
    uint32_t emptyStrings;
    // Read only to step over the word that saveHeader writes as zero after the object's part; the
    // value goes unused.
    ZK_IO_TRY(ZKIOReadUInt32(emptyStrings, stream));
    return loadBody(stream, version);
}

// The reads must keep the order in which saveBody writes, since the fields carry no tags of their
// own. A failure returns at once and leaves the members read so far filled in.
ZKIOStatus ZKStack::loadBody(ZKIOHandle& stream, uint32_t version)
{
    // This comes before loadWindowFields, which clears Opaque again for versions below
    // kZKFileVersionLinkAttributes. In the other order those versions would end up with the flag
    // set.
    if (version <= kLastVersionWithoutOpaque)
        setFlag(ZKObjectFlag::Opaque, true);
    if (ZKScopedLegacyTranslation::isActive())
        setState(ZKStackState::IsoCharset, true);
    ZK_IO_TRY(ZKIOReadUInt32(m_icon, stream));
    ZK_IO_TRY(loadWindowFields(stream, version));
    ZK_IO_TRY(ZKIOReadString(m_externals.out(), stream, ZKTextFormOfVersion(version)));
    ZK_IO_TRY(loadFontAndLists(stream, version));
    ZK_IO_TRY(loadCustomPropertySets(stream, version));
    ZKModeCheckIdeOverride(this);
    return loadChildren(stream, version);
}

// Title, decorations and size limits are present only if their flags say so, which is why
// loadStackRecord runs ZKObject::load first.
ZKIOStatus ZKStack::loadWindowFields(ZKIOHandle& stream, uint32_t version)
{
    // The largest size comes from the file.
    forgetViewCheck();
    // Such a record holds neither title nor decorations. Clearing their flags keeps the rest of
    // the code from looking for fields that were not there.
    if (version < kZKFileVersionTitles) {
        setFlag({ZKStackFlag::HasDecorations, ZKStackFlag::HasTitle}, false);
        setFlag(kUnknownToOldVersions, false);
    } else {
        if (hasFlag(ZKStackFlag::HasTitle))
            ZK_IO_TRY(loadTitle(stream, version));
        if (hasFlag(ZKStackFlag::HasDecorations)) {
            ZK_IO_TRY(ZKIOReadUInt16(m_decorations, stream));
            if (hasWindowShape(m_decorations))
                ZK_IO_TRY(ZKIOReadUInt32(m_windowShape, stream));
        }
        // HasLinkAttributes is among the flags cleared, so loadFontAndLists will not try to read
        // link colours that these versions did not write.
        if (version < kZKFileVersionLinkAttributes)
            setFlag(kUnknownToOldVersions, false);
    }

    if (hasFlag(ZKStackFlag::Resizable)) {
        for (uint16_t* limit : {&m_minWidth, &m_minHeight, &m_maxWidth, &m_maxHeight})
            ZK_IO_TRY(ZKIOReadUInt16(*limit, stream));
        // Both values must match: 1280 by 1024 becomes 65535 by 65535, while 1280 by 800 is kept
        // as a real limit.
        if (m_maxWidth == kLegacyMaximumWidth && m_maxHeight == kLegacyMaximumHeight)
            m_maxWidth = m_maxHeight = UINT16_MAX;
    }
    return ZKIOStatus::Normal;
}

// The version picks one of three encodings, with the newest tested first. saveTitle has the same
// ladder, and the two must change together or titles will not survive a save and a load.
ZKIOStatus ZKStack::loadTitle(ZKIOHandle& stream, uint32_t version)
{
    if (version >= kZKFileVersionUnicode)
        return ZKIOReadString(m_title.out(), stream, ZKTextForm::UTF8);
    if (version >= kZKFileVersionUTF8Labels)
        return ZKIOReadUTF8CString(m_title.out(), stream);
    return ZKIOReadLegacyString(m_title.out(), stream, ZKLegacyText::Native);
}

ZKIOStatus ZKStack::saveTitle(ZKIOHandle& stream, uint32_t version) const
{
    if (version >= kZKFileVersionUnicode)
        return ZKIOWriteString(m_title, stream, ZKTextForm::UTF8);
    if (version >= kZKFileVersionUTF8Labels)
        return ZKIOWriteUTF8CString(m_title, stream);
    return ZKIOWriteLegacyString(m_title, stream, ZKLegacyText::Native);
}

ZKIOStatus ZKStack::loadFontAndLists(ZKIOHandle& stream, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    if (version >= kZKFileVersionFontTable) {
        ZK_IO_TRY(ZKLogicalFontTableLoad(stream, version));
        // The index left in gZKRecords can be applied only once the font table is loaded. The
        // exchange puts 0 in its place, so that it is not applied a second time to another object.
        if (hasFlag(ZKObjectFlag::StoredFont)) {
            setFlag(ZKObjectFlag::StoredFont, false);
            applyLogicalFont(std::exchange(gZKRecords.pendingFontIndex, 0));
        }
    }
    if (hasFlag(ZKStackFlag::HasStackFiles)) {
        ZKRef<ZKStringRef> text;
        ZK_IO_TRY(ZKIOReadString(text.out(), stream, form));
        // setStackFiles sets the flag anew from what it could parse, so a text without one usable
        // line leaves HasStackFiles off.
        setStackFiles(text);
    }
    if (hasFlag(ZKStackFlag::HasMenubar)) {
        ZKRef<ZKNameRef> menubar;
        ZK_IO_TRY(ZKIOReadName(menubar.out(), stream, form));
        m_menubar = menubar;
    }
    if (hasFlag(ZKStackFlag::HasLinkAttributes)) {
        m_linkAttributes = std::make_unique<ZKLinkAttributes>();
        // The colours have no labels in the file; this order is the one saveLists writes.
        for (ZKLinkColor which : {ZKLinkColor::Normal, ZKLinkColor::Hilite, ZKLinkColor::Visited})
            ZK_IO_TRY(readLinkColor(stream, (*m_linkAttributes)[which], form));
        uint8_t underline;
        ZK_IO_TRY(ZKIOReadUInt8(underline, stream));
        // Any value but zero counts as underlined, though saveLists writes only 1 or 0.
        m_linkAttributes->underline = underline != 0;
    }
    return ZKIOStatus::Normal;
}

// Each child is read by its own class. A child that fails is destroyed; what was read before it stays.
ZKIOStatus ZKStack::loadChildren(ZKIOHandle& stream, uint32_t version)
{
    // The record has no count of children and no end mark. The loop runs until a tag that is no
    // card, control or clip, so the kinds may come in any order.
    for (;;) {
        ZKRecordTag tag;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        if (tag == ZKRecordTag::Card) {
            auto card = std::make_unique<ZKCard>();
            // The owner is set before the load, so that the child can reach its stack while it
            // reads. The unique_ptr gives up the card only after the load has succeeded.
            card->setOwner(this);
            ZK_IO_TRY(card->load(stream, version));
            appendCard(card.release());
        } else if (isControlTag(tag)) {
            std::unique_ptr<ZKControl> control = ZKControlCreateForTag(tag);
            if (!control)
                return ZKIOStatus::Error;
            control->setOwner(this);
            ZK_IO_TRY(control->load(stream, version));
            m_controls.append(control.release());
        } else if (tag == ZKRecordTag::AudioClip || tag == ZKRecordTag::VideoClip) {
            std::unique_ptr<ZKObject> clip = ZKObjectCreateForTag(tag);
            if (!clip)
                return ZKIOStatus::Error;
            clip->setOwner(this);
            ZK_IO_TRY(clip->load(stream, version));
            (tag == ZKRecordTag::AudioClip ? m_audioClips : m_videoClips).append(clip.release());
        } else {
            // The foreign tag belongs to whoever reads next, such as loadSubstacks, which expects
            // to read it again.
            ZK_IO_TRY(ZKIOUnreadRecordTag(stream));
            // saveHeader writes m_savedRect in place of m_rect during full screen, so it needs a
            // valid value from the start.
            m_savedRect = m_rect;
            return ZKIOStatus::Normal;
        }
    }
}

// Substacks come out as a flat list. loadChildren stops at the next stack tag, so the records
// Stack, Card, Stack, Card give two substacks with one card each, not one inside the other.
ZKIOStatus ZKStack::loadSubstacks(ZKIOHandle& stream, uint32_t version)
{
    for (;;) {
        ZKRecordTag tag;
        ZK_IO_TRY(ZKIOReadRecordTag(tag, stream));
        if (tag != ZKRecordTag::Stack && tag != ZKRecordTag::ProtectedStack)
            return ZKIOUnreadRecordTag(stream);

        std::unique_ptr<ZKStack> substack(ZKStackCreate());
        substack->setOwner(this);
        substack->m_isSubstack = true;
        ZK_IO_TRY(substack->loadStackRecord(stream, version, tag));
        // The check comes before the append: a substack that fails it is destroyed, while those
        // appended earlier stay with this stack.
        if (!substack->isWhole())
            return ZKIOStatus::Error;
        substack->markSharedGroups();
        m_substacks.append(substack.release());
    }
}

// The stack's own section comes first and the object's data after it. A length of zero means that
// neither is there, so no tag may be read.
ZKIOStatus ZKStack::loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length)
{
    if (length == 0)
        return ZKObject::loadExtendedData(reader, version, 0);
    uint32_t tag, sectionLength, headerSize;
    ZK_IO_TRY(reader.readTag(tag, sectionLength, headerSize));
    // The sum is made in 64 bits because a damaged length could wrap: 0xFFFFFFFF plus a header of
    // 4 would be 3 in 32 bits and pass. The check also keeps the subtraction at the end from going
    // below zero.
    if (uint64_t(sectionLength) + headerSize > length)
        return ZKIOStatus::Error;
    reader.beginSection();
    if (tag & kSectionHasWord) {
        uint32_t unused;
        ZK_IO_TRY(reader.readUInt32(unused));
    }
    // Whatever else the section holds is passed over, so the object's data is found even after a
    // section longer than expected.
    ZK_IO_TRY(reader.skipToSectionEnd(sectionLength));
    // With a length of 20, a section of 4 and a header of 4, the object's part gets 12.
    return ZKObject::loadExtendedData(reader, version, length - sectionLength - headerSize);
}

// A group that is placed on no card or on more than one is shared. The count is kept by the group's place in the list.
void ZKStack::markSharedGroups()
{
    // Without cards nothing is marked, although each group would then have a count of zero.
    if (m_cards.empty() || m_controls.empty())
        return;
    std::vector<uint32_t> placements(m_controls.size(), 0);
    ZKControlFinder finder(*this);
    for (ZKCard* card : m_cards) {
        finder.restart();
        for (const ZKControlRef& reference : card->m_references) {
            // A reference to no control of this stack is passed over here; cardsPlaceOwnControls
            // is what refuses it.
            if (std::optional<size_t> position = finder.findPosition(reference.getId()))
                ++placements[*position];
        }
    }
    for (size_t position = 0; position < m_controls.size(); ++position) {
        ZKGroup* group = ZKAsGroup(m_controls[position]);
        // The flag is only set, not cleared: counts of 0 and 2 mark the group, and a count of 1
        // leaves it as it was read. Groups inside other groups are not looked at.
        if (group && !group->isShared() && placements[position] != 1)
            group->setFlag(ZKGroupFlag::Shared, true);
    }
}

bool ZKStack::isWhole() const
{
    return cardsPlaceOwnControls() && idsAreDistinct();
}

// A group may be placed on any number of cards, once on each; any other control is on exactly one card.
bool ZKStack::cardsPlaceOwnControls() const
{
    constexpr size_t kNoCard = SIZE_MAX;
    // For each control, the last card that placed it.
    std::vector<size_t> placedBy(m_controls.size(), kNoCard);
    ZKControlFinder finder(*this);
    for (size_t cardIndex = 0; cardIndex < m_cards.size(); ++cardIndex) {
        finder.restart();
        for (const ZKControlRef& reference : m_cards[cardIndex]->m_references) {
            const std::optional<size_t> position = finder.findPosition(reference.getId());
            // Fails for an id that no control of the stack has, and for a control listed twice on
            // the same card.
            if (!position || placedBy[*position] == cardIndex)
                return false;
            // A button on cards 0 and 3 has 0 in placedBy when card 3 is reached, and fails.
            // Remembering the last card is enough, because the cards are visited in order and none
            // comes back.
            if (placedBy[*position] != kNoCard && !m_controls[*position]->is(ZKObjectType::Group))
                return false;
            placedBy[*position] = cardIndex;
        }
    }
    // Catches controls that no card placed; groups may be left over.
    for (size_t position = 0; position < placedBy.size(); ++position) {
        if (placedBy[position] == kNoCard && !m_controls[position]->is(ZKObjectType::Group))
            return false;
    }
    return true;
}

namespace {

// Goes down into nested groups, so a control deep inside one is compared with the cards and clips
// as well.
void addIds(const ZKObjectList<ZKControl>& controls, std::vector<uint32_t>& ids)
{
    for (ZKControl* control : controls) {
        ids.push_back(control->id());
        if (const ZKGroup* group = ZKAsGroup(control))
            addIds(group->children(), ids);
    }
}

} // namespace

// Two objects with one id mean that the records of two stacks ran together, as they do when a substack's record is
// damaged.
bool ZKStack::idsAreDistinct() const
{
    std::vector<uint32_t> ids;
    for (const ZKObjectList<ZKObject>* objects : {&m_audioClips, &m_videoClips}) {
        for (const ZKObject* object : *objects)
            ids.push_back(object->id());
    }
    for (const ZKCard* card : m_cards)
        ids.push_back(card->id());
    addIds(m_controls, ids);
    // Sorting brings equal ids together, so one pass over neighbours finds them: 1005, 1002, 1005
    // becomes 1002, 1005, 1005.
    std::ranges::sort(ids);
    return std::ranges::adjacent_find(ids) == ids.end();
}

// Writing

ZKIOStatus ZKStack::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    ZKLogicalFontTableBuild(*this, part);
    if (m_editedGroup)
        stopEditingGroup();
    // These flags tell the reader which optional fields follow, so they are set from the data just
    // before writing. A stale one would make the reader take one field for another from there on.
    setFlag(ZKStackFlag::HasLinkAttributes, m_linkAttributes != nullptr);
    setFlag(ZKStackFlag::HasTitle, !ZKStringIsEmpty(m_title));
    setFlag(ZKStackFlag::HasMenubar, !ZKNameIsEmpty(m_menubar));
    setFlag(ZKStackFlag::HasStackFiles, !m_stackFiles.empty());
    setFlag(ZKStackFlag::Reserved, false);
    ZK_IO_TRY(saveHeader(stream, part, version));
    return saveBody(stream, part, extended, version);
}

// The rectangle is written as it will be again outside full screen, with the hidden menu bar counted in.
ZKIOStatus ZKStack::saveHeader(ZKIOHandle& stream, uint32_t part, uint32_t version)
{
    ZKRectangle inMemory = m_rect;
    uint32_t flags = m_flags;
    // The guard undoes the temporary rectangle and flags on each way out, including a failed
    // write, and before saveBody runs.
    ZKScopeGuard restore([&] {
        m_rect = inMemory;
        m_flags = flags;
    });
    if (m_view->isFullscreen)
        m_rect = m_savedRect;
    // With a height of 580 in memory and a scroll of 20, the file gets 600.
    m_rect.height = static_cast<uint16_t>(m_rect.height + m_scroll);
    if (version <= kLastVersionWithoutOpaque)
        setFlag(ZKObjectFlag::Opaque, true);

    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Stack, stream));
    ZK_IO_TRY(ZKObject::save(stream, part, ZKExtendedData::Always, version));
    return ZKIOWriteUInt32(0, stream);
}

// Writes the fields in the order in which loadBody reads them; a field added here needs its match
// there, under the same condition.
ZKIOStatus ZKStack::saveBody(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    ZKTextForm form = ZKTextFormOfVersion(version);
    ZK_IO_TRY(ZKIOWriteUInt32(m_icon, stream));
    if (hasFlag(ZKStackFlag::HasTitle))
        ZK_IO_TRY(saveTitle(stream, version));
    if (hasFlag(ZKStackFlag::HasDecorations)) {
        ZK_IO_TRY(ZKIOWriteUInt16(m_decorations, stream));
        if (hasWindowShape(m_decorations))
            ZK_IO_TRY(ZKIOWriteUInt32(m_windowShape, stream));
    }
    if (hasFlag(ZKStackFlag::Resizable)) {
        for (uint16_t limit : {m_minWidth, m_minHeight, m_maxWidth, m_maxHeight})
            ZK_IO_TRY(ZKIOWriteUInt16(limit, stream));
    }
    ZK_IO_TRY(ZKIOWriteString(m_externals, stream, form));
    ZK_IO_TRY(ZKLogicalFontTableSave(stream, version));
    ZK_IO_TRY(saveLists(stream, form));
    ZK_IO_TRY(saveCustomPropertySets(stream, version));

    for (ZKCard* card : m_cards)
        ZK_IO_TRY(card->save(stream, part, extended, version));
    for (ZKControl* control : m_controls) {
        if (control->isKeptInFiles())
            ZK_IO_TRY(control->save(stream, part, extended, version));
    }
    for (const ZKObjectList<ZKObject>* clips : {&m_audioClips, &m_videoClips}) {
        for (ZKObject* clip : *clips)
            ZK_IO_TRY(clip->save(stream, part, extended, version));
    }
    // Substacks must come last. Their tag ends the reading of this stack's children, and a card
    // written after one would be read as the substack's own. Each goes through the full save,
    // which builds the font table again, so this stack's objects have to be written by then.
    for (ZKStack* substack : m_substacks)
        ZK_IO_TRY(substack->save(stream, part, extended, version));
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKStack::saveLists(ZKIOHandle& stream, ZKTextForm form)
{
    if (hasFlag(ZKStackFlag::HasStackFiles)) {
        ZKRef<ZKStringRef> text;
        if (!formatStackFiles(text.out()))
            return ZKIOStatus::Error;
        ZK_IO_TRY(ZKIOWriteString(text, stream, form));
    }
    if (hasFlag(ZKStackFlag::HasMenubar))
        ZK_IO_TRY(ZKIOWriteName(m_menubar, stream, form));
    if (hasFlag(ZKStackFlag::HasLinkAttributes)) {
        for (ZKLinkColor which : {ZKLinkColor::Normal, ZKLinkColor::Hilite, ZKLinkColor::Visited})
            ZK_IO_TRY(writeLinkColor(stream, (*m_linkAttributes)[which], form));
        ZK_IO_TRY(ZKIOWriteUInt8(m_linkAttributes->underline ? 1 : 0, stream));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKStack::saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version)
{
    // Writes an empty section even though there is nothing to store. Without it loadExtendedData
    // would take the start of the object's data for the stack's section.
    ZK_IO_TRY(writer.writeTag(0, 0));
    return ZKObject::saveExtendedData(writer, part, version);
}

ZKIOStatus ZKStack::save(ZKStringRef path, std::optional<uint32_t> version)
{
    ZKCard* card = ensureCard();
    ZKExecStatus answer = card->sendMessage(kZKNameSaveStackRequest);
    // When the message does not go on, a handler has dealt with the request: nothing is written
    // here, and the caller still gets Normal.
    if (!ZKMessageGoesOn(answer))
        return ZKIOStatus::Normal;
    // Asking a substack to save writes its main stack, and so the whole file.
    return gZKDispatch->saveStack(*mainStack(), path, version);
}

// The list of stack files

std::vector<ZKStackFile> ZKStack::parseStackFiles(ZKStringRef text)
{
    std::vector<ZKStackFile> files;
    for (const ZKRef<ZKStringRef>& line : ZKStringPieces(text, '\n')) {
        // Only the first comma divides the line, so a path may hold more: "Lib,/a/b,c" gives the
        // name "Lib" and the path "/a/b,c". Lines without a comma are dropped silently.
        uint32_t comma;
        if (!ZKStringFirstIndexOfChar(line, ',', 0, kZKStringOptionCompareExact, comma))
            continue;
        uint32_t length = ZKStringGetLength(line);
        ZKStackFile file;
        // Refuses an empty path: in "Lib," the comma is at 3 and the length is 4, so nothing
        // follows it.
        if (comma + 1 >= length || !ZKStringCopySubstring(line, {0, comma}, file.name.out()) ||
            !ZKStringCopySubstring(line, {comma + 1, length - comma - 1}, file.path.out()))
            continue;
        files.push_back(std::move(file));
    }
    return files;
}

void ZKStack::setStackFiles(ZKStringRef text)
{
    // A null text counts as empty and clears both the list and the flag.
    m_stackFiles = parseStackFiles(text ? text : kZKEmptyString);
    setFlag(ZKStackFlag::HasStackFiles, !m_stackFiles.empty());
}

// The reverse of parseStackFiles, one "name,path" to a line. Lines that the parser dropped do not
// come back.
bool ZKStack::formatStackFiles(ZKStringRef& text) const
{
    ZKRef<ZKListRef> lines;
    if (!ZKListCreateMutableWithCharDelimiter('\n', lines.out()))
        return false;
    for (const ZKStackFile& file : m_stackFiles) {
        if (!ZKListAppendFormat(lines, "%@,%@", file.name.get(), file.path.get()))
            return false;
    }
    return ZKListCopyAsString(lines, text);
}

// The first entry whose name matches without regard to case wins; later duplicates are not
// reached.
ZKRef<ZKStringRef> ZKStack::getStackFilePath(ZKStringRef name) const
{
    for (const ZKStackFile& file : m_stackFiles) {
        if (!ZKStringIsEqualTo(file.name, name, kZKStringOptionCompareCaseless))
            continue;
        // A colon in second place marks a drive letter, as in "C:/x". The length is tested first
        // so that index 1 exists.
        bool isAbsolute = ZKStringBeginsWithCString(file.path, "/", kZKStringOptionCompareExact) ||
                          (ZKStringGetLength(file.path) > 1 && ZKStringGetCharAtIndex(file.path, 1) == ':');
        ZKRef<ZKStringRef> resolved;
        // A relative path is returned as it was stored when the stack has no file name to resolve
        // it against, or when resolving fails.
        if (isAbsolute || ZKStringIsEmpty(m_fileName) || !resolveRelativePath(file.path, resolved.out()))
            return file.path;
        return resolved;
    }
    // An unknown name gives the empty string rather than null, retained because the caller
    // receives a reference of its own.
    return ZKRetain(kZKEmptyString);
}
